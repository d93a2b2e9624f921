#pragma once
// The start-up of the real main window against a fresh demonstration server
// in this process: the store made per test (and adjustable before the server
// starts), the program's command line pointed at the server, message boxes
// answered from a script, and the calls the server saw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/IdleClock.h"
#include "broker/Trpcb.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "flowsheet/fAnticoagulator.h"
#include "signon_sim.h"
#include "sim/SimDb.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"
#include "support/ScriptedMessageBoxes.h"

// Failure messages show texts as text.
static inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The demo's patients and users by their numbers.
namespace demo {
inline constexpr int Established = 101;
inline constexpr int NewPatient = 102;
inline constexpr int InUse = 103;
inline constexpr int TempSave = 104;
inline constexpr int BadAddress = 105;
inline constexpr int TempAddress = 106;
inline constexpr int Discharged = 107;
inline constexpr int ReminderDue = 108;
inline constexpr int LongHistory = 109;
inline constexpr char PharmacistCodes[] = "PHARM1234;PHARM.5678";
inline constexpr char NurseCodes[] = "NURSE1234;NURSE.5678";
} // namespace demo

// The remote procedures start-up calls after the sign-on, in its order, for
// an existing patient.
inline const std::vector<std::string> ExistingPatientStartupCalls = {
    "BLIX PATIENT",   "BLIX1 PTCHECK", "WQWU HASKEY",  "BLIX PROVIDER", "BLIXSET GETCLINS", "BLIXSET GET",
    "BLIXSET INDICS", "BLIX HCT",      "BLIX INR",     "BLIX3 PTADR",   "BLIX3 PTFONE",     "BLIX1 ACDATA",
    "BLIX1 LOCK",     "BLIX1 FLOWTT",  "BLIX1 OUTINR", "BLIX1 PCGOAL",  "BLIX2 SHOWRATE"};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Tandeo"));
        m_dbPath = m_dir.filePath(QStringLiteral("demo.db")).toStdString();
        sim::DemoOptions options;
        options.path = m_dbPath;
        options.variant = variant();
        sim::CreateDemoDatabase(options);
    }

    void TearDown() override
    {
        m_window.reset();
        StopIdleWatch();
        SetIdleClock(nullptr);
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
        SetSignOnProcedure({});
        m_server.stop();
    }

    // The demo variant of the store; a suite overrides it.
    virtual std::string variant() const { return "standard"; }

    // Changes the store before the server starts (names, dates, flags).
    void sql(const std::string &statement, const std::vector<sim::DbValue> &values = {})
    {
        sim::Db db(m_dbPath, sim::Db::OpenMode::ExistingOnly);
        db.exec(statement, values);
    }
    std::optional<std::int64_t> sqlInt(const std::string &query, const std::vector<sim::DbValue> &values = {})
    {
        sim::Db db(m_dbPath, sim::Db::OpenMode::ExistingOnly);
        return db.queryInt(query, values);
    }

    // The store's file, for reading back what was filed.
    const std::string &dbPath() const { return m_dbPath; }

    std::string sqlText(const std::string &query, const std::vector<sim::DbValue> &values = {})
    {
        sim::Db db(m_dbPath, sim::Db::OpenMode::ExistingOnly);
        return db.queryText(query, values).value_or("NULL");
    }

    void startServer(bool identitySignOn = false) { m_server.start(m_dbPath, identitySignOn); }
    void stopServer() { m_server.stop(); }
    // Starts the stopped server again on the port it had (a server restart).
    void restartServer()
    {
        const int samePort = port();
        m_server.start(m_dbPath, false, samePort);
    }
    int port() const { return m_server.port(); }

    // The command line: the server, its port, then extra words (D=...).
    void arguments(const QStringList &extra)
    {
        QStringList words = {QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + QString::number(port())};
        words += extra;
        SetProgramArguments(words);
    }

    // Starts the server and runs the window's start-up for the patient,
    // signed on with the codes (the server then needs no sign-on window).
    TfrmZavuruzoredaz &startFor(int dfn, const char *codes = demo::PharmacistCodes)
    {
        if (!m_server.started())
            startServer();
        arguments({QStringLiteral("D=") + QString::number(dfn)});
        return run(codes);
    }

    // Runs the start-up with the command line already set.
    TfrmZavuruzoredaz &run(const char *codes = demo::PharmacistCodes)
    {
        if (codes != nullptr) {
            EnsureBroker();
            AppBroker->AccessVerifyPreset = codes;
        }
        m_window = std::make_unique<TfrmZavuruzoredaz>();
        m_window->FormCreate();
        return *m_window;
    }

    TfrmZavuruzoredaz &window() { return *m_window; }

    template <class T> T *child(const char *name)
    {
        T *found = m_window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::vector<std::string> log() const { return m_server.log(); }

    // The procedures the server was asked for, in order, without the
    // sign-on's and the context's own.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> names;
        for (const std::string &line : log()) {
            const std::size_t at = line.find("rpc=\"");
            if (at == std::string::npos)
                continue;
            const std::size_t end = line.find('"', at + 5);
            const std::string name = line.substr(at + 5, end - at - 5);
            if (name.rfind("ZES ", 0) == 0 || name.rfind("ZPQ ", 0) == 0)
                continue;
            names.push_back(name);
        }
        return names;
    }
    int callCount(const std::string &name) const
    {
        const auto all = calls();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }

    // The parameter lines ("literal\t...") of the last logged call of a
    // procedure, from the client's call log.
    std::vector<std::string> lastParams(const std::string &name) const
    {
        for (int i = CallLogCount() - 1; i >= 0; --i) {
            std::vector<std::string> record;
            GetCallLogEntry(record, i);
            if (record.empty() || record[0] != name)
                continue;
            std::vector<std::string> params;
            auto it = std::find(record.begin(), record.end(), std::string(CallRecordParamsLine));
            for (++it; it != record.end() && *it != " "; ++it)
                params.push_back(*it);
            return params;
        }
        return {};
    }

    // The record's lock holder in the store (0: none).
    std::int64_t lockHolder(int dfn)
    {
        return sqlInt("SELECT coalesce(lock_duz, 0) FROM ac_patients WHERE dfn = ?", {std::int64_t{dfn}}).value_or(-1);
    }

    ScriptedMessageBoxes boxes;

private:
    QTemporaryDir m_dir;
    std::string m_dbPath;
    LoggedSimServer m_server;
    std::unique_ptr<TfrmZavuruzoredaz> m_window;
};
