// A server restart in the middle of a visit: the next action says in plain words that the connection to the named
// server and port was lost, an action while the server is down says it could not connect there, and once the server
// is back on its port the following action signs on again and shows its figure; no figure is left blank meanwhile.
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include "broker/ErrorDisplay.h"
#include "flowsheet/startup_areas_probe.h"
#include "startup_sim.h"

namespace {

class ServerRestartTest : public StartupTest {
protected:
    QString percent() { return child<QLabel>("lblPCgoal")->text(); }
    QString count() { return child<QLabel>("lbldenom")->text(); }
    // "&Switch": its handler run as the application's error display runs a user action (a failure ends the
    // action with its message shown). Called directly, so that no exception passes through the toolkit's frames.
    bool pressSwitch()
    {
        return RunShowingErrors([this] { TfrmZavuruzoredazProbe{window()}.btnSwitchClick(); });
    }
    std::size_t signOns() const
    {
        std::size_t n = 0;
        for (const std::string &line : log())
            n += line.find("rpc=\"ZES AV CODE\"") != std::string::npos ? 1 : 0;
        return n;
    }
    std::string where() const { return "the server 127.0.0.1 at port " + std::to_string(port()); }
};

TEST_F(ServerRestartTest, TheNextActionSaysTheConnectionWasLostAndTheOneAfterTheRestartSignsOnAgain)
{
    startFor(demo::Established);
    const QString stableCount = count();
    const QString stablePercent = percent();
    ASSERT_TRUE(stableCount.startsWith("of ")) << stableCount.toStdString();
    const int firstPort = port();
    const std::size_t signedOn = signOns();
    ASSERT_GE(signedOn, 1u);

    stopServer();
    boxes.answer(IDOK);
    EXPECT_FALSE(pressSwitch());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Tandeo");
    // The transport's own three lines (which step noticed it depends on how the server went away), then ours.
    const QStringList lost = boxes.shown()[0].text.split("\r\n");
    ASSERT_EQ(lost.size(), 4) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(lost[0], "Error encountered.");
    EXPECT_TRUE(lost[1].startsWith("Function was: ")) << lost[1].toStdString();
    EXPECT_TRUE(lost[2].startsWith("Error was: ")) << lost[2].toStdString();
    EXPECT_EQ(lost[3].toStdString(), "The connection to " + where() + " was lost.");
    // The caption switched to "ALL": the stable figure is not left under it, nor a blank one.
    EXPECT_EQ(child<QGroupBox>("gbxPC")->title(), "Percent in Goal (ALL):");
    EXPECT_EQ(percent(), "--");
    EXPECT_EQ(count(), "Could not be read");

    // Still down: the next action tries to connect again and says where.
    boxes.answer(IDOK);
    EXPECT_FALSE(pressSwitch());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text.toStdString(), "Error encountered.\r\nFunction was: connect\r\nError was: "
                                                   "WSAECONNREFUSED\r\nTandeo could not connect to " +
                                                       where() + ".");
    EXPECT_EQ(count(), "Could not be read");

    restartServer();
    ASSERT_EQ(port(), firstPort);
    EXPECT_TRUE(pressSwitch());
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(signOns(), signedOn + 1);
    EXPECT_EQ(child<QGroupBox>("gbxPC")->title(), "Percent in Goal (ALL):");
    EXPECT_TRUE(QRegularExpression("^of [0-9]+ INR values:$").match(count()).hasMatch()) << count().toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9]+%$").match(percent()).hasMatch()) << percent().toStdString();
    // And back to the figure start-up showed, on the new connection.
    EXPECT_TRUE(pressSwitch());
    EXPECT_EQ(child<QGroupBox>("gbxPC")->title(), "Percent in Goal (stable):");
    EXPECT_EQ(count(), stableCount);
    EXPECT_EQ(percent(), stablePercent);
    EXPECT_EQ(boxes.shown().size(), 2u);
}

} // namespace
