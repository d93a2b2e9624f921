// Broken, stalled and many clients; store errors at start; the program.
#include "SimTestSupport.h"

#include "sim/SimDb.h"
#include "sim/SimServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace simtest;
using namespace std::string_literals;

TEST(SimRobustness, AMalformedRequestLeavesOtherClientsIntact)
{
    ServerFixture server;
    RawClient good(server.port());
    good.connectSingle();
    SignOnWithContext(good, "PHARM1234", "PHARM.5678");

    // Broken in its structure: "U411", and the same connection goes on.
    RawClient broken(server.port());
    broken.connectSingle();
    broken.sendRaw("[ZPQ]11302\x01"s
                   "0\x0bZPQ IM HERE59999\x04"s);
    auto r = broken.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, "U411");
    EXPECT_EQ(broken.lines("ZPQ IM HERE"), std::vector<std::string>{"1"});

    // Not the protocol at all: "U411", then the connection is closed.
    RawClient garbage(server.port());
    garbage.sendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    r = garbage.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, "U411");
    EXPECT_TRUE(garbage.waitClosed());

    // A client that stops half-way holds nobody up.
    RawClient stalled(server.port());
    stalled.connectSingle();
    stalled.sendRaw(SingleCall("BLIX PATIENT", {TestParam::lit("101")}).substr(0, 20));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(P(good.lines("BLIX PATIENT", {TestParam::lit("101")}).at(0), 1), "101");
    EXPECT_EQ(good.lines("ZPQ IM HERE"), std::vector<std::string>{"1"});
}

TEST(SimRobustness, AnIncompleteRequestIsAnsweredUnreadableInTime)
{
    ServerFixture server("standard",
                         [](sim::ServerConfig &c) { c.partialRequestLimit = std::chrono::milliseconds(200); });
    RawClient c(server.port());
    c.connectSingle();
    c.sendRaw(SingleCall("ZPQ IM HERE", {}).substr(0, 12));
    const auto r = c.read(5000);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, "U411");
    // The client resends the whole request, which is read afresh.
    EXPECT_EQ(c.lines("ZPQ IM HERE"), std::vector<std::string>{"1"});
}

TEST(SimRobustness, AnOversizedRequestClosesThatConnection)
{
    ServerFixture server("standard", [](sim::ServerConfig &c) { c.maxRequestBytes = 64 * 1024; });
    RawClient big(server.port());
    big.connectSingle();
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 200; ++i)
        entries.emplace_back(std::to_string(i), std::string(500, 'x'));
    big.sendRaw(SingleCall("BLIX1 COMPTEST", {TestParam::list(entries)}));
    const auto r = big.read();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, "U411");
    EXPECT_TRUE(big.waitClosed());
    RawClient other(server.port());
    EXPECT_EQ(other.connectSingle(), "accept");
}

TEST(SimRobustness, RequestsSplitIntoSingleBytesAndRunTogether)
{
    ServerFixture server;
    RawClient c(server.port());
    for (char b : SingleConnect("127.0.0.1", "ws"))
        c.sendRaw(std::string(1, b));
    ASSERT_EQ(c.read()->data, "accept");
    // Two requests in one send get two answers, in order.
    c.sendRaw(SingleCall("ZPQ IM HERE", {}) + SingleCall("ZPQ GET BROKER INFO", {}));
    EXPECT_EQ(c.read()->data, "1");
    EXPECT_EQ(c.read()->data, "180");
}

TEST(SimRobustness, ServesManyClientsAtOnce)
{
    ServerFixture server;
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            RawClient c(server.port());
            if (t % 2)
                c.connectCallback();
            else
                c.connectSingle();
            SignOnWithContext(c, t % 3 ? "PHARM1234" : "NURSE1234", t % 3 ? "PHARM.5678" : "NURSE.5678");
            for (int i = 0; i < 10; ++i)
                if (c.call("BLIX1 PCGOAL", {TestParam::lit("109"), TestParam::lit("1")}).security.empty())
                    ++answered;
            c.farewell();
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(answered, 80);
}

TEST(SimRobustness, StopEndsOpenConnections)
{
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    const auto start = std::chrono::steady_clock::now();
    server.server().stop();
    EXPECT_TRUE(c.waitClosed(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(SimStore, RefusesToStartWithoutAUsableStore)
{
    QTemporaryDir dir;
    auto startError = [](const std::string &path) {
        sim::SimServer server(TestConfig(path));
        try {
            server.start();
        } catch (const std::exception &e) {
            return std::string(e.what());
        }
        return std::string("(started)");
    };
    const std::string missing = (dir.path() + "/missing.db").toStdString();
    EXPECT_EQ(startError(missing), "database " + missing + " does not exist");

    DemoStore store;
    {
        sim::Db db(store.path(), sim::Db::OpenMode::ExistingOnly);
        db.exec("UPDATE meta SET value = '99' WHERE key = 'schema_version'");
    }
    EXPECT_EQ(startError(store.path()), "database " + store.path() + " has schema version 99; this server needs 1");

    const std::string empty = (dir.path() + "/empty.db").toStdString();
    {
        sim::Db db(empty, sim::Db::OpenMode::CreateNew);
    }
    EXPECT_EQ(startError(empty), "database " + empty + " is not a tandeo-sim database");

    const std::string text = (dir.path() + "/notes.txt").toStdString();
    QFile f(QString::fromStdString(text));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_NE(startError(text).find("database " + text + " cannot be used"), std::string::npos);
}

#ifdef TANDEO_SIM_PATH
TEST(SimProgram, DemoCommandAndServerOnAFreePort)
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/demo.db";
    QProcess demo;
    demo.start(QStringLiteral(TANDEO_SIM_PATH), {"--create-demo", db, "--today", "2024-05-01"});
    ASSERT_TRUE(demo.waitForFinished(20000));
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const std::string out = demo.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("201  CARTER,JANE E    PHARM1234;PHARM.5678"), std::string::npos) << out;
    EXPECT_NE(out.find("101  ANDERSON,MARGARET ROSE"), std::string::npos) << out;
    // Once made, it is not overwritten without --force.
    QProcess again;
    again.start(QStringLiteral(TANDEO_SIM_PATH), {"--create-demo", db});
    ASSERT_TRUE(again.waitForFinished(20000));
    EXPECT_EQ(again.exitCode(), 1);
    EXPECT_NE(again.readAllStandardError().indexOf("already exists (use --force to replace it)"), -1);
    // The store holds hashes only.
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.indexOf("PHARM.5678"), -1);
    EXPECT_EQ(bytes.indexOf("PHARM1234"), -1);

    QProcess server;
    server.start(QStringLiteral(TANDEO_SIM_PATH), {"--db", db, "--port", "0", "--today", "2024-05-01"});
    ASSERT_TRUE(server.waitForStarted());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.canReadLine() && std::chrono::steady_clock::now() < deadline)
        server.waitForReadyRead(100);
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    {
        RawClient c(port);
        EXPECT_EQ(c.connectSingle(), "accept");
        SignOnWithContext(c, "PHARM1234", "PHARM.5678");
        EXPECT_EQ(c.lines("BLIX PROVIDER"), std::vector<std::string>{"201^CARTER,JANE E^JEC"});
        c.farewell();
    }
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    const QByteArray log = server.readAllStandardError();
    EXPECT_NE(log.indexOf("rpc=\"BLIX PROVIDER\" params=0"), -1) << log.toStdString();
    EXPECT_EQ(log.indexOf("PHARM"), -1);

    QProcess bad;
    bad.start(QStringLiteral(TANDEO_SIM_PATH), {"--db", dir.path() + "/none.db", "--port", "0"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 1);
    EXPECT_NE(bad.readAllStandardError().indexOf("none.db does not exist"), -1);
}
#endif
