// Activation of the main window, its closing, ending the program and the idle time-out hooks.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QThread>
#include <QWindow>

#include "broker/ErrorDisplay.h"
#include "broker/windows/IdleTimeout.h"
#include "common/MessageBox.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/rCalls.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"

namespace {

bool isMessageBox(const QObject *window)
{
    return qobject_cast<const QMessageBox *>(window) != nullptr;
}

// "name=value" of every control inside root the user can type into, tick or
// choose from, in the order the form made them. A list control counts by its
// text alone, not by the parts it is made of.
void appendInputValues(const QWidget *root, QStringList &values)
{
    for (const QObject *child : root->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget == nullptr)
            continue;
        const QString name = widget->objectName() + u'=';
        if (const auto *combo = qobject_cast<const TWQComboBox *>(widget))
            values << name + combo->Text();
        else if (const auto *box = qobject_cast<const QComboBox *>(widget))
            values << name + box->currentText();
        else if (const auto *date = qobject_cast<const QDateTimeEdit *>(widget))
            values << name + date->dateTime().toString(Qt::ISODate);
        else if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget))
            values << name + memo->toPlainText();
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            values << name + edit->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            if (button->isCheckable())
                values << name + (button->isChecked() ? u'1' : u'0');
        } else
            appendInputValues(widget, values);
    }
}

QStringList inputValues(const QWidget *root)
{
    QStringList values;
    appendInputValues(root, values);
    return values;
}

} // namespace

// ---------------------------------------------------------------------------
// Ending the program

void TfrmZavuruzoredaz::EndProgram()
{
    const bool first = !m_programEnded;
    m_programEnded = true;
    // A message box or dialog still open would hold start-up in its own
    // event loop.
    CloseOpenModalWindows();
    hide();
    // Only a running event loop is told to end: an exit() with none running
    // would make the next loop of the thread end the moment it starts.
    if (first && !m_startupRunning && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// ---------------------------------------------------------------------------
// Activation

void TfrmZavuruzoredaz::MakeNormalWindow()
{
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    if (!isVisible() || windowHandle() == nullptr) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        return;
    }
    // Changing the flags through the widget would hide and re-create the
    // window; the native window is told directly instead.
    overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    windowHandle()->setFlags(windowHandle()->flags() & ~Qt::WindowStaysOnTopHint);
}

void TfrmZavuruzoredaz::SetSplashWindow(QWidget *splash)
{
    m_splash = splash;
}

void TfrmZavuruzoredaz::SetStartupWindows(TfrmCosign *cosign, TfrmDovra *dovra, TBridgeCommentDlg *bridging)
{
    m_frmCosign = cosign;
    m_frmDovra = dovra;
    m_bridgeCommentDlg = bridging;
}

// Which window became active while this one was not: a message box closing
// gives the activation back, which is not the user coming back to the window.
bool TfrmZavuruzoredaz::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched != this && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            m_lostToMessageBox = isMessageBox(watched);
        break;
    case QEvent::ApplicationStateChange:
        // Another program was active: coming back is an activation.
        if (watched == qApp && QGuiApplication::applicationState() != Qt::ApplicationActive)
            m_lostToMessageBox = false;
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_ui->tsDem || watched == m_header->cbxINRGoal)
            MakeNormalWindow();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmZavuruzoredaz::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        const bool fromMessageBox = m_lostToMessageBox;
        m_lostToMessageBox = false;
        const bool handled = QMainWindow::event(event);
        if (!fromMessageBox)
            RunShowingErrors([this] { FormActivate(); });
        return handled;
    }
    return QMainWindow::event(event);
}

void TfrmZavuruzoredaz::FormActivate()
{
    if (ending() || LoadStage < LoadStageComplete)
        return;
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
        m_splash = nullptr;
    }
    MakeNormalWindow();
    show();
    if (m_state.ReminderState == 2 && !m_state.ReminderMessage.isEmpty()) {
        m_state.ReminderState = 1;
        TopmostMessageBox(m_state.ReminderMessage, QStringLiteral("Reminder"), MB_ICONINFORMATION);
    }
    btnNEntryClick();
    const QString location = m_info->edtLoc->text();
    if (!location.isEmpty() && location != QLatin1String("DUZE"))
        m_info->pcInfo->setCurrentWidget(m_info->tsOLD);
    else
        m_info->pcInfo->setCurrentWidget(m_info->tsNewFSEntry);
}

// ---------------------------------------------------------------------------
// Closing

void TfrmZavuruzoredaz::closeEvent(QCloseEvent *event)
{
    // The idle time-out closes without asking: nobody is there to answer.
    const bool ask = !m_closing && !m_closeWithoutQuestion && !ending();
    m_closeWithoutQuestion = false;
    if (ask && !ConfirmDiscardUnfiledWork()) {
        // Kept open: nothing is unlocked, deleted or sent.
        event->ignore();
        return;
    }
    // The time-out may have ended the program while the question was open.
    if (ask && ending()) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (const std::exception &error) {
        // During the time-out's close the program ends right after anyway.
        if (!m_closing)
            ShowException(error);
    }
    QMainWindow::closeEvent(event);
}

void TfrmZavuruzoredaz::FormClose()
{
    // Only a lock this run took is released: a new patient has none, and a
    // run that ended before its lock must not release another user's.
    if (m_state.IsNewPatient != 1 && m_recordLocked) {
        m_recordLocked = false;
        RpcLine("BLIX1 UNLOCK", {m_state.PatientDFN});
    }
    if (!m_state.PendingNoteIEN.isEmpty()) {
        const QString note = m_state.PendingNoteIEN;
        const int answer = TopmostMessageBox(QStringLiteral("You have a progress note, do you want to file it?"),
                                             QStringLiteral("File Progress Note?"), MB_ICONQUESTION | MB_YESNO);
        if (answer == IDYES) {
            FilePendingNote();
        } else {
            m_state.PendingNoteIEN.clear();
            RpcLine("HOB DELETE RECORD", {note});
        }
    }
    m_state.SeriesPoints.clear();
}

// ---------------------------------------------------------------------------
// Unfiled work

TVisitWork TfrmZavuruzoredaz::VisitWork() const
{
    TVisitWork work;
    work.INR << m_header->lblINRval->text() << m_header->lblINRdt->text() << QString::number(m_state.AttendanceCode)
             << QString::number(m_state.HistoricalEntry)
             << (m_state.OutsideLabEntered ? QStringLiteral("1") : QStringLiteral("0"));
    work.INR += inputValues(m_info->tsOLD);
    work.Dosing = inputValues(m_info->pnlNewEntryRight);
    work.Comments = inputValues(m_info->pnlNComm);
    work.Complication = inputValues(m_info->tsComplications);
    work.Complication << QString::number(m_state.ComplicationCode);
    // A reminder is its text, and its date only once it has one: opening the
    // empty panel puts today in the date box, which files nothing.
    const QString reminder = m_dem->memRemind->toPlainText();
    work.Reminder << reminder;
    if (!reminder.trimmed().isEmpty())
        work.Reminder << m_dem->dtpRemind->date().toString(Qt::ISODate);
    work.Preferences = inputValues(m_ui->tsUp);
    work.Preferences << m_header->cbxINRGoal->currentText() << m_header->cbxIndic->Text() << m_exit->edtICD9->text()
                     << m_state.ClinicKey;
    if (m_bridgingMemoFiled && m_bridgeCommentDlg)
        if (const auto *memo = m_bridgeCommentDlg->findChild<QPlainTextEdit *>(QStringLiteral("memBridging")))
            work.Preferences << memo->toPlainText();
    return work;
}

void TfrmZavuruzoredaz::NoteWorkAtStart()
{
    if (!ending() && LoadStage == LoadStageComplete)
        m_workAtStart = VisitWork();
}

bool TfrmZavuruzoredaz::ConfirmDiscardUnfiledWork()
{
    // The consult panel comes up once the completion has filed the visit.
    if (!m_workAtStart || !m_exit->pnlConsult->isHidden())
        return true;
    TVisitWork now = VisitWork();
    // A completion that stopped after the record header went out has filed
    // the preferences and the reminder with it.
    if (m_completion.HeaderDone) {
        now.Preferences = m_workAtStart->Preferences;
        now.Reminder = m_workAtStart->Reminder;
    }
    const QList<TWorkKind> changed = ChangedWork(*m_workAtStart, now);
    if (changed.isEmpty())
        return true;
    const TMessage question = UnfiledWorkQuestion(changed);
    return TopmostMessageBox(question.Text, question.Caption, question.Flags) == IDYES;
}

void TfrmZavuruzoredaz::CloseWithoutQuestion()
{
    m_closeWithoutQuestion = true;
    close();
    m_closeWithoutQuestion = false;
}

// ---------------------------------------------------------------------------
// Idle time-out

bool TfrmZavuruzoredaz::TimeoutCondition()
{
    return LoadStage < LoadStageContactsRead;
}

void TfrmZavuruzoredaz::TimeOutAction()
{
    if (m_closing) {
        // Re-entered while the close is under way: end at once.
        EndProgram();
        return;
    }
    m_closing = true;
    close();
    m_closing = false;
    // Closing a window that start-up has not shown yet ends nothing by
    // itself, and a failed close must not leave the program running.
    EndProgram();
}

bool TfrmZavuruzoredaz::GetTimedOut()
{
    return IdleTimedOut();
}

// ---------------------------------------------------------------------------
// "Yes" signs the note; no consults are offered to a window that is closing.
void TfrmZavuruzoredaz::FilePendingNote()
{
    SignPendingNoteOffering(false);
}
