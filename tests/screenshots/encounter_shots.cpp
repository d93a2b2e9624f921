// The pictures of the encounter: the Service Connection window for the demonstration patient to whom every
// visit-related question applies, as it opens and after the clinician answered SC Yes, served by a stand-in server in
// this process.
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "Shots.h"
#include "broker/CommandLine.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "encounter/fDovra.h"
#include "encounter/mVisitRelated.h"
#include "sim/SimDates.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"

#include <QCheckBox>

namespace {

// The demonstration patient with every question, and the pharmacist's codes.
constexpr char EveryQuestionPatient[] = "108";
constexpr char PharmacistCodes[] = "PHARM1234;PHARM.5678";

} // namespace

void RenderServiceConnection(Shots &shots)
{
    QTemporaryDir dir;
    const std::string dbPath = dir.filePath(QStringLiteral("demo.db")).toStdString();
    sim::DemoOptions options;
    options.path = dbPath;
    sim::CreateDemoDatabase(options);
    sim::ServerConfig config;
    config.dbPath = dbPath;
    config.port = 0;
    config.log = [](std::string_view) {};
    sim::SimServer server(config);
    server.start();

    SetProgramArguments({QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + QString::number(server.port())});
    EnsureBroker();
    AppBroker->AccessVerifyPreset = PharmacistCodes;
    if (!ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT")) {
        shots.fail(QStringLiteral("the Service Connection window: no sign-on to the stand-in server"));
    } else {
        TfrmDovra dialog;
        dialog.PrepareVisit(EveryQuestionPatient,
                            QString::fromStdString(sim::ServerDateTime(QDateTime::currentDateTime())),
                            QStringLiteral("101"));
        shots.save(&dialog, "service-connection-every-question");
        dialog.fraVisitRelated()->box({TDovraQuestion::SC, TVisitBoxSide::Yes})->click();
        shots.save(&dialog, "service-connection-sc-yes");
        for (int i = 0; i < DovraQuestionCount; ++i)
            CreateDovraData().SetAnswer(TDovraQuestion(i), TDovraData::Unanswered);
    }
    FreeAppBroker();
    ClearProgramArguments();
    server.stop();
}
