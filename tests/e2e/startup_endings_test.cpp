// Every way start-up ends the program: the message with its caption and
// flags, the calls made up to there, the window never shown, and no lock
// taken or released that was not this run's.
#include <QTest>

#include "broker/windows/fSignon.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

struct EndingCase {
    const char *name;
    const char *variant;
    int dfn;
    // Store changes before the server starts.
    std::vector<std::string> statements;
    QString text;
    QString caption;
    int flags;
    // The last call start-up made.
    const char *lastCall;
};

void PrintTo(const EndingCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartupEndingTest : public StartupTest, public ::testing::WithParamInterface<EndingCase> {
protected:
    std::string variant() const override { return GetParam().variant; }
};

const EndingCase kEndings[] = {
    {"NoPatient",
     "standard",
     999,
     {},
     "No patient selected in your name.\r\nPlease sign into Korvane and then activate this tool.",
     "No Patient Selected",
     16,
     "BLIX PATIENT"},
    {"PatientsCannotBeAdded",
     "no-new-patients",
     demo::NewPatient,
     {},
     "Tandeo parameters must be set\r\nbefore patient data can be added",
     "Configuration Required",
     16,
     "BLIX1 PTCHECK"},
    {"NoClinicSetUp",
     "no-clinics",
     demo::Established,
     {},
     "Tandeo Parameters must be set\r\nprior to using this program.",
     "Configuration Required",
     16,
     "BLIXSET GETCLINS"},
    {"ClinicWithoutLetterHeading",
     "standard",
     demo::Established,
     {"UPDATE clinics SET letter_heading = ''"},
     "Tandeo Parameters must be set prior to using this program.",
     "Configuration Required",
     16,
     "BLIXSET GET"},
    {"RecordInUse",
     "standard",
     demo::InUse,
     {"UPDATE patients SET name = 'PATIENT,TEST' WHERE dfn = 103",
      "UPDATE users SET name = 'USER,OTHER' WHERE duz = 202"},
     "Chart for PATIENT,TEST not accessible; in use by USER,OTHER.",
     "Chart Unavailable",
     16,
     "BLIX1 ACDATA"},
};

} // namespace

TEST_P(StartupEndingTest, EndsWithItsMessageAndNeverShowsTheWindow)
{
    const EndingCase &c = GetParam();
    for (const std::string &statement : c.statements)
        sql(statement);
    const std::int64_t holderBefore = lockHolder(c.dfn);
    boxes.answer(IDOK);

    TfrmZavuruzoredaz &w = startFor(c.dfn);

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, c.text);
    EXPECT_EQ(boxes.shown()[0].caption, c.caption);
    EXPECT_EQ(boxes.shown()[0].flags, c.flags);
    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_FALSE(w.isVisible());
    const auto made = calls();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back(), c.lastCall);
    // Ending never locks, and never releases another user's lock.
    EXPECT_EQ(callCount("BLIX1 LOCK"), 0);
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);
    EXPECT_EQ(lockHolder(c.dfn), holderBefore);
}

INSTANTIATE_TEST_SUITE_P(Endings, StartupEndingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

TEST_F(StartupTest, RecordInUseKeepsTheOtherUsersLockWhenTheWindowGoesAway)
{
    boxes.answer(IDOK);
    startFor(demo::InUse);
    ASSERT_TRUE(window().ProgramEnded());
    EXPECT_EQ(boxes.shown().at(0).text, "Chart for CHEN,LINDA MAY not accessible; in use by DAVIS,ROBERT L.");
    TearDown(); // destroys the window and disconnects
    EXPECT_EQ(callCount("BLIX1 UNLOCK"), 0);
    EXPECT_EQ(lockHolder(demo::InUse), 202);
}

TEST_F(StartupTest, CancelledSignOnShowsTheBrokersLastErrorText)
{
    startServer();
    arguments({QStringLiteral("D=101")});
    ModalDriver modals;
    modals.on<TfrmSignon>([](TfrmSignon &s) { s.reject(); });
    boxes.answer(IDOK);

    TfrmZavuruzoredaz &w = run(nullptr);

    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_TRUE(w.ProgramEnded());
    ASSERT_EQ(boxes.shown().size(), 1u);
    ASSERT_NE(AppBroker, nullptr);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromStdString(AppBroker->LastErrorText));
    EXPECT_EQ(boxes.shown()[0].text, "Sign-on was not completed.\nUser Cancelled Login Process");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONERROR);
    EXPECT_TRUE(calls().empty());
}

TEST_F(StartupTest, ServerThatCannotBeReachedEndsTheProgram)
{
    startServer();
    arguments({QStringLiteral("D=101")});
    stopServer();
    boxes.answerOthersWith([](const ShownMessageBox &) { return IDOK; });

    TfrmZavuruzoredaz &w = run();

    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_FALSE(w.isVisible());
    // The call helpers show the failure, then start-up the broker's last
    // error text: here the same words.
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const ShownMessageBox &box : boxes.shown()) {
        EXPECT_EQ(box.text.toStdString(),
                  "Error encountered.\r\nFunction was: connect\r\nError was: WSAECONNREFUSED\r\n"
                  "Tandeo could not connect to the server 127.0.0.1 at port " +
                      std::to_string(port()) + ".");
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.flags, MB_ICONERROR);
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(StartupTest, FailureOfALaterCallEndsTheProgramWithItsMessage)
{
    // The connection goes away while the bad-address warning is open.
    boxes.answerOthersWith([this](const ShownMessageBox &box) {
        if (box.caption == "Bad Address Indicator")
            stopServer();
        return IDOK;
    });

    TfrmZavuruzoredaz &w = startFor(demo::BadAddress);

    EXPECT_TRUE(w.ProgramEnded());
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(boxes.shown().size(), 2u);
    const ShownMessageBox &error = boxes.shown()[1];
    EXPECT_EQ(error.caption, "Tandeo");
    EXPECT_EQ(error.flags, MB_ICONERROR);
    EXPECT_EQ(error.text.toStdString(), "Error encountered.\r\nFunction was: recv\r\nError was: WSAECONNRESET\r\n"
                                        "The connection to the server 127.0.0.1 at port " +
                                            std::to_string(port()) + " was lost.");
    EXPECT_LT(w.loadStage(), 70);
}
