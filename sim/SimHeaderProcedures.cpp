// Procedures of the patient's preferences and the record-header save: the visit at another clinic, the clinic's team
// list, and the header with its texts, bridging, clinic and lock.
#include "sim/SimProcedures.h"

#include "sim/SimDates.h"
#include "sim/SimText.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <optional>

namespace sim {
namespace {

std::int64_t numberOr(const std::string &text, std::int64_t fallback)
{
    return WholeNumber(text).value_or(fallback);
}

// The clinic id of a clinic key ("1;101" -> "1").
std::string clinicIdOf(const std::string &key)
{
    return Trimmed(Field(key, ';', 1));
}

// "BLIX APPTMTCH" (patient, clinic key): the patient's appointment at that
// clinic today, else the present moment, as the server's date/time.
Reply appointmentMatch(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(Field(ParamText(p, 0), '^', 1));
    const std::string key = Trimmed(ParamText(p, 1));
    if (dfn) {
        const auto starts =
            s.db.queryText("SELECT a.starts FROM appointments a JOIN clinics c ON c.clinic_key = a.clinic_key "
                           "WHERE a.dfn = ? AND (a.clinic_key = ? OR c.clinic_id = ?) AND substr(a.starts, 1, 10) = ? "
                           "AND a.status = 'scheduled' ORDER BY a.starts LIMIT 1",
                           {*dfn, key, clinicIdOf(key), IsoDate(s.dates().today())});
        if (starts) {
            const QDateTime when = QDateTime::fromString(QString::fromStdString(*starts), Qt::ISODate);
            if (when.isValid())
                return Reply::line(ServerDateTime(when));
        }
    }
    QDateTime now = s.dates().now();
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    return Reply::line(ServerDateTime(now));
}

// "BLIX1 TERASE" (patient, clinic name): takes the patient off the clinic's
// team list. "1^..." when done; "0^message" when the clinic has no team-list
// parameter (or is unknown).
Reply teamListErase(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(Field(ParamText(p, 0), '^', 1));
    const std::string name = Trimmed(ParamText(p, 1));
    const auto clinicId = s.db.queryText("SELECT clinic_id FROM clinics WHERE name = ? OR settings_name = ? "
                                         "ORDER BY name = ? DESC LIMIT 1",
                                         {name, name, name});
    const auto team = clinicId
                          ? s.db.queryText("SELECT team_name FROM clinic_team_lists WHERE clinic_id = ?", {*clinicId})
                          : std::nullopt;
    if (!team || Trimmed(*team).empty())
        return Reply::line("0^The team list parameter is not defined for clinic " + PieceSafe(name) + ".");
    if (!dfn)
        return Reply::line("0^No patient given.");
    Transaction tx(s.db);
    s.db.exec("DELETE FROM team_list WHERE clinic_id = ? AND dfn = ?", {*clinicId, *dfn});
    tx.commit();
    return Reply::line("1^Removed from team list " + PieceSafe(*team) + ".");
}

// A next draw as the header files it: a short date, optionally "@" (or a
// blank) and a time ("10:30 AM" or "14:30"). The time in the store as HH:mm.
struct NextDraw {
    std::string date; // ISO, empty for none
    std::string time; // HH:mm, empty for none
};
NextDraw nextDrawOf(const std::string &text, const DateSettings &dates)
{
    NextDraw draw;
    const auto date = ParseShortDate(text, dates);
    if (!date)
        return draw;
    draw.date = IsoDate(*date);
    std::string time;
    if (const std::size_t at = text.find('@'); at != std::string::npos)
        time = Trimmed(text.substr(at + 1));
    else if (const std::size_t blank = Trimmed(text).find(' '); blank != std::string::npos)
        time = Trimmed(Trimmed(text).substr(blank + 1));
    if (!time.empty()) {
        const QString t = QString::fromStdString(time);
        QTime clock;
        for (const char *format : {"h:mm AP", "h:mm ap", "H:mm", "H:mm:ss", "h:mm:ss AP"}) {
            clock = QTime::fromString(t, QString::fromLatin1(format));
            if (clock.isValid())
                break;
        }
        if (clock.isValid())
            draw.time = clock.toString(QStringLiteral("HH:mm")).toStdString();
    }
    return draw;
}

// Replaces the record's text lines of one kind.
void replaceTexts(Db &db, std::int64_t dfn, const char *kind, const std::string &joined)
{
    db.exec("DELETE FROM ac_texts WHERE dfn = ? AND kind = ?", {dfn, std::string(kind)});
    if (joined.empty())
        return;
    std::int64_t seq = 1;
    for (const std::string &line : SplitFields(joined, '^'))
        db.exec("INSERT INTO ac_texts (dfn, kind, seq, text) VALUES (?, ?, ?, ?)",
                {dfn, std::string(kind), seq++, line});
}

// "BLIX1 ADDTOP" (the header list, subscripts "0" to "8"): files the record
// header of an enrolled patient. Texts sent empty stay as they are (empty
// means unchanged); the bridging comments are always replaced. Piece 19 "0"
// releases the caller's lock. A record another user holds is not written.
Reply addTop(Session &s, const Params &p)
{
    std::vector<std::string> e(9);
    if (!p.empty())
        for (const auto &[subscript, value] : p[0].entries)
            if (const auto i = WholeNumber(subscript); i && *i >= 0 && *i < 9)
                e[static_cast<std::size_t>(*i)] = value;
    const auto dfn = WholeNumber(e[0]);
    if (!dfn || !s.db.queryInt("SELECT 1 FROM ac_patients WHERE dfn = ?", {*dfn}))
        return Reply::line("0^No anticoagulation record for this patient.");
    const auto holder =
        s.db.queryInt("SELECT lock_duz FROM ac_patients WHERE dfn = ? AND lock_duz IS NOT NULL", {*dfn});
    if (holder && *holder != s.duz)
        return Reply::line("0^The record is in use by another user.");

    std::vector<std::string> h = SplitFields(e[1], '^');
    h.resize(std::max<std::size_t>(h.size(), 20));
    const DateSettings &dates = s.dates();
    const NextDraw draw = nextDrawOf(h[3], dates);
    const auto reminder = ParseShortDate(h[17], dates);

    Transaction tx(s.db);
    s.db.exec("UPDATE ac_patients SET goal = ?, indication_text = ?, indication_code = ?, next_draw = ?, "
              "next_draw_time = ?, start_date = ?, stop_date = ?, duration = ?, signed_agreement = ?, "
              "orientation_date = ?, complexity = ?, msg_permission = ?, am_meds = ?, entry_status = ?, "
              "fee_basis = ?, updated_by = ?, reminder_date = ?, next_day_callback = ?, bridging = ?, "
              "updated_at = ? WHERE dfn = ?",
              {h[1],
               Field(h[2], '=', 1),
               Field(h[2], '=', 2),
               draw.date,
               draw.time,
               StoreDateOrText(h[4], dates),
               StoreDateOrText(h[5], dates),
               h[6],
               h[7],
               StoreDateOrText(h[8], dates),
               numberOr(h[9], 0),
               numberOr(h[10], 0),
               numberOr(h[11], 0),
               h[12],
               numberOr(h[13], 0),
               s.duz,
               reminder ? IsoDate(*reminder) : std::string(),
               numberOr(h[19], 0),
               std::int64_t{e[6] == "1"},
               dates.now().toString(Qt::ISODate).toStdString(),
               *dfn});
    const std::string clinicId = Trimmed(e[8]);
    if (!clinicId.empty())
        s.db.exec("UPDATE ac_patients SET clinic_key = (SELECT clinic_key FROM clinics WHERE clinic_id = ?) "
                  "WHERE dfn = ? AND EXISTS (SELECT 1 FROM clinics WHERE clinic_id = ?)",
                  {clinicId, *dfn, clinicId});
    const std::pair<const char *, const std::string &> texts[] = {
        {"special", e[2]}, {"risks", e[3]}, {"people", e[4]}, {"reminder", e[5]}};
    for (const auto &[kind, joined] : texts)
        if (!joined.empty())
            replaceTexts(s.db, *dfn, kind, joined);
    replaceTexts(s.db, *dfn, "bridging", e[7]);
    if (Trimmed(h[18]) == "0")
        s.db.exec("UPDATE ac_patients SET lock_duz = NULL, locked_at = NULL WHERE dfn = ?", {*dfn});
    tx.commit();
    return Reply::line("1");
}

constexpr Procedure Table[] = {
    {"BLIX APPTMTCH", Access::Context, appointmentMatch},
    {"BLIX1 TERASE", Access::Context, teamListErase},
    {"BLIX1 ADDTOP", Access::Context, addTop},
};

} // namespace

std::span<const Procedure> HeaderProcedures()
{
    return Table;
}

} // namespace sim
