// The Demographics tab's reminder: setting, viewing and clearing the patient's dated reminder, filed with the record
// header at completion or at once when the user exits right after setting it.
#include "flowsheet/fAnticoagulator.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/Speech.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/mHeader.h"
#include "flowsheet/rCalls.h"
#include "ui_DemographicsPage.h"

void TfrmZavuruzoredaz::setupReminderArea()
{
    connect(m_dem->btnRemind, &QPushButton::clicked, lifetime(), [this] { btnRemindClick(); });
    connect(m_dem->btnRemOK, &QPushButton::clicked, lifetime(), [this] { btnRemOKClick(); });
    connect(m_dem->btnRemCan, &QPushButton::clicked, lifetime(), [this] { btnRemCanClick(); });
    connect(m_dem->btnRemClear, &QPushButton::clicked, lifetime(), [this] { btnRemClearClick(); });
    // Entering the panel: the focus moves from outside it to a control in it.
    connect(qApp, &QApplication::focusChanged, lifetime(), [this](QWidget *old, QWidget *now) {
        QFrame *panel = m_dem->pnlRemind;
        if (now && panel->isAncestorOf(now) && !(old && panel->isAncestorOf(old)))
            pnlRemindEnter();
    });
}

void TfrmZavuruzoredaz::btnRemindClick()
{
    m_dem->pnlRemind->show();
    if (m_dem->btnRemind->text() == QLatin1String("Set &Reminder"))
        m_dem->dtpRemind->setDate(Today());
    m_dem->dtpRemind->setFocus();
}

void TfrmZavuruzoredaz::pnlRemindEnter()
{
    if (ScreenReaderActive())
        SpeakText(QStringLiteral("Enter the date of the Reminder."));
}

// A reminder needs a text and a date after today. Set, it is filed with the
// record header at completion, or at once when the user exits now.
void TfrmZavuruzoredaz::btnRemOKClick()
{
    const QStringList lines = LinesOf(m_dem->memRemind);
    if (lines.join(QString()).trimmed().isEmpty()) {
        TopmostMessageBox(QStringLiteral("Please enter the reminder text"), QStringLiteral("Reminder Text Needed"),
                          MB_ICONWARNING);
        return;
    }
    const QDate date = m_dem->dtpRemind->date();
    if (date <= Today()) {
        TopmostMessageBox(QStringLiteral("Reminder date must be in the future"), QStringLiteral("Future Dates Only"),
                          MB_ICONWARNING);
        return;
    }
    m_state.ReminderState = 1;
    m_dem->pnlRemind->hide();
    m_dem->btnRemind->setText(QStringLiteral("View &Reminder"));
    m_dem->btnRemind->setFocus();
    TopmostMessageBox(QStringLiteral("Reminder Set"), QStringLiteral("Reminder Complete"), MB_ICONINFORMATION);
    if (m_state.IsNewPatient == 1)
        return;
    if (TopmostMessageBox(QStringLiteral("Do you want to EXIT the program at this time?"), QStringLiteral("Exit Now?"),
                          MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // "^" separates the lines on the wire, so none may stay inside a line.
    QStringList clean;
    for (const QString &line : lines)
        clean << WithoutCarets(line);
    RpcLine("BLIX2 REMIND", {m_state.PatientDFN, FormatShortDate(date), clean.join(u'^')});
    CloseWithoutQuestion();
}

void TfrmZavuruzoredaz::btnRemCanClick()
{
    m_dem->pnlRemind->hide();
    m_dem->btnRemind->setFocus();
}

// The reminder goes when the visit is completed: the record header then
// carries none. A due reminder read at start-up is not shown again either.
void TfrmZavuruzoredaz::btnRemClearClick()
{
    m_state.ReminderState = 2;
    m_state.ReminderMessage.clear();
    m_dem->memRemind->clear();
    m_dem->dtpRemind->setDate(Today());
    m_dem->pnlRemind->hide();
    m_dem->btnRemind->setText(QStringLiteral("Set &Reminder"));
    m_dem->btnRemind->setFocus();
    TopmostMessageBox(QStringLiteral("Reminder will be eliminated upon completion."),
                      QStringLiteral("Reminder Cleared"), MB_ICONWARNING);
}
