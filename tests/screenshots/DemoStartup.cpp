// The main window started for one patient against a fresh demonstration store.
#include "DemoStartup.h"

#include <string>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/IdleClock.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "flowsheet/fAnticoagulator.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"

DemoStartup::DemoStartup()
{
    sim::DemoOptions options;
    m_dbPath = options.path = m_dir.filePath(QStringLiteral("demo.db")).toStdString();
    options.variant = "standard";
    sim::CreateDemoDatabase(options);
}

DemoStartup::~DemoStartup()
{
    m_window.reset();
    StopIdleWatch();
    SetIdleClock(nullptr);
    FreeAppBroker();
    ClearProgramArguments();
    SetTerminateApplication({});
    SetSignOnProcedure({});
    if (m_server)
        m_server->stop();
}

void DemoStartup::sql(const std::string &statement, const std::vector<sim::DbValue> &values)
{
    sim::Db db(m_dbPath, sim::Db::OpenMode::ExistingOnly);
    db.exec(statement, values);
}

TfrmZavuruzoredaz *DemoStartup::start(int dfn)
{
    if (!m_server) {
        sim::ServerConfig config;
        config.dbPath = m_dbPath;
        config.port = 0;
        config.log = [](std::string_view) {};
        m_server = std::make_unique<sim::SimServer>(config);
        m_server->start();
    }
    SetProgramArguments({QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + QString::number(m_server->port()),
                         QStringLiteral("D=") + QString::number(dfn)});
    EnsureBroker();
    AppBroker->AccessVerifyPreset = DemoPharmacistCodes;
    m_window = std::make_unique<TfrmZavuruzoredaz>();
    m_window->FormCreate();
    return m_window->loadStage() == 99 ? m_window.get() : nullptr;
}

int DemoStartup::stage() const
{
    return m_window ? m_window->loadStage() : 0;
}
