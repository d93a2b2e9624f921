// The floor of the start-up benchmark: a bare Qt Widgets program that shows one
// main window and quits once that window has been painted for the first time.
// It prints the moment of that first paint (steady clock, nanoseconds) and its
// peak resident memory, in the form the start-up benchmark reads.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

// Quits (queued, so the paint and its flush end first) after the first paint
// of any widget of the watched window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *window) : m_window(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            QMetaObject::invokeMethod(this, &FirstPaint::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report()
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto ns = [](const timeval &t) { return (long long)t.tv_sec * 1000000000 + (long long)t.tv_usec * 1000; };
        std::printf("painted_ns=%lld peak_kb=%ld cpu_ns=%lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                    usage.ru_maxrss, ns(usage.ru_utime) + ns(usage.ru_stime));
        std::fflush(stdout);
        m_window->close();
        QCoreApplication::quit();
    }

    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare window")));
    window.resize(800, 600);
    FirstPaint watch(&window);
    app.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}
