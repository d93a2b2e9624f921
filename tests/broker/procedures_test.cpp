// The table of remote procedures and their calling areas.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "broker/RemoteProcedures.h"

TEST(RemoteProceduresTest, LooksUpTheCallingArea)
{
    const struct {
        const char *name;
        ProgramArea area;
    } cases[] = {
        {"ZPQ IM HERE", ProgramArea::BrokerComponent},      {"ZES AV CODE", ProgramArea::SignOn},
        {"WQWU HASKEY", ProgramArea::CallHelpers},          {"BLIX1 LOCK", ProgramArea::StartUp},
        {"BLIX1 TERASE", ProgramArea::Preferences},         {"BLIX1 UNLOCK", ProgramArea::Complications},
        {"BLIX ORDER", ProgramArea::VisitCompletion},       {"HOB SIGN RECORD", ProgramArea::ProgressNotes},
        {"WQWTPP GETDCOS", ProgramArea::Cosigner},          {"BLIX2 REMIND", ProgramArea::EditAndReminders},
        {"BLIX1 GETPT", ProgramArea::ClinicUtilities},      {"BLIXX DOVRASET", ProgramArea::EncounterData},
        {"RODAREVU LEXCODE", ProgramArea::DiagnosisLookup},
    };
    for (const auto &c : cases) {
        const auto area = RemoteProcedureArea(c.name);
        ASSERT_TRUE(area.has_value()) << c.name;
        EXPECT_EQ(*area, c.area) << c.name;
    }
    EXPECT_FALSE(RemoteProcedureArea("BLIX NOSUCH").has_value());
    EXPECT_FALSE(RemoteProcedureArea("zpq im here").has_value()); // names are exact
    EXPECT_FALSE(RemoteProcedureArea("").has_value());
}

TEST(RemoteProceduresTest, NamesAreUniqueAndEveryAreaIsNamed)
{
    std::set<std::string> names;
    for (const RemoteProcedure &p : RemoteProcedures()) {
        EXPECT_TRUE(names.insert(std::string(p.name)).second) << "twice: " << p.name;
        EXPECT_FALSE(ProgramAreaName(p.area).empty()) << p.name;
        EXPECT_EQ(p.name.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos) << p.name;
    }
}
