// The Exit tab as start-up sets it: the next-draw pickers from the loaded next draw, the "Dovra Data" group by the
// clinic's encounter setting; and the program's visit-related answers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimeEdit>

#include <memory>
#include <ostream>

#include "encounter/mDovra.h"
#include "flowsheet/fAnticoagulator.h"
#include "startup_areas_probe.h"

// Checks start-up steps by writing the inputs into the window's state, calling one loading method
// through the probe and reading the controls back. The window tests get a new window per test, and
// the picker test builds another for each case so that no value carries over. The answer tests
// need no window: they work on the answers object, its filed text and the question flags directly.
// One of them changes an object shared by the whole process, so it has to put its answer back
// before it ends.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The window is declared before the probe because members are built in that order and the probe
// binds a reference to it.
class StartupExitTest : public ::testing::Test {
protected:
    std::unique_ptr<TfrmZavuruzoredaz> window = std::make_unique<TfrmZavuruzoredaz>();
    TfrmZavuruzoredazProbe probe{*window};

    QDateEdit *nextDraw() { return probe.find<QDateEdit>("dtpNextApp"); }
    QTimeEdit *drawTime() { return probe.find<QTimeEdit>("dtpAppTime"); }
};

TEST_F(StartupExitTest, TheLoadedNextDrawSetsTheDateAndWithScheduledTimesItsTime)
{
    // The time falls back to 8:00 when times are not scheduled, when there is no next draw, and
    // when the loaded time is midnight, which counts as no time given.
    const struct {
        const char *name;
        QDateTime next;
        bool timesEnabled;
        QDate date;
        QTime time;
    } cases[] = {
        {"times scheduled", QDateTime(QDate(2026, 4, 2), QTime(14, 30)), true, QDate(2026, 4, 2), QTime(14, 30)},
        {"dates only", QDateTime(QDate(2026, 4, 2), QTime(14, 30)), false, QDate(2026, 4, 2), QTime(8, 0)},
        {"no time of day", QDateTime(QDate(2026, 4, 2), QTime(0, 0)), true, QDate(2026, 4, 2), QTime(8, 0)},
        {"no next draw", QDateTime(), true, QDate(2000, 1, 1), QTime(8, 0)},
    };
    for (const auto &c : cases) {
        auto w = std::make_unique<TfrmZavuruzoredaz>();
        TfrmZavuruzoredazProbe p{*w};
        // A marker date: still finding 2000-01-01 in the last case proves that an empty next draw
        // leaves the date picker alone.
        p.find<QDateEdit>("dtpNextApp")->setDate(QDate(2000, 1, 1));
        p.state().LoadedNextDrawDate = c.next;
        p.state().AppointmentTimesEnabled = c.timesEnabled;
        p.LoadNextDrawPickers();
        EXPECT_EQ(p.find<QDateEdit>("dtpNextApp")->date(), c.date) << c.name;
        EXPECT_EQ(p.find<QTimeEdit>("dtpAppTime")->time(), c.time) << c.name;
        // The last accepted time must follow the picker, including the 8:00 fallback.
        EXPECT_EQ(p.lastAcceptedTime(), c.time) << c.name;
    }
}

TEST_F(StartupExitTest, AClinicThatFilesNoEncountersDisablesTheDovraGroupAndTicksDoNotFile)
{
    TClinicSettings &settings = probe.state().ClinicSettings;
    // Two different locations, so that the copy of the face-to-face one over the no-count one
    // shows.
    settings.FaceToFaceLocation = "12";
    settings.NoCountLocation = "99";
    settings.EncounterFilingEnabled = "0";
    probe.find("rbPhoneS")->setEnabled(false); // disabled on its own before
    probe.ApplyEncounterFiling();

    const char *controls[] = {"gbxDovra", "rbPhoneS", "rbPhoneC", "rbOVisit", "rbSoffice",
                              "rbOclass", "rbLetter", "ckbNone",  "edtICD9"};
    for (const char *name : controls)
        EXPECT_FALSE(probe.find(name)->isEnabled()) << name;
    EXPECT_TRUE(probe.find<QCheckBox>("ckbNone")->isChecked());
    EXPECT_EQ(settings.NoCountLocation, "12");

    settings.EncounterFilingEnabled = "1";
    // Set again because the first call replaced it with 12; with filing on, 99 has to survive.
    settings.NoCountLocation = "99";
    probe.ApplyEncounterFiling();
    // This includes rbPhoneS, disabled by hand above: switching filing on enables the whole set
    // and does not restore earlier states.
    for (const char *name : controls)
        EXPECT_TRUE(probe.find(name)->isEnabled()) << name;
    EXPECT_FALSE(probe.find<QCheckBox>("ckbNone")->isChecked());
    EXPECT_EQ(settings.NoCountLocation, "99");
}

// ---- The visit-related answers ---------------------------------------------

TEST(DovraAnswers, AnswersStartUnansweredAndAreFiledInQuestionOrder)
{
    TDovraData data;
    // Each question is written as a caret, its name, a tilde and its value, where -1 stands for
    // unanswered.
    EXPECT_EQ(data.SCText(), "^SC~-1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1");
    data.SetAnswer(TDovraQuestion::SC, TDovraData::Yes);
    data.SetAnswer(TDovraQuestion::CV, TDovraData::No);
    data.SetAnswer(TDovraQuestion::SHAD, 1);
    EXPECT_EQ(data.Answer(TDovraQuestion::SC), 1);
    EXPECT_EQ(data.SCText(), "^SC~1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~0^SHAD~1");
}

TEST(DovraAnswers, TheProgramKeepsOneAnswersObjectForTheWholeRun)
{
    TDovraData &first = CreateDovraData();
    first.SetAnswer(TDovraQuestion::MST, 0);
    TDovraData &again = CreateDovraData();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(DovraData(), &first);
    EXPECT_EQ(again.Answer(TDovraQuestion::MST), 0);
    // The object outlives this test, so the answer goes back to unanswered for whichever test runs
    // next.
    first.SetAnswer(TDovraQuestion::MST, TDovraData::Unanswered);
}

TEST(DovraAnswers, AnyQuestionApplyingIsTold)
{
    TVisitQuestionFlags flags;
    EXPECT_FALSE(flags.AnyApplies());
    flags.Applies[size_t(TDovraQuestion::HNC)] = true;
    EXPECT_TRUE(flags.AnyApplies());
    EXPECT_TRUE(flags.AppliesTo(TDovraQuestion::HNC));
    EXPECT_FALSE(flags.AppliesTo(TDovraQuestion::SC));
}

} // namespace
