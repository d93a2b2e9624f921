#pragma once
// A fresh demonstration server in this process for each test, with its log
// kept, and the program's command line pointed at it.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"

inline constexpr char SignonContextName[] = "BLIX ANTICOAGULATION CONTEXT";

// A demonstration server in this process, on a port the system chooses, over
// a store already made; every line it logs is kept, also across restarts.
class LoggedSimServer {
public:
    LoggedSimServer() = default;
    LoggedSimServer(const LoggedSimServer &) = delete; // the log callback holds this
    LoggedSimServer &operator=(const LoggedSimServer &) = delete;
    ~LoggedSimServer() { stop(); }

    // Stops a server still running, then serves the store at dbPath on port
    // (0: one the system chooses).
    void start(const std::string &dbPath, bool identitySignOn = false, int port = 0)
    {
        stop();
        sim::ServerConfig config;
        config.dbPath = dbPath;
        config.port = port;
        config.identitySignOn = identitySignOn;
        config.log = [this](std::string_view line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.emplace_back(line);
        };
        m_server = std::make_unique<sim::SimServer>(config);
        m_server->start();
    }
    void stop()
    {
        if (m_server)
            m_server->stop();
    }
    bool started() const { return m_server != nullptr; }
    int port() const { return m_server->port(); }

    std::vector<std::string> log() const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
    }

private:
    std::unique_ptr<sim::SimServer> m_server;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

class SignonSimTest : public ::testing::Test {
protected:
    void SetUp() override { startSim(false); }
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetSignOnProcedure({});
        SetBrokerTunnelFactory({});
        m_server.stop();
    }

    void startSim(bool identitySignOn)
    {
        m_server.stop();
        FreeAppBroker();
        m_dbPath = m_dir.filePath(QStringLiteral("sim-%1.db").arg(++m_generation)).toStdString();
        sim::DemoOptions options;
        options.path = m_dbPath;
        sim::CreateDemoDatabase(options);
        m_server.start(m_dbPath, identitySignOn);
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(m_server.port())});
    }

    int port() const { return m_server.port(); }
    const std::string &dbPath() const { return m_dbPath; }

    std::vector<std::string> log() const { return m_server.log(); }
    // The log lines of calls to a procedure.
    std::vector<std::string> callsTo(const std::string &procedure) const
    {
        std::vector<std::string> found;
        for (const auto &line : log())
            if (line.find("rpc=\"" + procedure + "\"") != std::string::npos)
                found.push_back(line);
        return found;
    }
    // Position of the first log line at or after from that contains text.
    std::size_t logIndexOf(const std::string &text, std::size_t from = 0) const
    {
        const auto lines = log();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return i;
        return std::string::npos;
    }

private:
    QTemporaryDir m_dir;
    int m_generation = 0;
    std::string m_dbPath;
    LoggedSimServer m_server;
};
