// Dates and the command line of the stand-in server.
#include "sim/SimDates.h"
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

using sim::CommandLine;

TEST(SimDates, ServerDateTimeForm)
{
    struct Case {
        QDateTime when;
        const char *text;
    };
    for (const Case &c : std::vector<Case>{{QDateTime(QDate(2024, 1, 15), QTime(0, 0)), "3240115"},
                                           {QDateTime(QDate(2024, 1, 15), QTime(9, 30)), "3240115.093"},
                                           {QDateTime(QDate(2024, 5, 1), QTime(13, 0)), "3240501.13"},
                                           {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "2991231.235959"},
                                           {QDateTime(QDate(2000, 2, 29), QTime(0, 0, 1)), "3000229.000001"}}) {
        EXPECT_EQ(sim::ServerDateTime(c.when), c.text);
        EXPECT_EQ(sim::ParseServerDateTime(c.text), c.when) << c.text;
    }
    for (const char *bad : {"", "324011", "3241315", "3240115.", "3240115.2500", "3240115x093", "abcdefg"})
        EXPECT_FALSE(sim::ParseServerDateTime(bad).has_value()) << bad;
}

TEST(SimDates, ShortDatesReadTwoDigitYearsAroundToday)
{
    sim::DateSettings s;
    s.fixedToday = QDate(2024, 5, 1);
    struct Case {
        const char *text;
        QDate date;
    };
    for (const Case &c : std::vector<Case>{{"05/01/24", QDate(2024, 5, 1)},
                                           {"12/31/73", QDate(2073, 12, 31)},
                                           {"01/01/74", QDate(1974, 1, 1)},
                                           {"03/12/48", QDate(2048, 3, 12)},
                                           {"06/15/99", QDate(1999, 6, 15)},
                                           {"02/29/00", QDate(2000, 2, 29)},
                                           {"3/5/15", QDate(2015, 3, 5)},
                                           {"05/01/24@10:30", QDate(2024, 5, 1)},
                                           {"05/01/24 10:30", QDate(2024, 5, 1)}})
        EXPECT_EQ(sim::ParseShortDate(c.text, s), c.date) << c.text;
    for (const char *bad : {"", "13/01/24", "Indefinite", "pending", "02/30/24"})
        EXPECT_FALSE(sim::ParseShortDate(bad, s).has_value()) << bad;
    EXPECT_EQ(sim::ShortDate(QDate(2024, 5, 1), s), "05/01/24");
    s.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    EXPECT_EQ(sim::ShortDate(QDate(2024, 5, 1), s), "01.05.2024");
    EXPECT_EQ(sim::ParseShortDate("01.05.1924", s), QDate(1924, 5, 1));
}

TEST(SimDates, StoredDatesAndWords)
{
    sim::DateSettings s;
    s.fixedToday = QDate(2024, 5, 1);
    EXPECT_EQ(sim::StoreDateOrText("05/02/22", s), "2022-05-02");
    EXPECT_EQ(sim::StoreDateOrText("pending", s), "pending");
    EXPECT_EQ(sim::RenderDateOrText("2022-05-02", s), "05/02/22");
    EXPECT_EQ(sim::RenderDateOrText("Indefinite", s), "Indefinite");
    EXPECT_EQ(sim::DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(sim::DayNumber(QDate(2024, 5, 1)), 45413);
}

TEST(SimOptions, ReadsTheCommandLine)
{
    CommandLine serve = sim::ParseCommandLine({"--db", "x.db", "--port=0", "--listen", "0.0.0.0", "--today",
                                               "2024-05-01", "--short-date-format", "dd/MM/yy", "--identity-signon",
                                               "--callback-only", "--broker-timeout", "20"});
    ASSERT_EQ(serve.mode, CommandLine::Mode::Serve) << serve.error;
    EXPECT_EQ(serve.server.dbPath, "x.db");
    EXPECT_EQ(serve.server.port, 0);
    EXPECT_EQ(serve.server.listenAddress, "0.0.0.0");
    EXPECT_EQ(serve.server.dates.fixedToday, QDate(2024, 5, 1));
    EXPECT_EQ(serve.server.dates.shortDateFormat, QStringLiteral("dd/MM/yy"));
    EXPECT_TRUE(serve.server.identitySignOn);
    EXPECT_TRUE(serve.server.callbackOnly);
    EXPECT_EQ(serve.server.brokerTimeoutSeconds, 20);

    const CommandLine limits =
        sim::ParseCommandLine({"--db", "x.db", "--idle-margin", "0", "--signon-window=120", "--max-connections", "200",
                               "--max-per-address", "64", "--log", "sim.log", "--log-max-bytes", "65536"});
    ASSERT_EQ(limits.mode, CommandLine::Mode::Serve) << limits.error;
    EXPECT_EQ(limits.server.idleMargin, std::chrono::seconds(0));
    EXPECT_EQ(limits.server.signOnWindow, std::chrono::seconds(120));
    EXPECT_EQ(limits.server.maxConnections, 200);
    EXPECT_EQ(limits.server.maxConnectionsPerAddress, 64);
    EXPECT_EQ(limits.server.logPath, "sim.log");
    EXPECT_EQ(limits.server.logMaxBytes, 65536u);

    const CommandLine defaults = sim::ParseCommandLine({"--db", "x.db"});
    EXPECT_EQ(defaults.server.port, 9200);
    EXPECT_EQ(defaults.server.listenAddress, "127.0.0.1");
    EXPECT_FALSE(defaults.server.dates.fixedToday.has_value());
    EXPECT_FALSE(defaults.server.identitySignOn);
    EXPECT_EQ(defaults.server.idleMargin, std::chrono::seconds(60));
    EXPECT_EQ(defaults.server.signOnWindow, std::chrono::minutes(15));
    EXPECT_EQ(defaults.server.maxConnections, 64);
    EXPECT_EQ(defaults.server.maxConnectionsPerAddress, 16);
    EXPECT_EQ(defaults.server.logPath, "");

    const CommandLine demo = sim::ParseCommandLine({"--create-demo", "d.db", "--variant", "no-clinics", "--force"});
    ASSERT_EQ(demo.mode, CommandLine::Mode::CreateDemo);
    EXPECT_EQ(demo.demo.path, "d.db");
    EXPECT_EQ(demo.demo.variant, "no-clinics");
    EXPECT_TRUE(demo.demo.replace);
    EXPECT_EQ(sim::ParseCommandLine({"--help"}).mode, CommandLine::Mode::Help);
}

TEST(SimOptions, RefusesBadCommandLinesWithAReason)
{
    struct Case {
        std::vector<std::string> args;
        const char *error;
    };
    for (const Case &c : std::vector<Case>{
             {{}, "give --db PATH or --create-demo PATH"},
             {{"--db", "a", "--create-demo", "b"}, "give either --db or --create-demo, not both"},
             {{"--db"}, "--db needs a path"},
             {{"--db", "a", "--port", "70000"}, "--port needs a number from 0 to 65535"},
             {{"--db", "a", "--port", "-1"}, "--port needs a number from 0 to 65535"},
             {{"--db", "a", "--today", "2024-13-01"}, "--today needs a date YYYY-MM-DD, not \"2024-13-01\""},
             {{"--db", "a", "--short-date-format", "HH:mm"},
              "--short-date-format \"HH:mm\" does not give day, month and year"},
             {{"--db", "a", "--signon-window", "0"}, "--signon-window needs a number of seconds"},
             {{"--db", "a", "--idle-margin", "-5"}, "--idle-margin needs a number of seconds"},
             {{"--db", "a", "--max-per-address", "0"}, "--max-per-address needs a number from 1 to 10000"},
             {{"--db", "a", "--max-connections"}, "--max-connections needs a number from 1 to 10000"},
             {{"--db", "a", "--log="}, "--log needs a file"},
             {{"--db", "a", "--log-max-bytes", "100"}, "--log-max-bytes needs a number from 4096 to 999999999"},
             {{"--db", "a", "--verbose"}, "unknown option \"--verbose\""},
             {{"--db", "a", "--force=yes"}, "unknown option \"--force=yes\""}}) {
        const CommandLine cl = sim::ParseCommandLine(c.args);
        EXPECT_EQ(cl.mode, CommandLine::Mode::Error);
        EXPECT_EQ(cl.error, c.error);
    }
}
