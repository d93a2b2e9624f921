#include "support/ModalDriver.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

ModalDriver::ModalDriver()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

ModalDriver::~ModalDriver()
{
    m_timer.stop();
    if (!m_allowUnused && !m_steps.empty()) {
        std::string left;
        for (const auto &s : m_steps)
            left += " [" + s.description + "]";
        ADD_FAILURE() << "modal windows expected but never shown:" << left;
    }
}

ModalDriver &ModalDriver::onTitle(const QString &title, std::function<void(QWidget &)> action)
{
    Step step;
    step.description = title.toStdString();
    step.matches = [title](QWidget *w) { return w->windowTitle() == title; };
    step.action = [action](QWidget *w) { action(*w); };
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalDriver::poll()
{
    if (m_busy)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == m_lastHandled) {
        m_waitingOn = nullptr;
        return;
    }
    if (!m_steps.empty() && m_steps.front().matches(modal)) {
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_lastHandled = modal;
        m_handled.push_back(modal->windowTitle());
        QPointer<QWidget> target(modal);
        m_busy = true;
        // From a timer of its own: a window the action opens is then served
        // by this driver's timer again.
        QTimer::singleShot(0, this, [this, target, action = std::move(step.action)] {
            m_busy = false;
            if (target)
                action(target.data());
            // The same window may be acted on again by a later step once
            // this action is over (a second try in a window that stays).
            if (m_lastHandled == target)
                m_lastHandled = nullptr;
        });
        return;
    }
    if (m_waitingOn != modal) {
        m_waitingOn = modal;
        m_waitingSince = std::chrono::steady_clock::now();
        return;
    }
    if (std::chrono::steady_clock::now() - m_waitingSince > m_unexpectedTimeout) {
        m_unexpected.push_back(modal->windowTitle());
        m_lastHandled = modal;
        ModalWatch::failAndClose(*modal, "unexpected modal window");
    }
}

bool ModalDriver::waitUntilDone(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while ((!m_steps.empty() || m_busy) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_steps.empty() && !m_busy;
}
