// The program's date picker: the short date format, and a date typed in full.
#include "common/widgets/ShortDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "common/ShortDate.h"

namespace {

bool isPlainKey(const QKeyEvent *event)
{
    return (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

bool isDigitKey(const QKeyEvent *event)
{
    return isPlainKey(event) && event->text().size() == 1 && event->text()[0].isDigit();
}

// A character of the format that is no part of a date field ("/" in MM/dd/yy).
bool isSeparatorKey(const QKeyEvent *event, const QString &format)
{
    if (!isPlainKey(event) || event->text().size() != 1)
        return false;
    const QChar c = event->text()[0];
    return !c.isLetterOrNumber() && !c.isSpace() && format.contains(c);
}

} // namespace

TShortDateEdit::TShortDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(ShortDateFormat());
    connect(this, &QAbstractSpinBox::editingFinished, this, &TShortDateEdit::takeTypedDate);
}

void TShortDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool digit = isDigitKey(event);
    if (isSeparatorKey(event, displayFormat())) {
        if (m_movedOnByItself) {
            m_movedOnByItself = false;
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (digit && lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
        // The whole date selected: typing starts with its first part.
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
    }
    const int sectionBefore = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    m_movedOnByItself = digit && currentSectionIndex() != sectionBefore;
}

void TShortDateEdit::focusOutEvent(QFocusEvent *event)
{
    m_movedOnByItself = false;
    QDateEdit::focusOutEvent(event);
}

void TShortDateEdit::takeTypedDate()
{
    const QDate typed = ParseDateInFormat(lineEdit()->text(), displayFormat(), Today());
    if (typed.isValid() && typed != date() && typed >= minimumDate() && typed <= maximumDate())
        setDate(typed);
}
