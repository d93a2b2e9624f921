// The Exit tab's "Return for INR Draw" group: the quick buttons, the weekend question and no-draw test when the user
// leaves the date picker, and the hours the time picker keeps.
#include "flowsheet/fAnticoagulator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "flowsheet/mDrawDay.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_PreferencesPage.h"

void TfrmZavuruzoredaz::setupNextAppointmentArea()
{
    // A time is judged once it is complete: while the user types, the picker
    // reports nothing (typing "13" passes through "1", which would be refused),
    // and the time reaches the change handler when the user leaves the picker,
    // presses Enter or steps it. Times the program sets are judged at once.
    m_exit->dtpAppTime->setKeyboardTracking(false);
    // Every patient starts from the time the picker shows: a new patient and
    // a record without a next draw keep the design time, a loaded next draw
    // sets its own (LoadNextDrawPickers).
    LastAcceptedTime = m_exit->dtpAppTime->time();
    connect(m_exit->dtpAppTime, &QTimeEdit::timeChanged, lifetime(),
            [this](const QTime &time) { dtpAppTimeChange(time); });
    connect(m_exit->btnPlus14, &QPushButton::clicked, lifetime(), [this] { btnPlus14Click(m_exit->btnPlus14); });
    connect(m_exit->btnPlus28, &QPushButton::clicked, lifetime(), [this] { btnPlus14Click(m_exit->btnPlus28); });
    // Only when the user moves on to another control: a message box of the
    // check itself, or the picker's calendar, runs nothing.
    hookUserExit(m_exit->dtpNextApp, [this] { dtpNextAppExit(); });
}

bool TfrmZavuruzoredaz::CheckDrawDay()
{
    QDate date = m_exit->dtpNextApp->date();
    if (const auto question = WeekendQuestion(date)) {
        if (TopmostMessageBox(question->Text, question->Caption, question->Flags) == IDNO) {
            date = MovedToMonday(date);
            m_exit->dtpNextApp->setDate(date);
        }
    }
    if (m_exit->pnlNoDraw->isHidden())
        return true;
    m_state.NoDrawDays =
        NoDrawDigits({m_prefs->ckbRM->isChecked(), m_prefs->ckbRT->isChecked(), m_prefs->ckbRW->isChecked(),
                      m_prefs->ckbRTh->isChecked(), m_prefs->ckbRF->isChecked()});
    if (!IsNoDrawDay(date, m_state.NoDrawDays))
        return true;
    const TMessage m = NoDrawDayMessage();
    TopmostMessageBox(m.Text, m.Caption, m.Flags);
    return false;
}

void TfrmZavuruzoredaz::btnPlus14Click(const QObject *button)
{
    const int days = button == m_exit->btnPlus28 ? 28 : 14;
    const QString lastINR = m_header->lblINRdt->text().trimmed();
    const QDate base = lastINR.isEmpty() ? QDate() : ParseShortDateTime(lastINR).date();
    m_exit->dtpNextApp->setDate(QuickDrawDate(base, days));
    // The buttons only warn: the date stays whatever the check says.
    CheckDrawDay();
    m_exit->dtpNextApp->setFocus(Qt::OtherFocusReason);
}

void TfrmZavuruzoredaz::dtpNextAppExit()
{
    if (CheckDrawDay())
        return;
    const QDateTime loaded = m_state.LoadedNextDrawDate;
    m_exit->dtpNextApp->setDate(loaded.isValid() ? loaded.date() : Today());
    m_exit->dtpNextApp->setFocus(Qt::OtherFocusReason);
}

void TfrmZavuruzoredaz::dtpAppTimeChange(const QTime &time)
{
    // The time a loaded record brings is kept as it is; LoadNextDrawPickers
    // then makes it the accepted one.
    if (WindowLoading() || time == LastAcceptedTime)
        return;
    if (DrawTimeAllowed(time))
        LastAcceptedTime = time;
    else
        m_exit->dtpAppTime->setTime(LastAcceptedTime);
}
