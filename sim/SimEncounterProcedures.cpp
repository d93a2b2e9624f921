// Procedures of the encounter: the patient's service connection and rated disabilities, which visit-related
// questions apply, and the filing of a visit's encounter; and the demonstration data they answer from.
#include "sim/SimEncounterData.h"
#include "sim/SimProcedures.h"

#include "sim/SimDates.h"
#include "sim/SimText.h"

#include <array>
#include <optional>

namespace sim {
namespace {

// The questions in the order of the flags column and of the answer's groups.
constexpr std::array<const char *, 8> QuestionCodes = {"SC", "AO", "IR", "EC", "MST", "HNC", "CV", "SHAD"};

std::optional<std::int64_t> knownPatient(Session &s, const std::string &text)
{
    const std::string t = Trimmed(Field(text, '^', 1));
    if (t.empty() || t.size() > 15 || t.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::int64_t dfn = std::stoll(t);
    if (!s.db.queryInt("SELECT 1 FROM patients WHERE dfn = ?", {dfn}))
        return std::nullopt;
    return dfn;
}

// "RODAREVU SCDIS": the summary line, then one line per rated condition.
Reply serviceConnection(Session &s, const Params &p)
{
    const auto dfn = knownPatient(s, ParamText(p, 0));
    if (!dfn)
        return Reply::line("Patient not found.");
    Reply reply;
    const auto summary = s.db.queryText("SELECT summary FROM service_connection WHERE dfn = ?", {*dfn});
    reply.lines.push_back(summary && !summary->empty() ? *summary : "Service Connected: No");
    DbStatement st(s.db.handle(), "SELECT text FROM rated_disabilities WHERE dfn = ? ORDER BY seq");
    st.bind(1, *dfn);
    while (st.step())
        reply.lines.push_back(st.text(0));
    return reply;
}

// "RODAREVU SCSEL" (patient, visit date/time, location): eight ";"-groups,
// "1^code" for a question that applies, "0^code" for one that does not. An
// unknown patient or a visit without a readable date gets no line, so no
// question applies.
Reply visitQuestions(Session &s, const Params &p)
{
    const auto dfn = knownPatient(s, ParamText(p, 0));
    if (!dfn || !ParseServerDateTime(Trimmed(ParamText(p, 1))))
        return Reply{};
    const std::string flags =
        s.db.queryText("SELECT questions FROM service_connection WHERE dfn = ?", {*dfn}).value_or("00000000");
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < QuestionCodes.size(); ++i)
        groups.push_back(std::string(i < flags.size() && flags[i] == '1' ? "1" : "0") + "^" + QuestionCodes[i]);
    return Reply::line(JoinFields(groups, ';'));
}

// "BLIXX DOVRASET": stores the eight parameters as one encounter row and
// answers "1". Refused with "0^reason" (nothing stored) for an unknown
// patient, a providers field that does not end with the signed-on user, a
// service category other than "A" or "T", or a telephone category at a
// clinic's face-to-face location.
Reply fileEncounter(Session &s, const Params &p)
{
    const auto dfn = knownPatient(s, ParamText(p, 0));
    if (!dfn)
        return Reply::line("0^Patient not found.");
    const std::string text = ParamText(p, 1);
    const std::vector<std::string> providers = SplitFields(Field(text, '|', 1), '~');
    if (providers.back() != std::to_string(s.duz))
        return Reply::line("0^The encounter's provider list must end with the signed-on user.");
    const std::string location = ParamText(p, 2);
    const std::string category = ParamText(p, 4);
    if (category != "A" && category != "T")
        return Reply::line("0^The service category must be A or T.");
    if (category == "T" && s.db.queryInt("SELECT 1 FROM clinics WHERE face_to_face_location = ? AND "
                                         "telephone_location <> face_to_face_location",
                                         {location}))
        return Reply::line("0^A telephone encounter cannot be filed at a face-to-face location.");
    QDateTime now = s.dates().now();
    Transaction tx(s.db);
    s.db.exec("INSERT INTO encounters (dfn, encounter_text, location, visit_datetime, service_category, "
              "indication, auto_primary, auto_secondary, filed_by, filed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {*dfn, text, location, ParamText(p, 3), category, ParamText(p, 5), ParamText(p, 6), ParamText(p, 7),
               s.duz, now.toString(Qt::ISODate).toStdString()});
    tx.commit();
    return Reply::line("1");
}

constexpr Procedure Table[] = {
    {"RODAREVU SCDIS", Access::Context, serviceConnection},
    {"RODAREVU SCSEL", Access::Context, visitQuestions},
    {"BLIXX DOVRASET", Access::Context, fileEncounter},
};

} // namespace

std::span<const Procedure> EncounterProcedures()
{
    return Table;
}

void AddServiceConnectionDemo(Db &db)
{
    struct Patient {
        std::int64_t dfn;
        const char *summary;
        const char *questions; // SC AO IR EC MST HNC CV SHAD
        std::vector<const char *> rated;
    };
    const Patient patients[] = {
        // No question applies: a row that says so (patients without a row are the same).
        {109, "Service Connected: No", "00000000", {}},
        // Only SC applies.
        {105, "Service Connected: 30%", "10000000", {"TINNITUS (10%)", "KNEE CONDITION, LEFT (20%)"}},
        // Combat Vet applies, nothing else.
        {106, "Service Connected: No", "00000010", {}},
        // Every question applies.
        {108,
         "Service Connected: 70%",
         "11111111",
         {"POST-TRAUMATIC STRESS DISORDER (50%)", "TINNITUS (10%)", "HYPERTENSION (10%)", "LUMBOSACRAL STRAIN (10%)"}},
    };
    for (const Patient &p : patients) {
        db.exec("INSERT INTO service_connection (dfn, summary, questions) VALUES (?, ?, ?)",
                {p.dfn, std::string(p.summary), std::string(p.questions)});
        for (std::size_t i = 0; i < p.rated.size(); ++i)
            db.exec("INSERT INTO rated_disabilities (dfn, seq, text) VALUES (?, ?, ?)",
                    {p.dfn, static_cast<std::int64_t>(i + 1), std::string(p.rated[i])});
    }
}

} // namespace sim
