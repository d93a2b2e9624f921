// The program's run: splash, start-up, the windows made with it, event loop.
#include "app/ProgramRun.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>

#include "app/fAbout.h"
#include "app/fHelp.h"
#include "app/fSplash.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "common/MessageBox.h"
#include "encounter/fDovra.h"
#include "encounter/mDovra.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/fCosign.h"

int RunProgram(const TProgramRunHooks &hooks)
{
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
        if (hooks.BeforeStartup)
            hooks.BeforeStartup(main);
        main.FormCreate();
        if (hooks.AfterStartup)
            hooks.AfterStartup(main);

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
            if (hooks.BeforeShow)
                hooks.BeforeShow(main);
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
