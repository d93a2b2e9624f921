// The encounter of a visit without widgets: visit type codes, locations and service categories, the applies-flags
// from the server's line, and the exact text and parameters the encounter is filed with.
#include <gtest/gtest.h>

#include <string>

#include "encounter/mEncounter.h"

namespace {

// Sample settings shared by the tests below. The six visit type codes and the three locations all
// differ, so a mixed-up field shows as a wrong value. The automatic primary indication is left
// unset here; the filing test fills it in itself.
TEncounterSettings clinic()
{
    TEncounterSettings s;
    s.PhoneSimpleVisitCode = "99441";
    s.SubsequentOfficeVisitCode = "99212";
    s.PhoneComplexVisitCode = "99442";
    s.OrientationClassVisitCode = "99078";
    s.InitialOfficeVisitCode = "99203";
    s.LetterVisitCode = "98966";
    s.FaceToFaceLocation = "101";
    s.TelephoneLocation = "103";
    s.NoCountLocation = "104";
    s.EncounterFilingCode = "A";
    return s;
}

// One visit type with what two functions must give for it: code and category are checked against
// VisitTypeCodeOf, location and eclinicCategory against EClinicOf.
struct KindCase {
    TVisitKind kind;
    const char *code;
    const char *category; // set by the visit type code; nullptr: left as it was
    const char *location;
    const char *eclinicCategory;
};

TEST(VisitTypeCode, EachVisitTypeGivesItsCodeLocationAndCategory)
{
    const KindCase cases[] = {
        {TVisitKind::PhoneSimple, "99441", "T", "103", "T"},
        {TVisitKind::PhoneComplex, "99442", "T", "103", "T"},
        {TVisitKind::InitialOffice, "99203", nullptr, "101", "A"},
        {TVisitKind::SubsequentOffice, "99212", nullptr, "101", "A"},
        {TVisitKind::OrientationClass, "99078", nullptr, "101", "A"},
        // A letter counts at the telephone location, but the code alone does
        // not change the category.
        {TVisitKind::Letter, "98966", nullptr, "103", "T"},
        {TVisitKind::NotChosen, "", nullptr, "101", "A"},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.code);
        const TVisitTypeCode code = VisitTypeCodeOf({c.kind, false}, clinic());
        EXPECT_EQ(code.Code, QString(c.code));
        // The category must be absent, not merely empty, when the visit type leaves it alone:
        // SubsequentOffice gives "99212" with no category, while PhoneSimple gives "99441" with
        // "T".
        EXPECT_EQ(code.ServiceCategory.has_value(), c.category != nullptr);
        if (c.category)
            EXPECT_EQ(*code.ServiceCategory, QString(c.category));
        EXPECT_EQ(EClinicOf({c.kind, false}, clinic()), (TEncounterPlace{c.location, c.eclinicCategory}));

        // "Do not file data for this visit" gives "0" and the no-count location.
        EXPECT_EQ(VisitTypeCodeOf({c.kind, true}, clinic()).Code, QString("0"));
        // Only the location moves when nothing is to be filed; the category still follows the
        // visit type. A letter goes from "103" to "104" but stays "T", an office visit from "101"
        // to "104" but stays "A".
        EXPECT_EQ(EClinicOf({c.kind, true}, clinic()), (TEncounterPlace{"104", c.eclinicCategory}));
    }
}

// FilingPlaceOf works from the code text, not from the visit type. The letter code "98966"
// therefore gives category "T" here, although VisitTypeCodeOf reports no category for a letter.
TEST(FilingPlace, PhoneAndLetterCodesFileAtTheTelephoneLocationAsTAndTheRestFaceToFaceAsA)
{
    const TEncounterSettings s = clinic();
    EXPECT_EQ(FilingPlaceOf("99441", s), (TEncounterPlace{"103", "T"}));
    EXPECT_EQ(FilingPlaceOf("99442", s), (TEncounterPlace{"103", "T"}));
    EXPECT_EQ(FilingPlaceOf("98966", s), (TEncounterPlace{"103", "T"}));
    EXPECT_EQ(FilingPlaceOf("99203", s), (TEncounterPlace{"101", "A"}));
    EXPECT_EQ(FilingPlaceOf("99212", s), (TEncounterPlace{"101", "A"}));
    EXPECT_EQ(FilingPlaceOf("99078", s), (TEncounterPlace{"101", "A"}));
}

TEST(VisitQuestionFlags, AGroupAppliesWhenItsFirstPieceIsOne)
{
    struct Row {
        const char *line;
        const char *applies;
    };
    // Groups are separated by semicolons and pieces by "^", and the position of a group decides
    // which flag it sets. A first piece must be exactly "1": in the last row "1 ", "11", "01" and
    // "y" all fail, and only groups 5 and 8 pass, giving 00001001.
    const Row rows[] = {
        {"1^SC;0^AO;1^IR;0^EC;1^MST;0^HNC;1^CV;0^SHAD", "10101010"},
        {"1;1;1;1;1;1;1;1", "11111111"},
        {"", "00000000"},
        // Missing groups and pieces do not apply.
        {"0^SC;1^AO", "01000000"},
        {";;;;;;1^x^y", "00000010"},
        {"1 ;11;01;y;1^;;;1", "00001001"},
    };
    for (const Row &r : rows) {
        const TVisitQuestionFlags flags = VisitQuestionFlagsOf(r.line);
        std::string got;
        // Turns the flags into one string in group order, so a failure shows the whole pattern at
        // once.
        for (bool a : flags.Applies)
            got += a ? '1' : '0';
        EXPECT_EQ(got, r.applies) << r.line;
    }
}

TEST(EncounterText, ProvidersFilingCodeVisitTypeDiagnosisAndAnswersSeparatedByBars)
{
    TDovraData answers;
    answers.SetAnswer(TDovraQuestion::SC, 0);
    answers.SetAnswer(TDovraQuestion::CV, 1);
    // The blanks around the diagnosis are trimmed, and a question without an answer is filed as
    // -1. That keeps it apart from SC, answered 0, and CV, answered 1.
    EXPECT_EQ(EncounterText("203~201", "A", "99212", "  I48.91 ", answers.SCText()),
              QString("203~201|A|99212|I48.91|^SC~0^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~1^SHAD~-1"));
    // An empty first provider leaves no "~" behind, so the text never starts with a separator.
    EXPECT_EQ(EncounterProviders("", "201"), QString("201"));
    EXPECT_EQ(EncounterProviders("203", "201"), QString("203~201"));
}

TEST(EncounterFiling, TheEightParametersInTheirOrder)
{
    TEncounterVisit visit;
    visit.PatientDFN = "101";
    visit.UserDUZ = "201";
    visit.VisitDateTime = "3260315.093";
    visit.VisitTypeCode = "98966";
    visit.IndicationCode = "I48.91";
    visit.EncounterIndication = "ATRIAL FIBRILLATION";
    visit.Settings = clinic();
    // Code and text travel as one parameter joined by "^", the seventh of the eight.
    visit.Settings.AutoPrimaryIndicationCode = "Z79.01";
    visit.Settings.AutoPrimaryIndicationText = "LONG TERM ANTICOAGULANTS";
    const TDovraData answers;
    // The place is derived from the same visit's code: "98966" gives "103" and "T", which end up
    // apart, as the third and the fifth parameter.
    const QStringList params =
        EncounterFilingParameters(visit, FilingPlaceOf(visit.VisitTypeCode, visit.Settings), answers);
    EXPECT_EQ(params,
              QStringList({"101", "201|A|98966|I48.91|^SC~-1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1", "103",
                           "3260315.093", "T", "ATRIAL FIBRILLATION", "Z79.01^LONG TERM ANTICOAGULANTS", "^"}));
}

} // namespace
