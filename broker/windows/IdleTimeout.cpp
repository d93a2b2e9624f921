// The process-wide idle timer, its watch on the program's input and the
// handling of a time-out.
#include "broker/windows/IdleTimeout.h"

#include "broker/IdleClock.h"
#include "broker/windows/fTimeout.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

QPointer<TACTimeoutTimer> processTimer;
bool timedOutFlag = false;

// Sets a flag for the lifetime of the guard, also when a callback throws.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

TACTimeoutTimer::TACTimeoutTimer(QObject *owner) : QTimer(owner)
{
    connect(this, &QTimer::timeout, this, &TACTimeoutTimer::timerExpired);
}

TACTimeoutTimer::~TACTimeoutTimer()
{
    unhook();
    CurrentIdleClock().stop(*this);
}

void TACTimeoutTimer::setCallbackOwner(QObject *receiver)
{
    disconnect(m_ownerWatch);
    if (receiver)
        m_ownerWatch = connect(receiver, &QObject::destroyed, this, [this] {
            m_condition = {};
            m_action = {};
        });
}

void TACTimeoutTimer::restartPeriod()
{
    if (m_expiring)
        return;
    IdleClock &clock = CurrentIdleClock();
    clock.stop(*this);
    if (m_period > 0)
        clock.start(*this, m_period);
}

void TACTimeoutTimer::stopPeriod()
{
    CurrentIdleClock().stop(*this);
}

bool TACTimeoutTimer::running() const
{
    return CurrentIdleClock().isActive(*this);
}

void TACTimeoutTimer::hook()
{
    if (m_hooked || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_hooked = true;
}

void TACTimeoutTimer::unhook()
{
    if (!m_hooked)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_hooked = false;
}

bool TACTimeoutTimer::isActivity(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
        // A held key repeats press and release pairs; only letting go counts.
        return !static_cast<const QKeyEvent *>(event)->isAutoRepeat();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool TACTimeoutTimer::eventFilter(QObject *watched, QEvent *event)
{
    if (isActivity(event))
        restartPeriod();
    return QTimer::eventFilter(watched, event);
}

void TACTimeoutTimer::timerExpired()
{
    // A second expiry while the first is handled (a period shorter than the
    // countdown) would stack countdown windows; the timer is stopped until
    // this one is over.
    if (m_expiring)
        return;
    stopPeriod();
    bool timedOut = false;
    {
        const FlagGuard expiring(m_expiring);
        if (m_condition)
            timedOut = m_condition() || ShowIdleCountdown();
        else
            timedOut = ShowIdleCountdown();
        timedOutFlag = timedOut;
        if (timedOut) {
            CloseOpenModalWindows();
            // A copy: the action may end the watch, which forgets it.
            if (const IdleAction action = m_action)
                action();
        }
    }
    if (!timedOut)
        restartPeriod();
}

void StartIdleWatch(IdleAction action, IdleCondition condition, QObject *callbackOwner)
{
    if (processTimer)
        return;
    auto *timer = new TACTimeoutTimer(QCoreApplication::instance());
    timer->setAction(std::move(action));
    timer->setCondition(std::move(condition));
    if (callbackOwner)
        timer->setCallbackOwner(callbackOwner);
    timer->setPeriod(DefaultIdlePeriod);
    timer->hook();
    timedOutFlag = false;
    processTimer = timer;
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, timer, &StopIdleWatch);
    timer->restartPeriod();
}

void SetIdleTimeout(int milliseconds)
{
    if (!processTimer)
        return;
    processTimer->setPeriod(milliseconds);
    processTimer->restartPeriod();
}

bool IdleTimedOut()
{
    return timedOutFlag;
}

void StopIdleWatch()
{
    TACTimeoutTimer *timer = processTimer.data();
    if (!timer)
        return;
    processTimer = nullptr;
    timer->stopPeriod();
    timer->unhook();
    timer->setCondition({});
    timer->setAction({});
    // From inside the timer's own expiry (the action ends the program) the
    // timer is still on the stack.
    if (timer->expiring())
        timer->deleteLater();
    else
        delete timer;
}

TACTimeoutTimer *IdleWatchTimer()
{
    return processTimer.data();
}

namespace {

// The window the countdown is centred on: the modal window in front, else
// the active window, else the program's first visible window (which may be
// minimised: the countdown restores it).
QWidget *CountdownOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

} // namespace

bool ShowIdleCountdown()
{
    QWidget *owner = CountdownOwner();
    const QPointer<TfrmTimeout> form = new TfrmTimeout(owner);
    form->exec();
    // A window destroyed under the countdown (its owner went away) did not
    // get the user's answer.
    const bool ranOut = form ? !form->continueWorking() : true;
    delete form.data();
    return ranOut;
}

void CloseOpenModalWindows()
{
    // Bounded: a window that refuses to close is hidden, and hidden windows
    // leave the stacks, so each round removes one.
    for (int round = 0; round < 1000; ++round) {
        QPointer<QWidget> window = QApplication::activePopupWidget();
        const bool popup = !window.isNull();
        if (!popup)
            window = QApplication::activeModalWidget();
        if (!window)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window.data()); dialog && !popup)
            dialog->reject();
        else
            window->close();
        if (window && window->isVisible())
            window->hide();
    }
}
