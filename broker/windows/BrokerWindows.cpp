// The widget side of BrokerUi: cursor, debug window, sign-on windows, tunnel questions, server list, end of the
// program.
#include "broker/windows/BrokerWindows.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "broker/BrokerUi.h"
#include "broker/ErrorDisplay.h"
#include "broker/Trpcb.h"
#include "broker/windows/fDebugInfo.h"
#include "broker/windows/fErrMsg.h"
#include "broker/windows/fPlinkPassword.h"
#include "broker/windows/fSSHUsername.h"
#include "broker/windows/fSelDiv.h"
#include "broker/windows/fServerList.h"
#include "broker/windows/fSignon.h"
#include "broker/windows/fVCEdit.h"
#include "common/Win1252.h"
#include "common/widgets/MessageBoxWindow.h"

namespace {

bool isGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The sign-on window and what surrounds it: errors of its handlers shown in
// "Error Encountered", and the window that was active before.
class SignonWindow : public SignonWindowSession {
public:
    SignonWindow(TRelvane &broker, const SignonCall &call)
        : m_display([](const std::exception &error) { ShowErrMsg(Win1252ToUnicode(error.what())); }),
          m_previousActive(QApplication::activeWindow()), m_form(std::make_unique<TfrmSignon>(call))
    {
        m_form->LibraryVersion = QString::fromStdString(broker.LibraryVersion);
        m_form->ChangeVerifyCode = [&broker](const QString &currentCode) {
            TVCEdit change;
            change.Relvane = &broker;
            return change.ChangeVCKnowOldVC(currentCode);
        };
        m_form->raise();
    }

    void SetServerInfo(const std::vector<std::string> &setup) override { m_form->setServerInfo(setup); }

    bool Exec(std::string &duz, QString &failureText) override
    {
        m_form->exec();
        const bool signedOn = m_form->signedOn();
        if (signedOn)
            duz = m_form->duz();
        else
            failureText = m_form->failureText();
        return signedOn;
    }

    void Close() override { m_form.reset(); }

    void RestoreActiveWindow() override
    {
        if (m_previousActive)
            m_previousActive->activateWindow();
    }

private:
    ScopedExceptionDisplay m_display;
    QPointer<QWidget> m_previousActive;
    std::unique_ptr<TfrmSignon> m_form;
};

class BrokerWindows : public BrokerUi {
public:
    bool CursorOverridden() override { return isGuiApplication() && QGuiApplication::overrideCursor(); }

    bool PushWaitCursor() override
    {
        if (!isGuiApplication())
            return false;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return true;
    }

    void PopCursor() override
    {
        if (isGuiApplication())
            QGuiApplication::restoreOverrideCursor();
    }

    void BringApplicationForward() override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QMainWindow *>(widget))
                continue;
            if (widget->isMinimized())
                widget->showNormal();
            else if (widget->isHidden())
                widget->show();
            widget->raise();
            widget->activateWindow();
            break;
        }
    }

    void ShowDebugInfo(const QString &text) override { TfrmDebugInfo::Show(text); }

    bool OwnerWindowTitle(const QObject *owner, QString &title) override
    {
        const auto *window = qobject_cast<const QWidget *>(owner);
        if (!window || !window->isWindow())
            return false;
        title = window->windowTitle();
        return true;
    }

    void SetOwnerWindowTitle(QObject *owner, const QString &title) override
    {
        if (auto *window = qobject_cast<QWidget *>(owner))
            window->setWindowTitle(title);
    }

    std::unique_ptr<SignonWindowSession> OpenSignonWindow(TRelvane &broker, const SignonCall &call) override
    {
        return std::make_unique<SignonWindow>(broker, call);
    }

    QString ChooseDivision(const std::vector<std::string> &divisionLines) override
    {
        return ::ChooseDivision(divisionLines);
    }

    QString AskSSHUsername() override { return ::AskSSHUsername(); }
    QString AskPlinkPassword() override { return ::AskPlinkPassword(); }

    int ServerPicker(QString &server, QString &port) override { return ::ServerPicker(server, port); }

    void TerminateApplication() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::exit(1);
    }
};

} // namespace

void InstallBrokerWindows()
{
    static BrokerWindows windows;
    InstallMessageBoxWindow();
    SetBrokerUi(&windows);
}
