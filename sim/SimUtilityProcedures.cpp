// Procedures outside the visit flow: a stored flow-sheet entry corrected or deleted ("BLIX1 LOG"), the patient's
// reminder ("BLIX2 REMIND"), and the clinic-wide queries of the Utilities tab ("BLIX2 ALLGOAL", "BLIX2 PTAPPT",
// "BLIX2 NOACT", "BLIX1 GETPT").
#include "sim/SimProcedures.h"

#include "sim/SimDates.h"
#include "sim/SimText.h"

#include <cmath>
#include <map>
#include <optional>

namespace sim {
namespace {

// The Utilities tab's clinic load looks this many days ahead, today included.
constexpr int ClinicLoadDays = 45;
// The largest day count the clinic queries take.
constexpr std::int64_t LargestDayCount = 999;

std::optional<double> number(const std::string &text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    try {
        return std::stod(t);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The value of a list parameter's subscript, empty when it was not sent.
std::string listValue(const Params &p, std::size_t i, const std::string &subscript)
{
    if (i >= p.size())
        return {};
    for (const auto &[key, value] : p[i].entries)
        if (key == subscript)
            return value;
    return {};
}

std::optional<std::int64_t> dayCount(const Params &p, std::size_t i)
{
    const auto days = WholeNumber(ParamText(p, i));
    if (!days || *days < 1 || *days > LargestDayCount)
        return std::nullopt;
    return days;
}

// ---- entry edit and reminder --------------------------------------------------

// A list (entry edit list: "0" patient, "1" entry number, "2" date, "3" INR,
// "4" notice, "5" weekly dose, "6" user, "7" the number of comment lines,
// "8" on the lines) and a literal, "0" to remove the entry's complications.
// The entry's values and comments become those sent. Sent with INR, notice
// and weekly dose all empty and an "Entry deleted by:" line last, the entry
// is marked deleted: the flow sheet no longer shows it. An edit in another
// user's name, or of an entry the patient does not have, is refused.
Reply logEntry(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(listValue(p, 0, "0"));
    const auto number = WholeNumber(listValue(p, 0, "1"));
    const auto duz = WholeNumber(listValue(p, 0, "6"));
    if (!duz || *duz != s.duz)
        return Reply::refuse("An entry can be edited only in the name of the signed-on user.");
    if (!dfn || !number)
        return Reply::error("No flow-sheet entry is named by the edit.");
    const auto id =
        s.db.queryInt("SELECT id FROM entries WHERE dfn = ? AND entry_number = ? AND deleted = 0", {*dfn, *number});
    if (!id)
        return Reply::error("Patient " + std::to_string(*dfn) + " has no flow-sheet entry " + std::to_string(*number) +
                            ".");
    const auto date = ParseShortDate(Trimmed(listValue(p, 0, "2")), s.dates());
    if (!date)
        return Reply::error("The entry date '" + listValue(p, 0, "2") + "' is not a date.");
    const auto count = WholeNumber(listValue(p, 0, "7")).value_or(0);
    std::vector<std::string> lines;
    for (std::int64_t k = 0; k < count; ++k)
        lines.push_back(listValue(p, 0, std::to_string(8 + k)));
    const std::string inr = listValue(p, 0, "3");
    const std::string notice = listValue(p, 0, "4");
    const std::string twd = listValue(p, 0, "5");
    const bool deleted = Trimmed(inr).empty() && Trimmed(notice).empty() && Trimmed(twd).empty() && !lines.empty() &&
                         lines.back().rfind("Entry deleted by:", 0) == 0;

    Transaction tx(s.db);
    s.db.exec("UPDATE entries SET entry_date = ?, inr = ?, patient_notice = ?, twd = ?, deleted = ? WHERE id = ?",
              {IsoDate(*date), inr, notice, twd, std::int64_t{deleted ? 1 : 0}, *id});
    s.db.exec("DELETE FROM entry_comments WHERE entry_id = ?", {*id});
    for (std::size_t k = 0; k < lines.size(); ++k)
        s.db.exec("INSERT INTO entry_comments (entry_id, seq, text) VALUES (?, ?, ?)",
                  {*id, static_cast<std::int64_t>(k + 1), lines[k]});
    if (Trimmed(ParamText(p, 1)) == "0")
        s.db.exec("UPDATE complications SET removed = 1 WHERE entry_id = ?", {*id});
    tx.commit();
    return Reply::line("1");
}

// Three literals: patient, reminder date (short date format), the text's
// lines joined by "^". The record then carries the date in its header and
// the lines as its reminder text. A date that is no date is an error.
Reply remind(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(Field(ParamText(p, 0), '^', 1));
    if (!dfn || !s.db.queryInt("SELECT 1 FROM ac_patients WHERE dfn = ?", {*dfn}))
        return Reply::error("No anticoagulation record for patient " + Trimmed(ParamText(p, 0)) + ".");
    const auto date = ParseShortDate(Trimmed(ParamText(p, 1)), s.dates());
    if (!date)
        return Reply::error("The reminder date '" + ParamText(p, 1) + "' is not a date.");
    Transaction tx(s.db);
    s.db.exec("UPDATE ac_patients SET reminder_date = ? WHERE dfn = ?", {IsoDate(*date), *dfn});
    s.db.exec("DELETE FROM ac_texts WHERE dfn = ? AND kind = 'reminder'", {*dfn});
    const std::vector<std::string> lines = SplitFields(ParamText(p, 2), '^');
    for (std::size_t k = 0; k < lines.size(); ++k)
        s.db.exec("INSERT INTO ac_texts (dfn, kind, seq, text) VALUES (?, 'reminder', ?, ?)",
                  {*dfn, static_cast<std::int64_t>(k + 1), lines[k]});
    tx.commit();
    return Reply::line("1");
}

// ---- clinic queries ------------------------------------------------------------

// The clinic's patients: enrolled with a clinic key whose clinic id is the one sent.
constexpr const char *ClinicPatients = "SELECT a.dfn FROM ac_patients a JOIN clinics c ON c.clinic_key = a.clinic_key "
                                       "WHERE c.clinic_id = ?";

bool inGoal(const std::string &inr, const std::string &goal)
{
    const std::size_t dash = goal.find('-');
    const auto value = number(inr);
    if (!value || dash == std::string::npos)
        return false;
    const auto low = number(goal.substr(0, dash));
    const auto high = number(goal.substr(dash + 1));
    return low && high && *value >= *low && *value <= *high;
}

// Two literals: days, clinic. Among the clinic's patients with a completed
// visit in the last `days` days (today included), the percent (rounded to a
// whole number) whose INR at their last such visit lay within the goal of
// that visit (the record's goal when the visit has none), both ends
// included. Line 1 is the percent, empty when no patient had a visit; each
// further line names a patient not in goal or without an INR at that visit.
Reply allGoal(Session &s, const Params &p)
{
    const auto days = dayCount(p, 0);
    if (!days)
        return Reply::error("The number of days '" + ParamText(p, 0) + "' is not from 1 to 999.");
    const std::string since = IsoDate(s.dates().today().addDays(-(*days - 1)));
    DbStatement st(s.db.handle(),
                   std::string("SELECT pt.name, e.inr, CASE WHEN e.goal = '' THEN a.goal ELSE e.goal END "
                               "FROM entries e JOIN ac_patients a ON a.dfn = e.dfn JOIN patients pt ON pt.dfn = e.dfn "
                               "WHERE e.dfn IN (") +
                       ClinicPatients +
                       ") AND e.deleted = 0 AND e.status = 'SAVE' AND e.entry_date >= ? "
                       "AND e.entry_number = (SELECT max(x.entry_number) FROM entries x WHERE x.dfn = e.dfn "
                       "AND x.deleted = 0 AND x.status = 'SAVE' AND x.entry_date >= ?) ORDER BY pt.name");
    st.bind(1, Trimmed(ParamText(p, 1))).bind(2, since).bind(3, since);
    int patients = 0;
    int within = 0;
    std::vector<std::string> notInGoal;
    while (st.step()) {
        ++patients;
        const std::string inr = Trimmed(st.text(1));
        if (inGoal(inr, st.text(2)))
            ++within;
        else if (inr.empty())
            notInGoal.push_back(st.text(0) + "   no INR");
        else
            notInGoal.push_back(st.text(0) + "   INR " + inr + " (goal " + st.text(2) + ")");
    }
    Reply r;
    r.lines.push_back(patients == 0 ? std::string()
                                    : std::to_string(static_cast<int>(std::lround(100.0 * within / patients))));
    r.lines.insert(r.lines.end(), notInGoal.begin(), notInGoal.end());
    return r;
}

// One literal: clinic. For each day from today through the next 44 days
// that has any, the date (short date format) and the number of the clinic's
// patients scheduled that day: a next draw of the record or a scheduled
// appointment in the clinic, a patient counted once a day.
Reply clinicLoad(Session &s, const Params &p)
{
    const QDate today = s.dates().today();
    const std::string from = IsoDate(today);
    const std::string to = IsoDate(today.addDays(ClinicLoadDays - 1));
    const std::string clinic = Trimmed(ParamText(p, 0));
    DbStatement st(s.db.handle(), std::string("SELECT day, count(DISTINCT dfn) FROM ("
                                              "SELECT a.next_draw AS day, a.dfn FROM ac_patients a WHERE a.dfn IN (") +
                                      ClinicPatients +
                                      ") AND a.next_draw <> '' "
                                      "UNION SELECT substr(ap.starts, 1, 10), ap.dfn FROM appointments ap "
                                      "JOIN clinics c ON c.clinic_key = ap.clinic_key "
                                      "WHERE c.clinic_id = ? AND ap.status = 'scheduled') "
                                      "WHERE day >= ? AND day <= ? GROUP BY day ORDER BY day");
    st.bind(1, clinic).bind(2, clinic).bind(3, from).bind(4, to);
    Reply r;
    while (st.step())
        if (const auto d = ParseIsoDate(st.text(0)))
            r.lines.push_back(ShortDate(*d, s.dates()) + "   " + std::to_string(st.integer(1)));
    return r;
}

// Two literals: days, clinic. The clinic's active patients (not discharged:
// no "Inactive" stop date) without a flow-sheet entry in the last `days`
// days, each with the date of their last entry.
Reply noActivity(Session &s, const Params &p)
{
    const auto days = dayCount(p, 0);
    if (!days)
        return Reply::error("The number of days '" + ParamText(p, 0) + "' is not from 1 to 999.");
    const std::string since = IsoDate(s.dates().today().addDays(-(*days - 1)));
    DbStatement st(s.db.handle(),
                   std::string("SELECT pt.name, (SELECT max(e.entry_date) FROM entries e WHERE e.dfn = a.dfn "
                               "AND e.deleted = 0) AS last FROM ac_patients a JOIN patients pt ON pt.dfn = a.dfn "
                               "WHERE a.dfn IN (") +
                       ClinicPatients +
                       ") AND a.stop_date <> 'Inactive' AND (last IS NULL OR last < ?) ORDER BY pt.name");
    st.bind(1, Trimmed(ParamText(p, 1))).bind(2, since);
    Reply r;
    while (st.step()) {
        const auto last = ParseIsoDate(st.text(1));
        r.lines.push_back(st.text(0) + "   " +
                          (last ? "last entry " + ShortDate(*last, s.dates()) : std::string("no entries")));
    }
    return r;
}

// No parameters. The records locked now: patient ^ name ^ last four of the SSN.
Reply lockedPatients(Session &s, const Params &)
{
    DbStatement st(s.db.handle(), "SELECT a.dfn, pt.name, pt.ssn FROM ac_patients a JOIN patients pt "
                                  "ON pt.dfn = a.dfn WHERE a.lock_duz IS NOT NULL ORDER BY pt.name");
    Reply r;
    while (st.step()) {
        const std::string ssn = st.text(2);
        r.lines.push_back(std::to_string(st.integer(0)) + "^" + PieceSafe(st.text(1)) + "^" +
                          PieceSafe(ssn.size() > 4 ? ssn.substr(ssn.size() - 4) : ssn));
    }
    return r;
}

constexpr Procedure Table[] = {
    {"BLIX1 LOG", Access::Context, logEntry},     {"BLIX2 REMIND", Access::Context, remind},
    {"BLIX2 ALLGOAL", Access::Context, allGoal},  {"BLIX2 PTAPPT", Access::Context, clinicLoad},
    {"BLIX2 NOACT", Access::Context, noActivity}, {"BLIX1 GETPT", Access::Context, lockedPatients},
};

} // namespace

std::span<const Procedure> UtilityProcedures()
{
    return Table;
}

} // namespace sim
