#pragma once
// Acts on the modal windows that code under test opens with exec(), in the
// order a test queues them, so a test can run a whole dialog-driven flow on
// the test's own thread without sleeping.
//
//   ModalDriver modals;
//   modals.on<TfrmSignon>([](TfrmSignon &w) {
//       QTest::keyClicks(w.accessCode(), "PHARM1234");
//       w.btnOk()->click();
//   });
//   RunTheCodeThatOpensTheWindow();
//   EXPECT_EQ(modals.pending(), 0u);
//
// Each step waits for the active modal window to be of its class (and, when
// given, to have its title); the step then runs from a fresh timer event, so
// a window that the action opens in turn is served by the next step. While a
// driver lives it claims every modal window from the watch of the test main
// (ModalWatch.h): a window that no step expects for unexpectedTimeout() (it
// may close by itself meanwhile) is rejected and the test fails, so a
// forgotten window never hangs a run. Steps left over when the driver is
// destroyed fail the test unless allowUnused() was called.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/ModalWatch.h"

class ModalDriver : public QObject, public ModalScript {
    Q_OBJECT
public:
    ModalDriver();
    ~ModalDriver() override;
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    template <class T> ModalDriver &on(std::function<void(T &)> action, const QString &title = {})
    {
        Step step;
        step.description = title.isEmpty() ? std::string(typeid(T).name()) : title.toStdString();
        step.matches = [title](QWidget *w) {
            return dynamic_cast<T *>(w) != nullptr && (title.isEmpty() || w->windowTitle() == title);
        };
        step.action = [action](QWidget *w) { action(*dynamic_cast<T *>(w)); };
        m_steps.push_back(std::move(step));
        return *this;
    }
    // Any modal window with this title.
    ModalDriver &onTitle(const QString &title, std::function<void(QWidget &)> action);

    std::size_t pending() const { return m_steps.size(); }
    // Titles of the windows the steps acted on, in order.
    const std::vector<QString> &handledTitles() const { return m_handled; }
    // Titles of windows no step expected (they were rejected).
    const std::vector<QString> &unexpectedTitles() const { return m_unexpected; }

    void allowUnused() { m_allowUnused = true; }
    void setUnexpectedTimeout(std::chrono::milliseconds t) { m_unexpectedTimeout = t; }
    std::chrono::milliseconds unexpectedTimeout() const { return m_unexpectedTimeout; }

    // Processes events until every queued step has run (true) or the time is
    // up (false).
    bool waitUntilDone(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Every modal window is this driver's to act on or to reject.
    bool claims(QWidget &) override { return true; }

private:
    struct Step {
        std::string description;
        std::function<bool(QWidget *)> matches;
        std::function<void(QWidget *)> action;
    };
    void poll();

    QTimer m_timer;
    std::deque<Step> m_steps;
    QPointer<QWidget> m_lastHandled;
    QPointer<QWidget> m_waitingOn;
    std::chrono::steady_clock::time_point m_waitingSince{};
    std::chrono::milliseconds m_unexpectedTimeout{8000};
    std::vector<QString> m_handled;
    std::vector<QString> m_unexpected;
    bool m_allowUnused = false;
    bool m_busy = false;
};

// Finds a named child of a window (objectName), failing the test when absent.
template <class T> T *ChildNamed(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}
