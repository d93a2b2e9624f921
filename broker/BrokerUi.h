#pragma once
// What the broker's logic shows on screen, behind one replaceable interface:
// the wait cursor, the window the user must answer brought forward, the
// transport's "Relvane Debug Info" window, the owner window's caption, the
// sign-on and division windows, the SSH tunnel's questions, the server list
// and the end of the program. The widget layer installs the real windows at
// start-up (broker/windows/BrokerWindows.h); without it the logic shows
// nothing: no cursor, texts go to standard error, and a window that cannot be
// shown counts as cancelled. Message boxes go through TopmostMessageBox
// (common/MessageBox.h), the errors of a user action through ShowException
// (broker/ErrorDisplay.h).
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "broker/SignonCall.h"

class QObject;
class TRelvane;

// The sign-on window of one interactive sign-on, from before the setup call
// to the end of the sign-on. While it lives, what a handler raises is shown
// in the window's own error display.
class SignonWindowSession {
public:
    virtual ~SignonWindowSession();
    // The setup call's answer: the server's introduction and settings.
    virtual void SetServerInfo(const std::vector<std::string> &setup) = 0;
    // Shows the window modally. True when the user signed on (duz set);
    // otherwise failureText says why (empty when the user cancelled).
    virtual bool Exec(std::string &duz, QString &failureText) = 0;
    // Destroys the window (the session's error display stays).
    virtual void Close() = 0;
    // Activates the window that was active when the session began.
    virtual void RestoreActiveWindow() = 0;
};

class BrokerUi {
public:
    virtual ~BrokerUi();

    // ---- Cursor
    // Whether an application cursor (the wait cursor or another) is shown.
    virtual bool CursorOverridden();
    // Shows the wait cursor over whatever shows; true when it was shown (each
    // true answer is taken back by one PopCursor).
    virtual bool PushWaitCursor();
    // Takes back the cursor shown last.
    virtual void PopCursor();

    // ---- Windows of the transport
    // Brings the program's main window forward (restored, shown, raised and
    // activated) for a window the user must answer.
    virtual void BringApplicationForward();
    // The modal "Relvane Debug Info" window with the text.
    virtual void ShowDebugInfo(const QString &text);

    // ---- The broker's owner window
    // The caption of owner when it is a window; false when it is none.
    virtual bool OwnerWindowTitle(const QObject *owner, QString &title);
    virtual void SetOwnerWindowTitle(QObject *owner, const QString &title);

    // ---- Sign-on
    // The sign-on window of an interactive sign-on over call (bound to the
    // connecting broker). The default cannot show one and answers nullptr:
    // the sign-on then counts as cancelled wherever the window was needed.
    virtual std::unique_ptr<SignonWindowSession> OpenSignonWindow(TRelvane &broker, const SignonCall &call);
    // "Select Division" for the division lines: the chosen item, or the empty
    // text (cancelled).
    virtual QString ChooseDivision(const std::vector<std::string> &divisionLines);

    // ---- SSH tunnel
    // The user name and the password a tunnel program needs; empty when not
    // given.
    virtual QString AskSSHUsername();
    virtual QString AskPlinkPassword();

    // ---- Call helpers
    // Lets the user pick a server: 1 with server and port set, 2 cancelled.
    virtual int ServerPicker(QString &server, QString &port);
    // Ends the program after a failure the call helpers cannot recover from:
    // every window closed, the event loop left with code 1.
    virtual void TerminateApplication();
};

// The interface in force: the installed one, else the logic default.
BrokerUi &CurrentBrokerUi();

// Installs ui (nullptr: the logic default) and returns the previous one
// (nullptr when the default was in force). The caller keeps ownership.
BrokerUi *SetBrokerUi(BrokerUi *ui);
