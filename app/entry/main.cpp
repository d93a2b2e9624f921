// The program entry of tandeo: the splash, the main window whose creation runs the whole start-up, the windows made
// with it, and the event loop.
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>

#include <cstdio>
#include <memory>

#include "app/fAbout.h"
#include "app/fHelp.h"
#include "app/fSplash.h"
#include "broker/CommandLine.h"
#include "broker/ErrorDisplay.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "broker/windows/TandeoApplication.h"
#include "common/MessageBox.h"
#include "encounter/fDovra.h"
#include "encounter/mDovra.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/fCosign.h"

namespace {

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

int main(int argc, char **argv)
{
    // Asked before the application exists: neither needs a display or the
    // server.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    switch (CommandLineRequest(words)) {
    case TCommandLineRequest::Help:
        print(stdout, CommandLineHelpText());
        return 0;
    case TCommandLineRequest::Version:
        print(stdout, CommandLineVersionText());
        return 0;
    case TCommandLineRequest::Run:
        break;
    }

    TandeoApplication app(argc, argv);
    // After the toolkit took its own options out: the rest are ours.
    for (const QString &name : UnknownCommandLineWords(ProgramArguments()))
        print(stderr, QStringLiteral("tandeo: unknown command-line word \"%1\" ignored\n").arg(name));

    // The splash stays on screen while start-up runs.
    const QPointer<TfrmSplashTandeo> splash = new TfrmSplashTandeo();
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // The boxes' caption; no display name, which would be appended to every
    // window's own caption.
    SetApplicationTitle(QStringLiteral("Tandeo"));
    CreateDovraData();

    int result = 0;
    {
        TfrmZavuruzoredaz main;
        main.SetSplashWindow(splash);
        main.SetHelpViewer([&main](int topic) { ShowHelpTopic(topic, &main); });
        main.SetAboutViewer([&main] {
            TfrmAboutTandeo about(&main);
            about.exec();
        });
        main.FormCreate();

        if (!main.ProgramEnded()) {
            // Made once for the run, after the main window, in this order.
            auto *cosign = new TfrmCosign(&main);
            auto *dovra = new TfrmDovra(&main);
            auto *bridging = new TBridgeCommentDlg(&main);
            main.SetStartupWindows(cosign, dovra, bridging);
        }

        if (splash)
            splash->close();

        // A start-up that ended the program never shows the window.
        if (!main.ProgramEnded()) {
            if (QScreen *screen = main.screen())
                main.PlaceOnWorkArea(screen->availableGeometry());
            main.show();
            main.activateWindow();
            result = QCoreApplication::exec();
        }
        StopIdleWatch();
    }
    FreeAppBroker();
    return result;
}
