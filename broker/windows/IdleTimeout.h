#pragma once
// The inactivity timeout: one process-wide timer that the user's keyboard
// and mouse input restarts. When a whole period passes without input it
// either ends the program at once (while the main window is still loading)
// or shows a countdown window that ends the program unless the user presses
// its button.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QEvent;

// True: the time-out happens without the countdown.
using IdleCondition = std::function<bool()>;
// Called when the time-out happens.
using IdleAction = std::function<void()>;

inline constexpr int DefaultIdlePeriod = 120000;

// The idle timer and its watch on the program's input. The watch is an event
// filter on the application object, so it sees every event of every window
// of the user-interface thread before the window does, and passes each one
// on unchanged.
class TACTimeoutTimer : public QTimer {
    Q_OBJECT
public:
    explicit TACTimeoutTimer(QObject *owner = nullptr);
    ~TACTimeoutTimer() override;

    void setCondition(IdleCondition condition) { m_condition = std::move(condition); }
    void setAction(IdleAction action) { m_action = std::move(action); }
    // Forgets both callbacks when receiver is destroyed, so a timer that
    // outlives the window whose methods it calls never calls into it.
    void setCallbackOwner(QObject *receiver);

    // Milliseconds of inactivity allowed. A period of 0 or less disables the
    // time-out: the timer does not run until a positive period is set.
    int period() const { return m_period; }
    void setPeriod(int milliseconds) { m_period = milliseconds; }

    // Stops the timer and starts it again with the full period (the
    // restart on activity). While the expiry is being handled the timer
    // stays stopped; the expiry starts it again itself when the program goes
    // on.
    void restartPeriod();
    void stopPeriod();
    // Whether the timer is counting down a period.
    bool running() const;

    // Installs or removes the input watch; each is harmless when repeated.
    void hook();
    void unhook();
    bool hooked() const { return m_hooked; }

    // The input that counts as the user's activity: a key release that is
    // not an auto-repeat, and a mouse button press, release or double click
    // or a wheel turn. Mouse movement and key presses do not count.
    static bool isActivity(const QEvent *event);

    // Whether the time-out is being handled (condition, countdown, action).
    bool expiring() const { return m_expiring; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void timerExpired();

    IdleCondition m_condition;
    IdleAction m_action;
    QMetaObject::Connection m_ownerWatch;
    int m_period = DefaultIdlePeriod;
    bool m_hooked = false;
    bool m_expiring = false;
};

// Creates the process's idle timer when there is none (owned by the
// application), with the callbacks, a period of 120000 ms and the input
// watch installed, and starts it. A second call does nothing (the first
// registration stays). The callbacks must stay valid until StopIdleWatch;
// when callbackOwner is given they are forgotten once it is destroyed.
// The timed-out flag is cleared.
void StartIdleWatch(IdleAction action, IdleCondition condition, QObject *callbackOwner = nullptr);

// Sets the period and starts it afresh; nothing when no timer exists.
void SetIdleTimeout(int milliseconds);

// Whether the last expiry ended in a time-out.
bool IdleTimedOut();

// Stops the timer, removes the input watch and forgets the timer. Runs by
// itself when the application is about to quit. Safe to call from the
// action callback.
void StopIdleWatch();

// The process's idle timer; nullptr before StartIdleWatch or after
// StopIdleWatch.
TACTimeoutTimer *IdleWatchTimer();

// Shows the countdown window modally over the active window. True when it
// ran out, false when the user pressed "Don't Close Tandeo".
bool ShowIdleCountdown();

// Closes every popup menu and every modal window still open, innermost
// first, so that nothing holds the program in a nested event loop once the
// time-out has happened. Each modal dialog is rejected; its exec() returns
// when control gets back to its event loop.
void CloseOpenModalWindows();
