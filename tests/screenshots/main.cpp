// The screenshot tool's entry: renders every sheet of pictures into the folder
// it is given, offscreen unless a platform is chosen, with settings private
// to the run.
//
//   tandeo-screenshots [output folder]     (default: screenshots)
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "Shots.h"
#include "common/MessageBox.h"

namespace {

// Nobody is there to answer a box: it is printed and answered as a cautious
// user would (No where there is a choice, else OK).
class PrintedMessageBoxes : public MessageBoxPresenter {
public:
    int present(const QString &text, const QString &caption, int flags) override
    {
        std::fprintf(stderr, "screenshots: message box \"%s\": %s\n", qPrintable(caption), qPrintable(text));
        const int buttons = flags & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    }
};

// A modal window that stays up (a sign-on window after refused codes) would
// wait for a user forever: it is closed after a while and the run counts it.
class ModalCloser : public QObject {
public:
    explicit ModalCloser(Shots &shots) : m_shots(shots)
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalCloser::look);
        m_timer.start(100);
    }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_seen) {
            m_seen = modal;
            m_looks = 0;
            return;
        }
        if (modal == nullptr || ++m_looks < 30)
            return;
        m_shots.fail(QStringLiteral("closed the window \"%1\" that nobody answers").arg(modal->windowTitle()));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    Shots &m_shots;
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    int m_looks = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir runtimeDir;
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());

    // The pictures show the windows as a first start draws them, and a run
    // never touches a real user's or the machine's settings.
    QTemporaryDir settingsDir;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path() + "/user");
        QSettings::setPath(format, QSettings::SystemScope, settingsDir.path() + "/system");
    }
    qputenv("XDG_CONFIG_HOME", (settingsDir.path() + "/user").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (settingsDir.path() + "/system").toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Pandrel");
    QApplication::setApplicationName("TandeoScreenshots");
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tandeo"));

    const QStringList args = QApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(u'-'))) {
        std::fprintf(stderr, "usage: tandeo-screenshots [output folder]\n");
        return 2;
    }
    Shots shots(QDir(args.size() == 2 ? args[1] : QStringLiteral("screenshots")).absolutePath());

    PrintedMessageBoxes boxes;
    SetMessageBoxPresenter(&boxes);
    ModalCloser closer(shots);

    RenderSplashAndAbout(shots);
    RenderDovra(shots);
    RenderMainWindowTabs(shots);
    RenderPagesAndWindows(shots);
    RenderChartView(shots);
    RenderDemoPatients(shots);
    RenderServiceConnection(shots);
    RenderLetters(shots);
    RenderLexicon(shots);
    RenderEditAndUtilities(shots);
    RenderCosign(shots);
    RenderNotes(shots);
    RenderCalendar(shots);
    RenderInsight(shots);
    RenderScreenFits(shots);

    SetMessageBoxPresenter(nullptr);
    std::printf("screenshots: %d pictures written to %s\n", shots.written(), qPrintable(shots.folder()));
    return shots.failures() == 0 ? 0 : 1;
}
