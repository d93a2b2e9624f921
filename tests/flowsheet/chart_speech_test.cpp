// The percent-in-goal "&Switch" and its call, and what the Demographics tab says to a screen reader: the chart's points
// when it gets the focus (and nothing without a screen reader), and the default speaker's alert object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "broker/BrokerSeams.h"
#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "common/widgets/Speech.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/mChartScale.h"
#include "flowsheet/mINRSeries.h"
#include "startup_areas_probe.h"
#include "support/ScriptedListener.h"
#include "window_fixture.h"

namespace {

// Records what would have been spoken, while it lives.
class RecordedSpeech : public TextSpeaker {
public:
    RecordedSpeech() : m_previous(SetTextSpeaker(this)) {}
    ~RecordedSpeech() override { SetTextSpeaker(m_previous); }
    RecordedSpeech(const RecordedSpeech &) = delete;
    RecordedSpeech &operator=(const RecordedSpeech &) = delete;
    void speak(const QString &text) override { spoken << text; }
    QStringList spoken;

private:
    TextSpeaker *m_previous = nullptr;
};

class DemographicsSpeechTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    // Moves the focus to the chart from elsewhere, as Tab would.
    void focusChart()
    {
        probe.find("btnSwitch")->setFocus(Qt::TabFocusReason);
        probe.find("chrtINR")->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.find("chrtINR")->hasFocus(); }, 2000));
    }
};

TEST(ChartSpeech, TheChartReadsWhatItPlotsAndEveryPointInTimeOrder)
{
    std::vector<TINRPoint> points;
    std::vector<tSeriesValues> bookkeeping;
    AddINRPoint(points, bookkeeping, "2.4", "110", "01/20/26", true);
    AddINRPoint(points, bookkeeping, "<1.0", "100", "01/10/26", true);
    AddINRPoint(points, bookkeeping, "9.4", "120", "01/30/26", true);
    EXPECT_EQ(INRChartSpokenTexts(points),
              QStringList({"This chart plots INR as a function of time.", "The INR value was 1", "on 01/10/26",
                           "The INR value was 2.4", "on 01/20/26", "The INR value was 9.4", "on 01/30/26"}));
    EXPECT_EQ(INRChartSpokenTexts({}),
              QStringList({"This chart plots INR as a function of time.", "There are no INR values to report."}));
}

TEST_F(DemographicsSpeechTest, WithoutAScreenReaderTheFocusedChartSaysNothing)
{
    probe.AddINRPoint("2.4", "110", "01/20/26", true);
    showActive();
    ASSERT_FALSE(ScreenReaderActive());
    RecordedSpeech speech;
    focusChart();
    EXPECT_TRUE(probe.find("chrtINR")->hasFocus());
    EXPECT_TRUE(speech.spoken.isEmpty());
}

// The screen reader's flag pinned for one test.
struct ScreenReaderRunning {
    ScreenReaderRunning() { SetScreenReaderActiveForTesting(true); }
    ~ScreenReaderRunning() { SetScreenReaderActiveForTesting(std::nullopt); }
};

TEST_F(DemographicsSpeechTest, WithAScreenReaderTheFocusedChartReadsItsPoints)
{
    probe.AddINRPoint("2.4", "110", "01/20/26", true);
    showActive();
    ScreenReaderRunning reader;
    RecordedSpeech speech;
    focusChart();
    EXPECT_EQ(speech.spoken,
              QStringList({"This chart plots INR as a function of time.", "The INR value was 2.4", "on 01/20/26"}));
}

TEST(DefaultSpeaker, PutsTheTextOnTheObjectItsAlertIsRaisedOn)
{
    SpeakText(QStringLiteral("Enter the date of the Reminder."));
    const QWidget *carrier = nullptr;
    for (const QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("tandeoSpeech"))
            carrier = w;
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->accessibleName(), "Enter the date of the Reminder.");
    EXPECT_FALSE(carrier->isVisible());
}

// "&Switch" against a scripted server: stable visits with "1", all with an
// empty parameter.
class PercentSwitchTest : public DemographicsSpeechTest {
protected:
    void SetUp() override
    {
        DemographicsSpeechTest::SetUp();
        FreeAppBroker();
        server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
        server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
        server.setHandler([](const ListenerRequest &request) -> std::optional<ListenerReply> {
            if (request.name != "BLIX1 PCGOAL")
                return std::nullopt;
            const bool stable = request.values.size() > 1 && request.values[1] == "1";
            return ScriptedListener::Result(stable ? "72^25" : "64^31");
        });
        SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
        ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
        probe.state().PatientDFN = "101";
        // As start-up leaves the group: the stable visits.
        probe.ShowPercentInGoal("72^25");
    }
    void TearDown() override
    {
        FreeAppBroker();
        ClearProgramArguments();
        SetTerminateApplication({});
        DemographicsSpeechTest::TearDown();
    }
    QString caption() { return probe.find<QGroupBox>("gbxPC")->title(); }
    QString text(const char *label) { return probe.find<QLabel>(label)->text(); }

    ScriptedListener server;
};

TEST_F(PercentSwitchTest, SwitchingTwiceReturnsToTheStableVisitsAndTheirNumbers)
{
    ASSERT_EQ(caption(), "Percent in Goal (stable):");
    showActive();
    RecordedSpeech speech;
    QTest::mouseClick(probe.find<QPushButton>("btnSwitch"), Qt::LeftButton);
    EXPECT_EQ(caption(), "Percent in Goal (ALL):");
    EXPECT_EQ(text("lblPCgoal"), "64%");
    EXPECT_EQ(text("lbldenom"), "of 31 INR values:");
    EXPECT_EQ(probe.state().PercentInGoalLine, "64^31");

    QTest::mouseClick(probe.find<QPushButton>("btnSwitch"), Qt::LeftButton);
    EXPECT_EQ(caption(), "Percent in Goal (stable):");
    EXPECT_EQ(text("lblPCgoal"), "72%");
    EXPECT_EQ(text("lbldenom"), "of 25 INR values:");

    // Without a screen reader nothing is spoken; with one, the group's
    // caption, count and percent are.
    EXPECT_TRUE(speech.spoken.isEmpty());
    {
        ScreenReaderRunning reader;
        QTest::mouseClick(probe.find<QPushButton>("btnSwitch"), Qt::LeftButton);
        EXPECT_EQ(speech.spoken, QStringList({"Percent in Goal (ALL):", "of 31 INR values:", "64%"}));
        QTest::mouseClick(probe.find<QPushButton>("btnSwitch"), Qt::LeftButton);
    }

    const auto calls = server.requestsNamed("BLIX1 PCGOAL");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].values, std::vector<std::string>({"101", ""}));
    EXPECT_EQ(calls[1].values, std::vector<std::string>({"101", "1"}));
}

} // namespace
