/*
 * Pages through the logged broker calls in a modal window. TfrmBroker notes the index of the
 * newest call when it is created; the buttons then move m_current one call at a time and
 * showRecord redraws the record. TUpDown adds arrows and cursor keys to the edit that holds the
 * log limit. The text of that edit is what counts, and done passes it to the log when the window
 * closes.
 */
#include "broker/windows/fBroker.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "broker/WQNet.h"
#include "common/MessageBox.h"
#include "common/Win1252.h"
#include "common/widgets/WQFnWidgets.h"
#include "ui_fBroker.h"

TUpDown::TUpDown(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (auto *b : {m_up, m_down}) {
        // A held arrow keeps stepping, and without a focus policy the arrows leave the keyboard
        // focus in the edit.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void TUpDown::setAssociate(QLineEdit *edit)
{
    // The old edit must lose the filter, or its cursor keys would still reach this control.
    if (m_edit)
        m_edit->removeEventFilter(this);
    m_edit = edit;
    if (m_edit) {
        m_edit->installEventFilter(this);
        setPosition(m_position);
    }
}

// What the user typed comes first, even outside the range; text that is no number falls back to
// the last position set. With 20 set and the edit emptied, the answer is 20.
int TUpDown::position() const
{
    if (m_edit) {
        bool ok = false;
        const int v = m_edit->text().trimmed().toInt(&ok);
        if (ok)
            return v;
    }
    return m_position;
}

// Limits are applied here, so stepping also brings a typed number back into range: with limits 1
// and 32767, 40000 and one step up give 40001, which is stored and shown as 32767.
void TUpDown::setPosition(int v)
{
    m_position = std::clamp(v, m_min, m_max);
    if (m_edit)
        m_edit->setText(QString::number(m_position));
}

void TUpDown::stepBy(int delta)
{
    setPosition(position() + delta);
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            // Returning true stops the key here, so the edit does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TfrmBroker::TfrmBroker(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmBroker>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    RescaleFormToFont(this);
    ui->udMax->setMinimum(1);
    ui->udMax->setAssociate(ui->txtMaxCalls);
    // Set after the edit is tied, because setAssociate writes the control's own starting position
    // into the edit.
    ui->udMax->setPosition(CallLogLimit());
    // A label normally takes no focus; with a screen reader running it joins the tab order so that
    // it can be reached and read.
    ui->lblCallID->setFocusPolicy(ScreenReaderActive() ? Qt::TabFocus : Qt::NoFocus);
    connect(ui->cmdPrev, &QPushButton::clicked, this, &TfrmBroker::cmdPrevClick);
    connect(ui->cmdNext, &QPushButton::clicked, this, &TfrmBroker::cmdNextClick);
    connect(ui->btnRLT, &QPushButton::clicked, this, &TfrmBroker::btnRLTClick);
    // The index of the newest call, or -1 for an empty log. It is taken once, so calls logged
    // while the window is open do not move it.
    m_last = CallLogCount() - 1;
    m_current = m_last;
    showRecord();
}

TfrmBroker::~TfrmBroker() = default;

QLabel *TfrmBroker::lblCallID() const
{
    return ui->lblCallID;
}
QTextEdit *TfrmBroker::memData() const
{
    return ui->memData;
}
QLineEdit *TfrmBroker::txtMaxCalls() const
{
    return ui->txtMaxCalls;
}
TUpDown *TfrmBroker::udMax() const
{
    return ui->udMax;
}
QPushButton *TfrmBroker::cmdPrev() const
{
    return ui->cmdPrev;
}
QPushButton *TfrmBroker::cmdNext() const
{
    return ui->cmdNext;
}
QPushButton *TfrmBroker::btnRLT() const
{
    return ui->btnRLT;
}

void TfrmBroker::showRecord()
{
    std::vector<std::string> lines;
    GetCallLogEntry(lines, m_current);
    QStringList text;
    for (const auto &line : lines)
        text << Win1252ToUnicode(line);
    ui->memData->setPlainText(text.join(QChar('\n')));
    ui->memData->moveCursor(QTextCursor::Start);
    // Counts back from the newest call: with ten records m_last is 9, and record 7 shows "Last
    // Call Minus: 2".
    ui->lblCallID->setText(QStringLiteral("Last Call Minus: ") + QString::number(m_last - m_current));
}

void TfrmBroker::cmdPrevClick()
{
    m_current = std::max(m_current - 1, 0);
    showRecord();
}

void TfrmBroker::cmdNextClick()
{
    m_current = std::min(m_current + 1, m_last);
    showRecord();
}

void TfrmBroker::btnRLTClick()
{
    QElapsedTimer timer;
    timer.start();
    const bool holdsKey = CallRpcLine("WQWU HASKEY", {std::string("ZEPROGMODE")}) == "1";
    // Read before any message box opens, so the time the user takes to answer one is not counted.
    const qint64 elapsed = timer.elapsed();
    if (!holdsKey)
        TopmostMessageBox(QStringLiteral("How'd you get in here, anyway?!"), QStringLiteral("It's a Miracle!"), MB_OK);
    TopmostMessageBox(QStringLiteral("Lapsed time (milliseconds) = ") + QString::number(elapsed) + QStringLiteral("."),
                      QStringLiteral("NOTE: Strictly relative indicator:"), MB_OK);
}

// Accepting, rejecting and the close button all come through here. The edit is read directly, so a
// number is passed on as typed; text that is no number sets the limit to 5.
void TfrmBroker::done(int result)
{
    bool ok = false;
    const int n = ui->txtMaxCalls->text().trimmed().toInt(&ok);
    SetCallLogLimit(ok ? n : 5);
    QDialog::done(result);
}

void ShowBrokerCalls(QWidget *parent)
{
    TfrmBroker window(parent);
    window.exec();
}
