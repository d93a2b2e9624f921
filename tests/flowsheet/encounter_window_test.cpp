// The main window's encounter data: the visit type code and the encounter location with its service category from
// the "Dovra Data" group, and the completion's encounter step with "Do not file data for this visit".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "startup_areas_probe.h"
#include "support/ScriptedListener.h"
#include "window_fixture.h"

namespace {

class EncounterWindowTest : public WindowTest<TfrmZavuruzoredazProbe> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        TClinicSettings &c = probe.state().ClinicSettings;
        c.PhoneSimpleVisitCode = "99441";
        c.PhoneComplexVisitCode = "99442";
        c.InitialOfficeVisitCode = "99203";
        c.SubsequentOfficeVisitCode = "99212";
        c.OrientationClassVisitCode = "99078";
        c.LetterVisitCode = "98966";
        c.FaceToFaceLocation = "101";
        c.TelephoneLocation = "103";
        c.NoCountLocation = "104";
        probe.state().ServiceCategory = "A";
    }
    void choose(const char *radio) { find<QRadioButton>(radio)->setChecked(true); }
    QCheckBox *doNotFile() { return find<QCheckBox>("ckbNone"); }
};

TEST_F(EncounterWindowTest, TheCheckedVisitTypeGivesItsCodeLocationAndCategory)
{
    struct Row {
        const char *radio;
        const char *code;
        const char *categoryAfterCode; // from "A"
        const char *location;
        const char *category;
    };
    const Row rows[] = {
        {"rbPhoneS", "99441", "T", "103", "T"}, {"rbPhoneC", "99442", "T", "103", "T"},
        {"rbOVisit", "99203", "A", "101", "A"}, {"rbSoffice", "99212", "A", "101", "A"},
        {"rbOclass", "99078", "A", "101", "A"}, {"rbLetter", "98966", "A", "103", "T"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.radio);
        choose(r.radio);
        probe.state().ServiceCategory = "A";
        window->SetVisitTypeCode();
        EXPECT_EQ(probe.state().VisitTypeCode, QString(r.code));
        EXPECT_EQ(probe.state().ServiceCategory, QString(r.categoryAfterCode));
        window->SetEClinic();
        EXPECT_EQ(probe.state().EncounterLocation, QString(r.location));
        EXPECT_EQ(probe.state().ServiceCategory, QString(r.category));
    }
}

TEST_F(EncounterWindowTest, NothingChosenLeavesTheCodeEmptyAndDoNotFileGivesZeroAndTheNoCountLocation)
{
    probe.state().VisitTypeCode = "left over";
    window->SetVisitTypeCode();
    EXPECT_EQ(probe.state().VisitTypeCode, QString());

    choose("rbLetter");
    doNotFile()->setChecked(true);
    window->SetVisitTypeCode();
    EXPECT_EQ(probe.state().VisitTypeCode, QString("0"));
    window->SetEClinic();
    EXPECT_EQ(probe.state().EncounterLocation, QString("104"));
    EXPECT_EQ(probe.state().ServiceCategory, QString("T"));
}

// With "Do not file data for this visit" the completion's encounter step asks
// nothing and files nothing: no call reaches the server.
TEST_F(EncounterWindowTest, DoNotFileFilesNothing)
{
    ScriptedListener server;
    server.always("ZES SIGNON SETUP", ScriptedListener::Result("SRV\r\nVOL\r\nUCI\r\n9200\r\n0\r\n1"));
    server.always("ZPQ CREATE CONTEXT", ScriptedListener::Result("1"));
    FreeAppBroker();
    SetProgramArguments({"S=127.0.0.1", "P=" + QString::number(server.port())});
    ASSERT_TRUE(ConnectAndSignOn("BLIX ANTICOAGULATION CONTEXT"));
    const std::size_t signOnRequests = server.requests().size();

    choose("rbSoffice");
    doNotFile()->setChecked(true);
    window->SetVisitTypeCode();
    EXPECT_TRUE(window->FileVisitEncounter());
    EXPECT_EQ(server.requests().size(), signOnRequests);

    FreeAppBroker();
    ClearProgramArguments();
}

} // namespace
