// The server's log: bytes escaped, and the file kept within its size.
#include "SimTestSupport.h"

#include "sim/SimLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>

using namespace simtest;

namespace {

std::string fileText(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
}

} // namespace

TEST(SimLog, BytesOutsidePlainTextAreEscaped)
{
    struct Case {
        std::string text, written;
    };
    for (const Case &c : std::vector<Case>{
             {"BLIX PATIENT", "BLIX PATIENT"},
             {"A\x01"
              "B\tC\r\nD",
              "A\\x01B\\x09C\\x0d\\x0aD"},
             {"\x7f\x80\xe9\xff", "\\x7f\\x80\\xe9\\xff"},
             {"C:\\x41", "C:\\x5cx41"},
             {std::string("a\0b", 3), "a\\x00b"},
             {" ~", " ~"},
         })
        EXPECT_EQ(sim::EscapedLogText(c.text), c.written) << c.written;
}

TEST(SimLog, ARequestWithHighBytesIsLoggedEscaped)
{
    ServerFixture server;
    RawClient c(server.port());
    c.connectSingle();
    EXPECT_NE(c.call("BLIX \xe9T\xc9\x80\x07").security, "");
    bool found = false;
    for (const std::string &line : server.logLines()) {
        found = found || line.find("user=- rpc=\"BLIX \\xe9T\\xc9\\x80\\x07\" params=0 refused") != std::string::npos;
        for (const char ch : line)
            EXPECT_TRUE(ch >= 32 && ch <= 126) << line;
    }
    EXPECT_TRUE(found);
}

TEST(SimLog, TheFileIsRotatedBeforeItGrowsPastItsSize)
{
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("sim.log").toStdString();
    {
        sim::RotatingLogFile log(path, 100);
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(log.write("line " + std::to_string(i) + std::string(23, '.'))); // 30 bytes with the break
    }
    // Three lines fill a file of 100 bytes; the fourth begins a new one.
    EXPECT_EQ(fileText(path), "line 9" + std::string(23, '.') + "\n");
    EXPECT_EQ(fileText(path + ".1"), "line 6" + std::string(23, '.') + "\nline 7" + std::string(23, '.') + "\nline 8" +
                                         std::string(23, '.') + "\n");
    {
        // Opened again, it goes on from the size it has; a line longer than
        // a whole file is cut.
        sim::RotatingLogFile log(path, 100);
        ASSERT_TRUE(log.write(std::string(150, 'x')));
    }
    EXPECT_EQ(fileText(path), std::string(99, 'x') + "\n");
    EXPECT_EQ(fileText(path + ".1"), "line 9" + std::string(23, '.') + "\n");
}

TEST(SimLog, TheServerWritesItsLogFileWithinItsSize)
{
    QTemporaryDir dir;
    static std::string path;
    path = QDir(dir.path()).filePath("server.log").toStdString();
    {
        ServerFixture server("standard", [](sim::ServerConfig &c) {
            c.log = nullptr;
            c.logPath = path;
            c.logMaxBytes = 4096;
        });
        RawClient c(server.port());
        c.connectSingle();
        for (int i = 0; i < 200; ++i) // about three files' worth
            c.lines("ZPQ IM HERE");
        c.call("BLIX LAST \xff");
        c.farewell();
        EXPECT_TRUE(c.waitClosed());
    }
    const std::string current = fileText(path);
    const std::string older = fileText(path + ".1");
    EXPECT_LE(current.size(), 4096u);
    EXPECT_LE(older.size(), 4096u);
    EXPECT_GT(older.size(), 4000u);
    EXPECT_NE(current.find("rpc=\"BLIX LAST \\xff\" params=0 refused"), std::string::npos) << current;
    EXPECT_EQ(older.find("listening on"), std::string::npos); // the first lines are gone

    DemoStore store;
    sim::ServerConfig unwritable = TestConfig(store.path());
    unwritable.logPath = dir.path().toStdString() + "/no/such/folder/sim.log";
    sim::SimServer refused(unwritable);
    try {
        refused.start();
        ADD_FAILURE() << "started";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "log file " + unwritable.logPath + ": No such file or directory");
    }
}
