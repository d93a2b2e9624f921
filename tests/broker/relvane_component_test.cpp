// The broker component without a server: creation and its settings,
// properties, result lines, parameter naming, the debug window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <stdexcept>

#include "broker/Trpcb.h"
#include "broker/windows/fDebugInfo.h"
#include "common/SettingsStore.h"

namespace {

const char *const BrokerValues[] = {"ClearParameters", "ClearResults", "Server", "ListenerPort"};

class RelvaneCreation : public ::testing::Test {
protected:
    SettingsStore key{SettingsStore::Root::LocalMachine, BrokerSettingsKey};

    void SetUp() override
    {
        for (const char *name : BrokerValues)
            key.deleteValue(name);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(RelvaneCreation, MissingSettingsGetTheirDefaultsWrittenBack)
{
    key.writeString("Server", ""); // empty counts as missing
    TRelvane broker;
    EXPECT_TRUE(broker.ClearParameters());
    EXPECT_TRUE(broker.ClearResults());
    EXPECT_EQ(broker.Server(), "BROKERSERVER");
    EXPECT_EQ(broker.ListenerPort, 9200);
    EXPECT_EQ(key.readString("ClearParameters"), "1");
    EXPECT_EQ(key.readString("ClearResults"), "1");
    EXPECT_EQ(key.readString("Server"), "BROKERSERVER");
    EXPECT_EQ(key.readString("ListenerPort"), "9200");
}

TEST_F(RelvaneCreation, StoredSettingsAreRead)
{
    key.writeString("ClearParameters", "0");
    key.writeString("ClearResults", "0");
    key.writeString("Server", "records.example");
    key.writeString("ListenerPort", "9300");
    TRelvane broker;
    EXPECT_FALSE(broker.ClearParameters());
    EXPECT_FALSE(broker.ClearResults());
    EXPECT_EQ(broker.Server(), "records.example");
    EXPECT_EQ(broker.ListenerPort, 9300);
    EXPECT_EQ(key.readString("Server"), "records.example");

    key.writeString("ListenerPort", "ninety");
    EXPECT_EQ(TRelvane().ListenerPort, 9200);
}

TEST_F(RelvaneCreation, DefaultsOfTheComponent)
{
    TRelvane broker;
    EXPECT_EQ(broker.LibraryVersion, "ZPQ*1.1*50");
    EXPECT_FALSE(broker.DebugMode);
    EXPECT_EQ(broker.RpcVersion, "0");
    EXPECT_EQ(broker.TimeLimit(), 30);
    EXPECT_TRUE(broker.KernelLogIn());
    EXPECT_EQ(broker.ShowErrorMsgs, semRaise);
    EXPECT_TRUE(broker.IsBackwardCompatibleConnection);
    EXPECT_FALSE(broker.OldConnectionOnly);
    EXPECT_EQ(broker.UseSecureConnection, secureNone);
    EXPECT_FALSE(broker.Connected());
    EXPECT_EQ(broker.Socket(), 0);
    ASSERT_NE(broker.KeepAliveTimer(), nullptr);
    EXPECT_FALSE(broker.KeepAliveTimer()->isActive());
    EXPECT_EQ(broker.KeepAliveTimer()->interval(), 81000);
}

TEST(RelvaneProperties, TimeLimitIsAtLeastThirtySeconds)
{
    const std::pair<int, int> cases[] = {{10, 30}, {300, 300}, {31, 31}, {0, 30}, {-5, 30}};
    for (const auto &[set, stored] : cases) {
        TRelvane broker;
        broker.SetTimeLimit(set);
        EXPECT_EQ(broker.TimeLimit(), stored) << "set " << set;
    }
}

TEST(RelvaneProperties, SettingTheClearFlagsEmptiesParamAndResults)
{
    TRelvane broker;
    broker.setClearParameters(false);
    broker.setClearResults(false);
    broker.Param[0].Value = "kept";
    broker.Results = {"kept"};
    broker.setClearParameters(false);
    broker.setClearResults(false);
    EXPECT_EQ(broker.Param.Count(), 1);
    EXPECT_EQ(broker.Results.size(), 1u);
    broker.setClearParameters(true);
    broker.setClearResults(true);
    EXPECT_EQ(broker.Param.Count(), 0);
    EXPECT_TRUE(broker.Results.empty());
}

TEST(RelvaneProperties, ParamGrowsToTheIndexUsed)
{
    TRelvane broker;
    broker.Param[3].Value = "x";
    EXPECT_EQ(broker.Param.Count(), 4);
    EXPECT_EQ(broker.Param.At(0), nullptr);
}

TEST(RelvaneProperties, UndefinedSubscriptNamesTheBrokerAndTheParameter)
{
    struct Case {
        QString brokerName;
        const char *message;
    };
    const Case cases[] = {
        {"AppRelvane1", "AppRelvane1.Param[2].Mult[9]\r\nis undefined"},
        {"", "TRelvane_instance.Param[2].Mult[9]\r\nis undefined"},
    };
    for (const Case &c : cases) {
        TRelvane broker;
        broker.setObjectName(c.brokerName);
        broker.Param[2].Kind = ParamKind::List;
        broker.Param[2].Mult["1"] = "a";
        broker.Param[2].Mult["2"] = "b";
        try {
            const std::string value = broker.Param[2].Mult["9"];
            FAIL() << "read " << value;
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(RelvaneResults, LinesSplitAtCrLfOrCrLf)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\rtwo\nthree", {"one", "two", "three"}},
        {"one\r\n", {"one"}},
        {"one\n\n", {"one", ""}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"^piece^\r\n\r\nlast", {"^piece^", "", "last"}},
    };
    for (const auto &[data, lines] : cases)
        EXPECT_EQ(SplitResultLines(data), lines) << "data '" << data << "'";
}

TEST(RelvaneResults, SplittingALongResultIsLinear)
{
    std::string data;
    for (int i = 0; i < 200000; ++i)
        data += "123456789^abc\r\n";
    const auto lines = SplitResultLines(data);
    ASSERT_EQ(lines.size(), 200000u);
    EXPECT_EQ(lines.back(), "123456789^abc");
}

TEST(RelvaneDebugInfo, WindowShowsTheTextAndClosesWithOk)
{
    TfrmDebugInfo window("Start M job D EN^ZPQTCP\r\nAddr = 10.1.2.3\r\nPort = 4567");
    EXPECT_EQ(window.windowTitle(), "Relvane Debug Info");
    auto *label = window.findChild<QLabel *>("lblDebugInfo");
    auto *ok = window.findChild<QPushButton *>("btnOK");
    ASSERT_TRUE(label && ok);
    EXPECT_EQ(label->text(), "Start M job D EN^ZPQTCP\nAddr = 10.1.2.3\nPort = 4567");
    EXPECT_EQ(ok->text(), "&OK");
    QSignalSpy accepted(&window, &QDialog::accepted);
    window.show();
    ok->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
