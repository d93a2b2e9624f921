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
#include <vector>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "sim/SimDemo.h"
#include "sim/SimServer.h"

inline constexpr char SignonContextName[] = "BLIX ANTICOAGULATION CONTEXT";

class SignonSimTest : public ::testing::Test
{
protected:
    void SetUp() override { startSim(false); }
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetSignOnProcedure({});
        SetBrokerTunnelFactory({});
        if (m_server)
            m_server->stop();
    }

    void startSim(bool identitySignOn)
    {
        if (m_server)
            m_server->stop();
        FreeAppBroker();
        m_dbPath = m_dir.filePath(QStringLiteral("sim-%1.db").arg(++m_generation)).toStdString();
        sim::DemoOptions options;
        options.path = m_dbPath;
        sim::CreateDemoDatabase(options);
        sim::ServerConfig config;
        config.dbPath = m_dbPath;
        config.port = 0;
        config.identitySignOn = identitySignOn;
        config.log = [this](std::string_view line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.emplace_back(line);
        };
        m_server = std::make_unique<sim::SimServer>(config);
        m_server->start();
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(m_server->port())});
    }

    int port() const { return m_server->port(); }
    const std::string &dbPath() const { return m_dbPath; }

    std::vector<std::string> log() const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
    }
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
    std::unique_ptr<sim::SimServer> m_server;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
};
