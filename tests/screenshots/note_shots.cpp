// The pictures of the note editor: the intake note of an established demonstration patient, its dosing table as
// the note builds it, on the Exit tab of the main window started against a fresh demonstration store.
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "Shots.h"
#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/IdleClock.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/startup_areas_probe.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"

namespace {

constexpr int Established = 101;
// The pharmacist's codes, given to the broker so no sign-on window opens.
constexpr char PharmacistCodes[] = "PHARM1234;PHARM.5678";

// Starts the main window for one patient against a fresh demonstration store on a free loopback port, and leaves
// every process-wide seam as it found it.
class NoteStartup {
public:
    NoteStartup()
    {
        sim::DemoOptions options;
        options.path = m_dir.filePath(QStringLiteral("notes.db")).toStdString();
        options.variant = "standard";
        sim::CreateDemoDatabase(options);
        sim::ServerConfig config;
        config.dbPath = options.path;
        config.port = 0;
        config.log = [](std::string_view) {};
        m_server = std::make_unique<sim::SimServer>(config);
        m_server->start();
    }
    ~NoteStartup()
    {
        m_window.reset();
        StopIdleWatch();
        SetIdleClock(nullptr);
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
        SetSignOnProcedure({});
        m_server->stop();
    }

    // The window after start-up, or nullptr when start-up did not finish.
    TfrmZavuruzoredaz *start(int dfn)
    {
        SetProgramArguments({QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + QString::number(m_server->port()),
                             QStringLiteral("D=") + QString::number(dfn)});
        EnsureBroker();
        AppBroker->AccessVerifyPreset = PharmacistCodes;
        m_window = std::make_unique<TfrmZavuruzoredaz>();
        m_window->FormCreate();
        return m_window->loadStage() == 99 ? m_window.get() : nullptr;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<sim::SimServer> m_server;
    std::unique_ptr<TfrmZavuruzoredaz> m_window;
};

} // namespace

void RenderNotes(Shots &shots)
{
    NoteStartup demo;
    TfrmZavuruzoredaz *w = demo.start(Established);
    if (w == nullptr) {
        shots.fail(QStringLiteral("the start-up for patient %1 did not finish").arg(Established));
        return;
    }
    const TfrmZavuruzoredazProbe probe{*w};
    w->resize(1280, 900);
    probe.find<QTabWidget>("pcMain")->setCurrentWidget(probe.find("tsExit"));
    probe.find<QRadioButton>("rbSoffice")->setChecked(true);
    probe.find<QPushButton>("btnIntakeNote")->click();
    QCoreApplication::processEvents();
    shots.save(w, QStringLiteral("note-101-intake"));
}
