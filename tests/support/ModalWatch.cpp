// The modal-window watch of every test program: which windows block, who
// claims them, and how an unclaimed one fails the test and is closed.
#include "support/ModalWatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<ModalScript *> &scripts()
{
    static std::vector<ModalScript *> list;
    return list;
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// Notes the event-loop level at which each modal window is shown; while
// such a window is up, looks at the active modal window each few
// milliseconds. A window that runs a loop of its own (exec()) is seen from
// inside that loop, one level deeper than where it was shown.
class Watch : public QObject {
public:
    explicit Watch(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &Watch::poll);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget->isWindow() && widget->isModal()) {
                std::erase_if(m_shown, [widget](const Shown &s) { return s.window == widget || !s.window; });
                m_shown.push_back({widget, loopLevel()});
                if (m_current == widget)
                    m_current = nullptr; // shown anew: judged anew
                m_timer.start();
                for (ModalScript *script : std::vector<ModalScript *>(scripts()))
                    script->shown(*widget);
            }
        }
        return false;
    }

public:
    void poll()
    {
        std::erase_if(m_shown, [](const Shown &s) { return !s.window || !s.window->isVisible(); });
        if (m_shown.empty()) {
            m_timer.stop();
            m_current = nullptr;
            return;
        }
        QWidget *top = QApplication::activeModalWidget();
        const auto it = std::find_if(m_shown.begin(), m_shown.end(), [top](const Shown &s) { return s.window == top; });
        if (top == nullptr || it == m_shown.end() || loopLevel() <= it->level) {
            // Not blocking: the test shows and drives it itself.
            m_current = nullptr;
            return;
        }
        if (m_current != top) {
            m_current = top;
            m_since = Clock::now();
            const auto &list = scripts();
            const bool claimed =
                std::any_of(list.rbegin(), list.rend(), [top](ModalScript *script) { return script->claims(*top); });
            if (!claimed)
                ModalWatch::failAndClose(*top, "unexpected modal window");
            return;
        }
        if (Clock::now() - m_since > ModalWatch::ScriptedWindowLimit)
            ModalWatch::failAndClose(*top, "modal window left open by its script");
    }

private:
    struct Shown {
        QPointer<QWidget> window;
        int level = 0;
    };

    QTimer m_timer;
    std::vector<Shown> m_shown;
    QPointer<QWidget> m_current;
    Clock::time_point m_since{};
};

Watch *theWatch = nullptr;

} // namespace

ModalScript::ModalScript()
{
    scripts().push_back(this);
}

ModalScript::~ModalScript()
{
    std::erase(scripts(), this);
}

namespace ModalWatch {

void install()
{
    if (theWatch == nullptr)
        theWatch = new Watch(qApp); // lives as long as the application
}

void checkNow()
{
    if (theWatch != nullptr)
        theWatch->poll();
}

std::string describe(const QWidget &window)
{
    std::string text = "\"" + window.windowTitle().toStdString() + "\" (" + window.metaObject()->className() + ")";
    if (auto *box = qobject_cast<const QMessageBox *>(&window))
        text += ", text \"" + box->text().toStdString() + "\"";
    return text;
}

void failAndClose(QWidget &window, const char *why)
{
    ADD_FAILURE() << why << " " << describe(window) << " closed";
    QPointer<QWidget> target(&window);
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->reject();
    else
        window.close();
    // A window that refuses to close (it ignores its close event) is hidden,
    // which ends a dialog's exec() too.
    if (target && target->isVisible())
        target->hide();
}

} // namespace ModalWatch

ExpectModal::ExpectModal(QString title) : m_title(std::move(title)) {}

ExpectModal::~ExpectModal()
{
    if (m_seen == 0 && !m_mayNotShow)
        ADD_FAILURE() << "modal window \"" << m_title.toStdString() << "\" expected but never shown";
}

bool ExpectModal::claims(QWidget &window)
{
    return window.windowTitle() == m_title;
}

void ExpectModal::shown(QWidget &window)
{
    if (window.windowTitle() == m_title)
        ++m_seen;
}
