// The call helpers against the demonstration server: typed values as the
// server reads them, contexts, the call log and its viewer.
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "broker/Trpcb.h"
#include "broker/windows/fBroker.h"
#include "signon_sim.h"
#include "support/ModalDriver.h"

namespace {
// Signs the pharmacist (who holds the key ZEPROGMODE) on without a window.
class CallHelpersSimTest : public SignonSimTest {
protected:
    void SetUp() override
    {
        SignonSimTest::SetUp();
        SetCallLogLimit(100);
        EnsureBroker();
        AppBroker->AccessVerifyPreset = "PHARM1234;PHARM.5678";
        ASSERT_TRUE(ConnectAndSignOn(SignonContextName));
    }
    void TearDown() override
    {
        SetCallLogLimit(100);
        SignonSimTest::TearDown();
    }
    std::vector<std::string> lastRecord()
    {
        std::vector<std::string> record;
        GetCallLogEntry(record, CallLogCount() - 1);
        return record;
    }
};
} // namespace

TEST_F(CallHelpersSimTest, BooleanAndNumbersAreSentAsTheirTexts)
{
    EXPECT_EQ(CallRpcLine("WQWU HASKEY", {true, 2.5, 1e-14}), "0");
    const auto calls = callsTo("WQWU HASKEY");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("params=3"), std::string::npos);
    const auto record = lastRecord();
    ASSERT_GE(record.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(record.begin() + 3, record.begin() + 6),
              (std::vector<std::string>{"literal\t1", "literal\t2.5", "literal\t0"}));
}

TEST_F(CallHelpersSimTest, TextStartingWithByteOneArrivesAsReferenceWithoutIt)
{
    EXPECT_EQ(CallRpcLine("WQWU HASKEY", {std::string("\x01"
                                                      "ZEPROGMODE")}),
              "1");
    EXPECT_EQ(lastRecord().at(3), "reference\tZEPROGMODE");
}

TEST_F(CallHelpersSimTest, NullPointerDropsTheValuesBeforeIt)
{
    EXPECT_EQ(CallRpcLine("WQWU HASKEY", {std::string("WQELSE"), 3, nullptr, std::string("ZEPROGMODE")}), "1");
    const auto calls = callsTo("WQWU HASKEY");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("params=1"), std::string::npos);
}

TEST_F(CallHelpersSimTest, RefusedSecondContextIsReopenedBeforeTheNextCall)
{
    const std::size_t start = log().size();
    EXPECT_FALSE(OpenAppContext("ZZ OTHER CONTEXT"));
    EXPECT_EQ(CallRpcLine("WQWU HASKEY", {std::string("ZEPROGMODE")}), "1");
    const std::size_t refused = logIndexOf("rpc=\"ZPQ CREATE CONTEXT\" params=1 refused", start);
    ASSERT_NE(refused, std::string::npos);
    const std::size_t reopened = logIndexOf("rpc=\"ZPQ CREATE CONTEXT\"", refused + 1);
    const std::size_t call = logIndexOf("rpc=\"WQWU HASKEY\"", start);
    ASSERT_NE(reopened, std::string::npos);
    EXPECT_LT(reopened, call);
    EXPECT_EQ(ActiveContextName, SignonContextName);
}

TEST_F(CallHelpersSimTest, LogLimitTwoKeepsTheLastTwoCallsForTheViewer)
{
    SetCallLogLimit(2);
    CallRpc("WQWU HASKEY", {std::string("A")});
    CallRpc("WQWU HASKEY", {std::string("B")});
    CallRpc("WQWU HASKEY", {std::string("ZEPROGMODE")});
    ASSERT_EQ(CallLogCount(), 2);
    TfrmBroker viewer;
    EXPECT_EQ(viewer.lblCallID()->text(), "Last Call Minus: 0");
    EXPECT_TRUE(viewer.memData()->toPlainText().contains("literal\tZEPROGMODE"));
    EXPECT_TRUE(viewer.memData()->toPlainText().endsWith(
        "Results -----------------------------------------------------------------\n1"));
    viewer.cmdPrev()->click();
    EXPECT_EQ(viewer.lblCallID()->text(), "Last Call Minus: 1");
    EXPECT_TRUE(viewer.memData()->toPlainText().contains("literal\tB"));
}
