// Procedures of the flow sheet's start-up and closing: patient, user, clinic
// settings, indications, laboratory results, contact data, the record with
// its lock, the flow sheet, and the percent-in-goal and show-rate figures.
#include "sim/SimProcedures.h"

#include "sim/SimComplications.h"
#include "sim/SimSchema.h"
#include "sim/SimText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace sim {
namespace {

// Results over "the last year" count from this many days before today.
constexpr int StatisticsDays = 365;

std::optional<std::int64_t> toInt(const std::string &text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.size() > 15)
        return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<double> toNumber(const std::string &text)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return std::nullopt;
    try {
        std::size_t used = 0;
        const double v = std::stod(t, &used);
        if (used != t.size() || !std::isfinite(v))
            return std::nullopt;
        return v;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string meta(Db &db, const char *key)
{
    return db.queryText("SELECT value FROM meta WHERE key = ?", {std::string(key)}).value_or(std::string());
}

std::string userName(Db &db, std::int64_t duz)
{
    return db.queryText("SELECT name FROM users WHERE duz = ?", {duz}).value_or(std::string());
}

bool isEnrolled(Db &db, std::int64_t dfn)
{
    return db.queryInt("SELECT 1 FROM ac_patients WHERE dfn = ?", {dfn}).has_value();
}

std::string shortFromIso(const Session &s, const std::string &iso)
{
    if (const auto d = ParseIsoDate(iso.substr(0, 10)))
        return ShortDate(*d, s.dates());
    return {};
}

// The patient's number from a parameter, or nullopt when it is no number.
std::optional<std::int64_t> dfnParam(const Params &p, std::size_t i = 0)
{
    return toInt(Field(ParamText(p, i), '^', 1));
}

// The visit: today's appointment of the patient, else the present moment
// (to the minute).
std::string visitDateTime(Session &s, std::int64_t dfn, const QDate &today, const QTime &time)
{
    const auto starts = s.db.queryText("SELECT starts FROM appointments WHERE dfn = ? AND substr(starts, 1, 10) = ? "
                                       "AND status = 'scheduled' ORDER BY starts LIMIT 1",
                                       {dfn, IsoDate(today)});
    if (starts && starts->size() >= 16) {
        // "YYYY-MM-DDTHH:MM[:SS]", read as it stands: a local time of day.
        const QDate date = QDate::fromString(QString::fromStdString(starts->substr(0, 10)), Qt::ISODate);
        const QTime at = QTime::fromString(QString::fromStdString(starts->substr(11)), Qt::ISODate);
        if (date.isValid() && at.isValid())
            return ServerDateTime(date, at);
    }
    return ServerDateTime(today, QTime(time.hour(), time.minute()));
}

// ---- patient and user ---------------------------------------------------------

// DFN^name^sex^^^SSN^today@time^clinic key^time-out^visit date/time.
Reply patient(Session &s, const Params &p)
{
    std::optional<std::int64_t> dfn;
    if (Trimmed(ParamText(p, 0)).empty())
        dfn = s.db.queryInt("SELECT selected_patient FROM users WHERE duz = ?", {s.duz});
    else
        dfn = dfnParam(p);
    if (!dfn)
        return Reply::line("0");
    DbStatement st(s.db.handle(), "SELECT p.name, p.sex, p.ssn, a.clinic_key FROM patients p "
                                  "LEFT JOIN ac_patients a ON a.dfn = p.dfn WHERE p.dfn = ?");
    st.bind(1, *dfn);
    if (!st.step())
        return Reply::line("0");
    s.currentDfn = *dfn;
    std::string clinic = st.text(3);
    if (clinic.empty())
        clinic = meta(s.db, "new_patient_clinic");
    const auto timeout = s.db.queryInt("SELECT timeout_seconds FROM users WHERE duz = ?", {s.duz});
    const QDate today = s.dates().today();
    const QTime time = LocalWallClock().time;
    std::vector<std::string> f(10);
    f[0] = std::to_string(*dfn);
    f[1] = st.text(0);
    f[2] = st.text(1);
    f[5] = st.text(2);
    f[6] = ShortDate(today, s.dates()) + "@" + time.toString(QStringLiteral("HH:mm")).toStdString();
    f[7] = clinic;
    f[8] = timeout ? std::to_string(*timeout) : std::string();
    f[9] = visitDateTime(s, *dfn, today, time);
    return Reply::line(JoinFields(f, '^'));
}

// "0" enrolled, "1" not yet enrolled, "99" patients cannot be added (the
// clinic that takes new patients is not configured).
Reply patientCheck(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (dfn && isEnrolled(s.db, *dfn))
        return Reply::line("0");
    if (meta(s.db, "new_patient_clinic").empty())
        return Reply::line("99");
    return Reply::line("1");
}

Reply provider(Session &s, const Params &)
{
    DbStatement st(s.db.handle(), "SELECT name, initials FROM users WHERE duz = ?");
    st.bind(1, s.duz);
    if (!st.step())
        return Reply::line("0");
    return Reply::line(std::to_string(s.duz) + "^" + st.text(0) + "^" + st.text(1));
}

// ---- clinics ------------------------------------------------------------------

// Line 1: the number of clinics ("0": none is set up); then name^key.
Reply clinics(Session &s, const Params &)
{
    DbStatement st(s.db.handle(), "SELECT name, clinic_key FROM clinics WHERE listed = 1 ORDER BY name");
    Reply r;
    r.lines.push_back("0");
    while (st.step())
        r.lines.push_back(PieceSafe(st.text(0)) + "^" + st.text(1));
    r.lines[0] = std::to_string(r.lines.size() - 1);
    return r;
}

// The four settings lines of a clinic; an unknown clinic, like one never set
// up, answers lines of empty pieces (line 1: 17 carets).
Reply clinicSettings(Session &s, const Params &p)
{
    const std::string key = ParamText(p, 0);
    const std::string id = Field(key, ';', 1);
    std::vector<std::vector<std::string>> lines;
    for (int n : ClinicSettingLinePieces)
        lines.emplace_back(static_cast<std::size_t>(n));
    // The column names come from the fixed settings table, never from a request.
    std::string columns;
    for (const ClinicSettingField &f : ClinicSettingFields())
        columns += (columns.empty() ? "" : ", ") + std::string(f.column);
    DbStatement st(s.db.handle(), "SELECT " + columns +
                                      " FROM clinics WHERE clinic_key = ? OR clinic_id = ? "
                                      "ORDER BY clinic_key = ? DESC LIMIT 1");
    st.bind(1, key).bind(2, id).bind(3, key);
    if (st.step()) {
        int column = 0;
        for (const ClinicSettingField &f : ClinicSettingFields()) {
            std::string &piece = lines[static_cast<std::size_t>(f.line - 1)][static_cast<std::size_t>(f.piece - 1)];
            const std::string value = PieceSafe(st.text(column++));
            if (f.sub == 0) {
                piece = value;
            } else {
                std::vector<std::string> subs = SplitFields(piece, '|');
                subs.resize(std::max<std::size_t>(subs.size(), static_cast<std::size_t>(f.sub)));
                subs[static_cast<std::size_t>(f.sub - 1)] = value;
                piece = JoinFields(subs, '|');
                if (piece.find_first_not_of('|') == std::string::npos)
                    piece.clear();
            }
        }
    }
    Reply r;
    for (const auto &fields : lines)
        r.lines.push_back(JoinFields(fields, '^'));
    return r;
}

// Indications for care: text^code, with ICD-10-CM codes for visits from
// 1 October 2015 on and ICD-9-CM codes before; "0" when the list is missing.
Reply indications(Session &s, const Params &p)
{
    bool icd10 = true;
    if (const auto visit = ParseServerDateTime(Trimmed(ParamText(p, 0))))
        icd10 = visit->date() >= QDate(2015, 10, 1);
    DbStatement st(s.db.handle(), "SELECT text, icd9, icd10 FROM indications ORDER BY seq");
    Reply r;
    while (st.step())
        r.lines.push_back(PieceSafe(st.text(0)) + "^" + st.text(icd10 ? 2 : 1));
    if (r.lines.empty())
        r.lines.push_back("0");
    return r;
}

// ---- laboratory -----------------------------------------------------------------

// The latest hematocrit or hemoglobin: value^date^test name.
Reply hematocrit(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return {};
    DbStatement st(s.db.handle(), "SELECT value, collected, test FROM lab_results WHERE dfn = ? "
                                  "AND test IN ('HCT', 'HGB') ORDER BY collected DESC, id DESC LIMIT 1");
    st.bind(1, *dfn);
    if (!st.step())
        return {};
    const std::string test = st.text(2) == "HGB" ? "HEMOGLOBIN" : "HEMATOCRIT";
    return Reply::line(st.text(0) + "^" + shortFromIso(s, st.text(1)) + "^" + test);
}

// Every laboratory INR result of the patient, newest first: the chart's
// whole history reaches back to the first one. value^INR^date^day number.
Reply labInr(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return {};
    s.currentDfn = *dfn;
    DbStatement st(s.db.handle(), "SELECT value, collected FROM lab_results WHERE dfn = ? AND test = 'INR' "
                                  "ORDER BY collected DESC, id DESC");
    st.bind(1, *dfn);
    Reply r;
    while (st.step()) {
        const auto d = ParseIsoDate(st.text(1).substr(0, 10));
        if (!d)
            continue;
        r.lines.push_back(st.text(0) + "^INR^" + ShortDate(*d, s.dates()) + "^" + std::to_string(DayNumber(*d)));
    }
    return r;
}

// Outside results from the client's query text "^" ("^" value "^" date)...:
// value^day number^date, in the order of the query. A result the laboratory
// also holds (same day, same number) is answered with the laboratory's text,
// so that the client shows the two as one point. The laboratory is read once,
// over the days the query spans, through the index on the collection time.
Reply outsideInr(Session &s, const Params &p)
{
    struct Asked {
        std::string value;
        QDate date;
    };
    const std::vector<std::string> f = SplitFields(ParamText(p, 0), '^');
    std::vector<Asked> asked;
    for (std::size_t i = 2; i + 1 < f.size(); i += 2) {
        const auto date = ParseShortDate(f[i + 1], s.dates());
        if (const std::string value = Trimmed(f[i]); !value.empty() && date)
            asked.push_back({value, *date});
    }
    // The query names no patient: it belongs to the record read last on
    // this connection.
    std::multimap<std::string, std::string> labByDay;
    if (!asked.empty() && s.currentDfn > 0) {
        const auto [first, last] = std::minmax_element(asked.begin(), asked.end(),
                                                       [](const Asked &a, const Asked &b) { return a.date < b.date; });
        DbStatement st(s.db.handle(), "SELECT substr(collected, 1, 10), value FROM lab_results WHERE dfn = ? "
                                      "AND test = 'INR' AND collected >= ? AND collected < ? ORDER BY collected, id");
        st.bind(1, s.currentDfn).bind(2, IsoDate(first->date)).bind(3, IsoDate(last->date.addDays(1)));
        while (st.step())
            labByDay.emplace(st.text(0), st.text(1));
    }
    Reply r;
    for (const Asked &a : asked) {
        std::string text = a.value;
        if (const auto number = toNumber(a.value.find_first_of("<>") == std::string::npos ? a.value : "")) {
            const auto [from, to] = labByDay.equal_range(IsoDate(a.date));
            for (auto it = from; it != to; ++it) {
                const auto lab = toNumber(it->second);
                if (lab && std::fabs(*lab - *number) < 1e-9) {
                    text = it->second;
                    break;
                }
            }
        }
        r.lines.push_back(text + "^" + std::to_string(DayNumber(a.date)) + "^" + ShortDate(a.date, s.dates()));
    }
    return r;
}

// ---- contact data -----------------------------------------------------------------

// street 1^street 2^street 3^city^state^zip^bad address^".121" for a
// temporary address in force today.
Reply address(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return {};
    DbStatement st(s.db.handle(), "SELECT street1, street2, street3, city, state, zip, bad_address, temp_street1, "
                                  "temp_street2, temp_street3, temp_city, temp_state, temp_zip, temp_from, temp_to "
                                  "FROM patients WHERE dfn = ?");
    st.bind(1, *dfn);
    if (!st.step())
        return {};
    const std::string today = IsoDate(s.dates().today());
    const bool temporary =
        !st.text(7).empty() && !st.isNull(13) && st.text(13) <= today && (st.isNull(14) || st.text(14) >= today);
    const int base = temporary ? 7 : 0;
    std::vector<std::string> f;
    for (int i = 0; i < 6; ++i)
        f.push_back(PieceSafe(st.text(base + i)));
    f.push_back(st.integer(6) ? "1" : "0");
    f.push_back(temporary ? ".121" : "");
    return Reply::line(JoinFields(f, '^'));
}

Reply phones(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return {};
    DbStatement st(s.db.handle(), "SELECT home_phone, work_phone FROM patients WHERE dfn = ?");
    st.bind(1, *dfn);
    if (!st.step())
        return {};
    return Reply::line(PieceSafe(st.text(0)) + "^" + PieceSafe(st.text(1)));
}

// ---- the anticoagulation record ---------------------------------------------------

// A record line: a label in piece 1, then one piece per text line. The client
// reads pieces up to the first empty one, so an empty line is sent as a blank.
std::string textLine(Session &s, std::int64_t dfn, const char *kind, std::string first)
{
    DbStatement st(s.db.handle(), "SELECT text FROM ac_texts WHERE dfn = ? AND kind = ? ORDER BY seq");
    st.bind(1, dfn).bind(2, std::string(kind));
    std::vector<std::string> texts;
    while (st.step())
        texts.push_back(PieceSafe(st.text(0)));
    while (!texts.empty() && Trimmed(texts.back()).empty())
        texts.pop_back();
    std::string line = std::move(first);
    for (std::string &t : texts)
        line += "^" + (t.empty() ? std::string(" ") : t);
    return line;
}

// Six lines: special instructions, risks, persons for messages, the header,
// the reminder text, bridging. Header piece 19 reads "1|" + the holder's name
// when another user holds the record.
Reply record(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return {};
    DbStatement st(s.db.handle(),
                   "SELECT goal, indication_text, indication_code, next_draw, next_draw_time, "
                   "start_date, stop_date, duration, signed_agreement, orientation_date, complexity, "
                   "msg_permission, am_meds, entry_status, fee_basis, fee_basis_exp, standing_order_exp, "
                   "reminder_date, lock_duz, next_day_callback, no_draw_days, bridging "
                   "FROM ac_patients WHERE dfn = ?");
    st.bind(1, *dfn);
    if (!st.step())
        return {};
    const DateSettings &ds = s.dates();
    std::vector<std::string> h(21);
    h[0] = std::to_string(*dfn);
    h[1] = PieceSafe(st.text(0));
    if (!st.text(1).empty() || !st.text(2).empty())
        h[2] = PieceSafe(st.text(1)) + "=" + PieceSafe(st.text(2));
    h[3] = shortFromIso(s, st.text(3));
    if (!h[3].empty() && !st.text(4).empty())
        h[3] += " " + st.text(4);
    h[4] = PieceSafe(RenderDateOrText(st.text(5), ds));
    h[5] = PieceSafe(RenderDateOrText(st.text(6), ds));
    h[6] = PieceSafe(st.text(7));
    h[7] = PieceSafe(st.text(8));
    h[8] = PieceSafe(RenderDateOrText(st.text(9), ds));
    h[9] = std::to_string(st.integer(10));
    h[10] = std::to_string(st.integer(11));
    h[11] = std::to_string(st.integer(12));
    h[12] = PieceSafe(st.text(13));
    h[13] = std::to_string(st.integer(14));
    h[14] = shortFromIso(s, st.text(15));
    h[16] = shortFromIso(s, st.text(16));
    h[17] = shortFromIso(s, st.text(17));
    h[18] = "0";
    if (!st.isNull(18) && st.integer(18) != s.duz)
        h[18] = "1|" + PieceSafe(userName(s.db, st.integer(18)));
    h[19] = std::to_string(st.integer(19));
    h[20] = PieceSafe(st.text(20));
    const bool bridging = st.integer(21) != 0;
    Reply r;
    r.lines = {textLine(s, *dfn, "special", "SPECIAL"),   textLine(s, *dfn, "risks", "RISKS"),
               textLine(s, *dfn, "people", "PEOPLE"),     JoinFields(h, '^'),
               textLine(s, *dfn, "reminder", "REMINDER"), textLine(s, *dfn, "bridging", bridging ? "1" : "0")};
    return r;
}

// One literal: patient number "^" user number. The lock is always taken for
// the signed-on user; a number naming someone else is refused. Answers "1"
// when the caller holds the lock, "0^in use by NAME" when another user does.
Reply lock(Session &s, const Params &p)
{
    const std::string arg = ParamText(p, 0);
    const auto dfn = toInt(Field(arg, '^', 1));
    const auto duz = toInt(Field(arg, '^', 2));
    if (!dfn || !isEnrolled(s.db, *dfn))
        return Reply::line("0^No anticoagulation record for this patient.");
    if (!duz || *duz != s.duz)
        return Reply::line("0^A record can be locked only for the signed-on user.");
    Transaction tx(s.db);
    s.db.exec("UPDATE ac_patients SET lock_duz = ?, locked_at = ? WHERE dfn = ? "
              "AND (lock_duz IS NULL OR lock_duz = ?)",
              {s.duz, s.dates().now().toString(Qt::ISODate).toStdString(), *dfn, s.duz});
    const auto holder = s.db.queryInt("SELECT lock_duz FROM ac_patients WHERE dfn = ?", {*dfn});
    tx.commit();
    if (holder && *holder == s.duz)
        return Reply::line("1");
    return Reply::line("0^in use by " + userName(s.db, holder.value_or(0)));
}

// Releases the record's lock, whoever holds it (the clinic utilities release
// the records of runs that ended without closing).
Reply unlock(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return Reply::line("0");
    Transaction tx(s.db);
    s.db.exec("UPDATE ac_patients SET lock_duz = NULL, locked_at = NULL WHERE dfn = ?", {*dfn});
    tx.commit();
    return Reply::line("1");
}

// ---- flow sheet -----------------------------------------------------------------

// One group per entry, oldest first: the entry line, its comment lines and
// its complication lines (a "Date of complication:" line and one line per
// item of each complication).
Reply flowsheet(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return {};
    s.currentDfn = *dfn;
    Transaction tx(s.db, Transaction::Kind::Read);
    std::map<std::int64_t, std::vector<std::string>> comments;
    {
        DbStatement st(s.db.handle(),
                       "SELECT c.entry_id, c.text FROM entry_comments c JOIN entries e ON e.id = c.entry_id "
                       "WHERE e.dfn = ? AND e.deleted = 0 ORDER BY c.entry_id, c.seq");
        st.bind(1, *dfn);
        while (st.step()) {
            const std::string t = st.text(1);
            comments[st.integer(0)].push_back(t.empty() ? std::string(" ") : t);
        }
    }
    std::map<std::int64_t, std::vector<std::string>> complications;
    {
        DbStatement st(s.db.handle(), "SELECT entry_id, comp_date, items FROM complications WHERE dfn = ? "
                                      "AND entry_id IS NOT NULL AND removed = 0 ORDER BY id");
        st.bind(1, *dfn);
        while (st.step()) {
            auto &lines = complications[st.integer(0)];
            const std::vector<std::string> more = ComplicationLines(s, st.text(1), st.text(2));
            lines.insert(lines.end(), more.begin(), more.end());
        }
    }
    // Complications filed alone on a day without an entry: groups of their
    // own, in date order among the entries but never after the last one.
    const std::vector<LoneComplicationGroup> lone = LoneComplicationGroups(s, *dfn);
    DbStatement st(s.db.handle(), "SELECT e.id, e.entry_number, e.entry_date, e.inr, e.lab_location, e.pill_strength, "
                                  "e.twd, e.daily_mg, e.patient_notice, e.visit_datetime, coalesce(u.name, ''), "
                                  "e.indication, e.goal, e.attendance FROM entries e "
                                  "LEFT JOIN users u ON u.duz = e.entered_by "
                                  "WHERE e.dfn = ? AND e.deleted = 0 ORDER BY e.entry_number");
    st.bind(1, *dfn);
    Reply r;
    std::vector<std::vector<std::string>> groups;
    std::vector<std::string> groupDates;
    while (st.step()) {
        const std::int64_t id = st.integer(0);
        auto &c = comments[id];
        auto &k = complications[id];
        std::vector<std::string> f(13);
        f[0] = std::to_string(c.size()) + "," + std::to_string(k.size()) + "|" + shortFromIso(s, st.text(2));
        f[1] = std::to_string(st.integer(1));
        for (int i = 2; i < 13; ++i)
            f[static_cast<std::size_t>(i)] = PieceSafe(st.text(i + 1));
        std::vector<std::string> group{JoinFields(f, '^')};
        group.insert(group.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
        group.insert(group.end(), std::make_move_iterator(k.begin()), std::make_move_iterator(k.end()));
        groups.push_back(std::move(group));
        groupDates.push_back(st.text(2));
    }
    r.lines = MergeLoneComplications(std::move(groups), groupDates, lone);
    return r;
}

struct Goal {
    double low = 0;
    double high = 0;
};

std::optional<Goal> parseGoal(const std::string &text)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const auto low = toNumber(text.substr(0, dash));
    const auto high = toNumber(text.substr(dash + 1));
    if (!low || !high || *low > *high)
        return std::nullopt;
    return Goal{*low, *high};
}

// Percent in goal over the completed entries of the last year that carry an
// INR: in goal when the value lies within the goal range of that entry (the
// patient's present goal when the entry has none), both ends included; a
// value given as "<x" or ">x" is outside any range. With "1" only stable
// visits count (entries made while the patient was not complex).
// Answers percent^count; the percent is rounded to a whole number.
Reply percentInGoal(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return Reply::line("0^0");
    const bool stableOnly = Trimmed(ParamText(p, 1)) == "1";
    const auto current =
        parseGoal(s.db.queryText("SELECT goal FROM ac_patients WHERE dfn = ?", {*dfn}).value_or(std::string()));
    DbStatement st(s.db.handle(), "SELECT inr, goal, complex FROM entries WHERE dfn = ? AND deleted = 0 "
                                  "AND status = 'SAVE' AND inr <> '' AND entry_date >= ?");
    st.bind(1, *dfn).bind(2, IsoDate(s.dates().today().addDays(-StatisticsDays)));
    int count = 0;
    int inGoal = 0;
    while (st.step()) {
        if (stableOnly && st.integer(2) != 0)
            continue;
        const std::string value = Trimmed(st.text(0));
        const bool bounded = value.find_first_of("<>") != std::string::npos;
        const auto number = toNumber(value);
        if (!bounded && !number)
            continue; // not an INR value at all
        ++count;
        auto goal = parseGoal(st.text(1));
        if (!goal)
            goal = current;
        const double v = number.value_or(-1.0);
        if (!bounded && goal && v >= goal->low - 1e-9 && v <= goal->high + 1e-9)
            ++inGoal;
    }
    const int percent = count ? static_cast<int>(std::lround(100.0 * inGoal / count)) : 0;
    return Reply::line(std::to_string(percent) + "^" + std::to_string(count));
}

// Show rate over the completed entries of the last year: the share of visits
// the patient kept (attendance code other than 3, missed appointment).
// Answers percent^visits, the percent empty when there was no visit.
Reply showRate(Session &s, const Params &p)
{
    const auto dfn = dfnParam(p);
    if (!dfn)
        return Reply::line("^0");
    DbStatement st(s.db.handle(), "SELECT count(*), coalesce(sum(attendance = '3'), 0) FROM entries WHERE dfn = ? "
                                  "AND deleted = 0 AND status = 'SAVE' AND entry_date >= ?");
    st.bind(1, *dfn).bind(2, IsoDate(s.dates().today().addDays(-StatisticsDays)));
    st.step();
    const std::int64_t visits = st.integer(0);
    const std::int64_t missed = st.integer(1);
    if (visits == 0)
        return Reply::line("^0");
    const auto percent = std::lround(100.0 * static_cast<double>(visits - missed) / static_cast<double>(visits));
    return Reply::line(std::to_string(percent) + "^" + std::to_string(visits));
}

// Deletes an unsigned note of the caller. Answers "0", or "1^reason" when
// the note cannot be deleted.
Reply deleteNote(Session &s, const Params &p)
{
    const auto ien = toInt(ParamText(p, 0));
    if (!ien)
        return Reply::line("1^No such note.");
    DbStatement st(s.db.handle(), "SELECT author, status FROM notes WHERE ien = ?");
    st.bind(1, *ien);
    if (!st.step() || st.text(1) == "deleted")
        return Reply::line("1^No such note.");
    if (st.text(1) == "signed")
        return Reply::line("1^The note has been signed and cannot be deleted.");
    if (st.integer(0) != s.duz)
        return Reply::line("1^Only the author may delete an unsigned note.");
    Transaction tx(s.db);
    s.db.exec("UPDATE notes SET status = 'deleted' WHERE ien = ?", {*ien});
    tx.commit();
    return Reply::line("0");
}

constexpr Procedure Table[] = {
    {"BLIX PATIENT", Access::Context, patient},       {"BLIX1 PTCHECK", Access::Context, patientCheck},
    {"BLIX PROVIDER", Access::Context, provider},     {"BLIXSET GETCLINS", Access::Context, clinics},
    {"BLIXSET GET", Access::Context, clinicSettings}, {"BLIXSET INDICS", Access::Context, indications},
    {"BLIX HCT", Access::Context, hematocrit},        {"BLIX INR", Access::Context, labInr},
    {"BLIX3 PTADR", Access::Context, address},        {"BLIX3 PTFONE", Access::Context, phones},
    {"BLIX1 ACDATA", Access::Context, record},        {"BLIX1 LOCK", Access::Context, lock},
    {"BLIX1 FLOWTT", Access::Context, flowsheet},     {"BLIX1 OUTINR", Access::Context, outsideInr},
    {"BLIX1 PCGOAL", Access::Context, percentInGoal}, {"BLIX2 SHOWRATE", Access::Context, showRate},
    {"BLIX1 UNLOCK", Access::Context, unlock},        {"HOB DELETE RECORD", Access::Context, deleteNote},
};

} // namespace

std::span<const Procedure> StartupProcedures()
{
    return Table;
}

} // namespace sim
