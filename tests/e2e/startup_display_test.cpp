// What start-up shows of the patient's record: the header's texts, the
// contact data with its gaps closed and its warnings, the patient chosen on
// the command line, the idle period from the server, the reminder, a
// discharged patient and a resumed temporary save.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "sim/SimDates.h"
#include "startup_sim.h"

namespace {

struct AddressCase {
    const char *name;
    const char *street2;
    const char *street3;
    QString sadr2, sadr3, csz;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartupAddressTest : public StartupTest, public ::testing::WithParamInterface<AddressCase> {};

const AddressCase kAddresses[] = {
    {"AllLines", "APT 2B", "BLDG 7", "APT 2B ", "BLDG 7 ", "SPRINGFIELD,  IL  62704 "},
    {"ThirdMovesUp", "", "BLDG 7", "BLDG 7 ", "", "SPRINGFIELD,  IL  62704 "},
    {"CityMovesUp", "", "", "SPRINGFIELD,  IL  62704 ", "", ""},
};

std::string isoDate(int offsetFromToday)
{
    return Today().addDays(offsetFromToday).toString(Qt::ISODate).toStdString();
}

} // namespace

TEST_P(StartupAddressTest, GapsInTheAddressClose)
{
    const AddressCase &c = GetParam();
    sql("UPDATE patients SET street2 = ?, street3 = ? WHERE dfn = 101",
        {std::string(c.street2), std::string(c.street3)});
    startFor(demo::Established);
    ASSERT_EQ(window().loadStage(), 99);
    EXPECT_EQ(child<QLabel>("lblSadr1")->text(), "1423 MAPLE AVENUE ");
    EXPECT_EQ(child<QLabel>("lblSadr2")->text(), c.sadr2);
    EXPECT_EQ(child<QLabel>("lblSadr3")->text(), c.sadr3);
    EXPECT_EQ(child<QLabel>("lblCSZ")->text(), c.csz);
}

INSTANTIATE_TEST_SUITE_P(Addresses, StartupAddressTest, ::testing::ValuesIn(kAddresses),
                         [](const ::testing::TestParamInfo<AddressCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(StartupTest, HeaderShowsThePatientTheSsnWithDashesThePhonesAndTheLastLab)
{
    sql("UPDATE patients SET ssn = '123456789' WHERE dfn = 101");
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(child<QLabel>("lblPname")->text(), "ANDERSON,MARGARET ROSE ");
    EXPECT_EQ(child<QLabel>("lblSSN")->text(), "123-45-6789");
    EXPECT_EQ(child<QLabel>("lblHfone")->text(), "Home Phone: 217-555-0142 ");
    EXPECT_EQ(child<QLabel>("lblWfone")->text(), "Work Phone: 217-555-0190 ");
    EXPECT_EQ(child<QGroupBox>("gbxContact")->title(), "Official Contact Information");
    // The demo's last lab of this patient is a hemoglobin.
    EXPECT_EQ(child<QGroupBox>("gbxLastHCT")->title(), "Last Hgb");
    EXPECT_TRUE(w.state().LastLabIsHgb);
    EXPECT_EQ(child<QLabel>("lblHCT")->text(), "12.9");
    EXPECT_EQ(child<QLabel>("lblHCTdate")->text(), FormatShortDate(Today().addDays(-14)));
    EXPECT_FALSE(child<QLabel>("lblINRval")->text().isEmpty());
    EXPECT_EQ(w.state().LastINRDateText, FormatShortDate(Today()));
}

TEST_F(StartupTest, BadAddressIsWarnedAboutAndStartUpGoesOn)
{
    boxes.answer(IDOK);
    TfrmZavuruzoredaz &w = startFor(demo::BadAddress);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Patient has a 'Bad Address Indicator' flag.\r\nPlease confirm his/her contact "
                                     "information and\r\ncorrect it if necessary.");
    EXPECT_EQ(boxes.shown()[0].caption, "Bad Address Indicator");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONWARNING);
    EXPECT_FALSE(w.ProgramEnded());
    EXPECT_EQ(w.loadStage(), 99);
}

TEST_F(StartupTest, LastPatientWordOfTheCommandLineCountsInAnyCase)
{
    startServer();
    arguments({QStringLiteral("D=105"), QStringLiteral("d=106")});
    TfrmZavuruzoredaz &w = run();
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(lastParams("BLIX PATIENT"), (std::vector<std::string>{"literal\t106"}));
    EXPECT_EQ(w.state().PatientName, "GARCIA,ROSA ELENA");
    // The temporary address is in force: its caption and its lines.
    EXPECT_EQ(child<QGroupBox>("gbxContact")->title(), "TEMPORARY address:");
    EXPECT_EQ(child<QLabel>("lblSadr1")->text(), "C/O MARIA LOPEZ ");
    EXPECT_EQ(child<QLabel>("lblSadr2")->text(), "PEORIA,  IL  61602 ");
}

TEST_F(StartupTest, WithoutAPatientWordTheServerChoosesTheUsersSelectedPatient)
{
    startServer();
    arguments({});
    TfrmZavuruzoredaz &w = run();
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(lastParams("BLIX PATIENT"), (std::vector<std::string>{"literal\t"}));
    EXPECT_EQ(w.state().PatientDFN, "101");
}

TEST_F(StartupTest, IdlePeriodComesFromTheServerInSeconds)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established, demo::NurseCodes);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(w.state().TimeoutSeconds, 600);
    ASSERT_NE(IdleWatchTimer(), nullptr);
    EXPECT_EQ(IdleWatchTimer()->period(), 600000);
}

TEST_F(StartupTest, ReminderDatedTomorrowIsSetButNotDue)
{
    sql("UPDATE ac_patients SET reminder_date = ? WHERE dfn = 108", {isoDate(1)});
    TfrmZavuruzoredaz &w = startFor(demo::ReminderDue);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(child<QPushButton>("btnRemind")->text(), "View &Reminder");
    EXPECT_EQ(w.state().ReminderState, 1);
    EXPECT_EQ(LinesOf(child<QPlainTextEdit>("memRemind")),
              (QStringList{"Check CBC results from hematology", "Ask about upcoming dental work"}));
}

TEST_F(StartupTest, InactivePatientOpensDischargedFromTheClinic)
{
    TfrmZavuruzoredaz &w = startFor(demo::Discharged);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_TRUE(child<QCheckBox>("ckbDC")->isChecked());
    EXPECT_EQ(child<QLabel>("lblComplex")->text(), "Inactive Patient");
    EXPECT_FALSE(child<QLabel>("lblComplex")->isHidden());
    EXPECT_EQ(w.state().Complexity, 2);
    // The stop date stays as filed: only a discharge made in this visit is dated today.
    EXPECT_EQ(child<QLineEdit>("edtStop")->text(), "Inactive");
}

TEST_F(StartupTest, TemporarySaveIsResumedWithItsEntry)
{
    TfrmZavuruzoredaz &w = startFor(demo::TempSave);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(w.state().EntryStatus, "TEMPSAVE");
    EXPECT_EQ(w.state().AttendanceCode, 1);
    EXPECT_EQ(child<QTabWidget>("pcMain")->currentWidget()->objectName(), "tsInfo");
    EXPECT_EQ(child<QLabel>("lblFSentry")->text(), "Flow Sheet Entry in Progress:");
    EXPECT_FALSE(child<QLabel>("lblTemp")->isHidden());
    EXPECT_FALSE(child<QPushButton>("btnNEntry")->isHidden());
    EXPECT_EQ(LinesOf(child<QPlainTextEdit>("memNCom")),
              (QStringList{"Outside INR faxed by Harrow Lab Services; dosing to be confirmed", ""}));
    EXPECT_EQ(child<QLineEdit>("edtPtNote")->text(), "Phone");
    EXPECT_EQ(child<QLineEdit>("edtLoc")->text(), "HARROW LAB SERVICES");
    EXPECT_EQ(child<QLineEdit>("edtLPhone")->text(), "217-555-0400");
    EXPECT_EQ(child<QLineEdit>("edtLFax")->text(), "217-555-0401");
    EXPECT_EQ(child<QLineEdit>("edtNewInr")->text(), "2.8");
}

TEST_F(StartupTest, ServerErrorWhileReadingTheInrsIsShownAndStartUpGoesOnWithoutThem)
{
    // The store answers every INR question with an error; the other lab
    // results still read.
    sql("ALTER TABLE lab_results RENAME TO lab_rows");
    sql("CREATE VIEW lab_results AS SELECT id, dfn, test, CASE WHEN test = 'INR' THEN json('no number') ELSE value "
        "END AS value, collected FROM lab_rows");
    boxes.answerOthersWith([](const ShownMessageBox &) { return IDOK; });
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_FALSE(w.ProgramEnded());
    EXPECT_EQ(w.loadStage(), 99);
    // The call helpers show each server error; start-up survives them.
    ASSERT_EQ(boxes.shown().size(), 2u);
    const char *const failed[] = {"BLIX INR", "BLIX1 OUTINR"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes.shown()[i].text, QStringLiteral("An error occurred on the server.\r\n\r\nServer error in ") +
                                             QLatin1String(failed[i]) + QStringLiteral(": step: malformed JSON"));
        EXPECT_EQ(boxes.shown()[i].caption, "Server Error");
        EXPECT_EQ(boxes.shown()[i].flags, MB_OK);
    }
    EXPECT_TRUE(child<QLabel>("lblINRval")->text().isEmpty());
    EXPECT_TRUE(child<QLabel>("lblINRdt")->text().isEmpty());
    EXPECT_EQ(child<QLabel>("lblINRdt")->focusPolicy(), Qt::NoFocus); // an empty date is no tab stop
    EXPECT_TRUE(w.state().SeriesPoints.empty());
    EXPECT_EQ(child<QLabel>("lblHCT")->text(), "12.9");
}
