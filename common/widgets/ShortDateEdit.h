// The program's date picker: the short date format, and a date typed in full.
#pragma once

#include <QDateEdit>

class QKeyEvent;

// A date picker that shows the program's one short date format
// (ShortDateFormat) and takes a date typed in full in it, as a clinician
// types a date anywhere else: "01/05/27" gives January 5 of the year read in
// the window around today. The typing may start with the whole text
// selected; a separator typed after a part that is already complete (the
// picker moved on by itself) confirms that move instead of skipping the next
// part. Arrows, the calendar and the sections work as in any date picker.
class TShortDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TShortDateEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Reads the text as a whole short date and takes it when it differs
    // (a two-digit year read in the window around today).
    void takeTypedDate();

    bool m_movedOnByItself = false;
};
