// Procedures of a visit's completion: the local lab orders, the enrolment of a new patient, the flow-sheet entry
// with its comments, letter lines, complication and hematocrit, and the consults resolved after an intake note.
#include "sim/SimProcedures.h"

#include "sim/SimDates.h"
#include "sim/SimDb.h"
#include "sim/SimText.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace sim {
namespace {

std::string nowText(Session &s)
{
    return s.dates().now().toString(Qt::ISODate).toStdString();
}

// The elements of a list parameter by subscript "0", "1", ...
std::vector<std::string> listElements(const Params &p)
{
    std::vector<std::string> e;
    if (p.empty())
        return e;
    for (const auto &[subscript, value] : p[0].entries) {
        const auto i = WholeNumber(subscript);
        if (!i || *i > 100000)
            continue;
        if (e.size() <= static_cast<std::size_t>(*i))
            e.resize(static_cast<std::size_t>(*i) + 1);
        e[static_cast<std::size_t>(*i)] = value;
    }
    return e;
}

// "BLIX ORDER" (patient, provider, location, orderable, draw date): one lab
// order. "1^Order placed." or "0^reason" (an orderable, patient or provider
// this server does not know, or no draw date).
Reply placeOrder(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(Field(ParamText(p, 0), '^', 1));
    const auto provider = WholeNumber(ParamText(p, 1));
    const std::string location = Trimmed(ParamText(p, 2));
    const std::string orderable = Trimmed(ParamText(p, 3));
    const std::string drawDate = Trimmed(ParamText(p, 4));
    if (!dfn || !s.db.queryInt("SELECT 1 FROM patients WHERE dfn = ?", {*dfn}))
        return Reply::line("0^No such patient.");
    if (!provider || !s.db.queryInt("SELECT 1 FROM users WHERE duz = ?", {*provider}))
        return Reply::line("0^No such ordering provider.");
    const auto name = s.db.queryText("SELECT name FROM lab_orderables WHERE ien = ?", {orderable});
    if (!name)
        return Reply::line("0^Lab orderable " + PieceSafe(orderable) + " is not defined.");
    if (!ParseShortDate(Field(drawDate, '@', 1), s.dates()))
        return Reply::line("0^No collection date for the " + PieceSafe(*name) + " order.");
    Transaction tx(s.db);
    s.db.exec("INSERT INTO lab_orders (dfn, provider, location, orderable, draw_date, placed_by, placed_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              {*dfn, *provider, location, orderable, drawDate, s.duz, nowText(s)});
    tx.commit();
    return Reply::line("1^" + PieceSafe(*name) + " order placed.");
}

// "BLIX1 PTENTER" (patient): enrols the patient in the anticoagulation file
// at the new-patient clinic; an enrolled patient stays as he is.
Reply enrolPatient(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(Field(ParamText(p, 0), '^', 1));
    if (!dfn || !s.db.queryInt("SELECT 1 FROM patients WHERE dfn = ?", {*dfn}))
        return Reply::line("0^No such patient.");
    Transaction tx(s.db);
    const auto clinic = s.db.queryText("SELECT value FROM meta WHERE key = 'new_patient_clinic'");
    s.db.exec("INSERT OR IGNORE INTO ac_patients (dfn, clinic_key, added_on) VALUES (?, ?, ?)",
              {*dfn, clinic ? DbValue(*clinic) : DbValue(), IsoDate(s.dates().today())});
    tx.commit();
    return Reply::line("1");
}

// "BLIX1 COMPTEST" (the entry list): files the flow-sheet entry of the
// visit. The patient's latest entry is replaced in place when it is one in
// progress (a temporary save) or the same visit filed again; else a new
// entry follows the last one. The record's entry status becomes the save
// mode. An entry the store cannot hold is a server error.
Reply fileEntry(Session &s, const Params &p)
{
    std::vector<std::string> e = listElements(p);
    e.resize(std::max<std::size_t>(e.size(), 6));
    const auto dfn = WholeNumber(e[0]);
    if (!dfn || !s.db.queryInt("SELECT 1 FROM ac_patients WHERE dfn = ?", {*dfn}))
        return Reply::error("No anticoagulation record for this patient.");
    const std::string mode = Trimmed(e[2]) == "TEMPSAVE" ? "TEMPSAVE" : "SAVE";
    std::vector<std::string> f = SplitFields(e[1], '^');
    f.resize(std::max<std::size_t>(f.size(), 13));
    const DateSettings &dates = s.dates();
    const auto inrDate = ParseShortDate(f[0], dates);
    const std::string entryDate = IsoDate(inrDate.value_or(dates.today()));

    std::vector<std::string> x = SplitFields(e[3], '^');
    x.resize(std::max<std::size_t>(x.size(), 4));
    std::vector<std::string> hct = SplitFields(x[3], '|');
    hct.resize(std::max<std::size_t>(hct.size(), 3));
    const auto hctDate = ParseShortDate(hct[1], dates);

    std::vector<std::string> comments;
    std::size_t next = 5;
    const auto lines = [&](std::vector<std::string> &into) {
        const auto count = WholeNumber(next < e.size() ? e[next] : std::string()).value_or(0);
        ++next;
        for (std::int64_t i = 0; i < count && next < e.size(); ++i)
            into.push_back(e[next++]);
    };
    lines(comments);
    std::vector<std::string> letters;
    lines(letters);

    Transaction tx(s.db);
    const auto complex = s.db.queryInt("SELECT complexity = 1 FROM ac_patients WHERE dfn = ?", {*dfn});
    const std::string visit = f[8];
    std::optional<std::int64_t> id =
        s.db.queryInt("SELECT id FROM entries WHERE dfn = ? AND deleted = 0 AND (status = 'TEMPSAVE' OR "
                      "(visit_datetime = ? AND visit_datetime <> '')) AND entry_number = (SELECT max(entry_number) "
                      "FROM entries WHERE dfn = ? AND deleted = 0)",
                      {*dfn, visit, *dfn});
    const std::vector<DbValue> values = {entryDate,
                                         f[2],
                                         f[3],
                                         f[4],
                                         f[5],
                                         f[6],
                                         f[7],
                                         visit,
                                         WholeNumber(f[9]) ? DbValue(*WholeNumber(f[9])) : DbValue(),
                                         f[10],
                                         f[11],
                                         f[12],
                                         mode,
                                         complex.value_or(0),
                                         Trimmed(x[1]),
                                         Trimmed(x[0]),
                                         hct[0],
                                         hctDate ? IsoDate(*hctDate) : std::string(),
                                         hct[2],
                                         nowText(s)};
    if (id) {
        std::vector<DbValue> update = values;
        update.push_back(*id);
        s.db.exec("UPDATE entries SET entry_date = ?, inr = ?, lab_location = ?, pill_strength = ?, twd = ?, "
                  "daily_mg = ?, patient_notice = ?, visit_datetime = ?, entered_by = ?, indication = ?, goal = ?, "
                  "attendance = ?, status = ?, complex = ?, clinic_id = ?, no_draw_days = ?, hct_value = ?, "
                  "hct_date = ?, hct_location = ?, filed_at = ? WHERE id = ?",
                  update);
        s.db.exec("DELETE FROM entry_comments WHERE entry_id = ?", {*id});
        s.db.exec("DELETE FROM entry_letter_lines WHERE entry_id = ?", {*id});
        s.db.exec("DELETE FROM complications WHERE entry_id = ?", {*id});
    } else {
        const std::int64_t number =
            s.db.queryInt("SELECT coalesce(max(entry_number), 0) + 1 FROM entries WHERE dfn = ?", {*dfn}).value_or(1);
        std::vector<DbValue> insert = {*dfn, number};
        insert.insert(insert.end(), values.begin(), values.end());
        s.db.exec("INSERT INTO entries (dfn, entry_number, entry_date, inr, lab_location, pill_strength, twd, "
                  "daily_mg, patient_notice, visit_datetime, entered_by, indication, goal, attendance, status, "
                  "complex, clinic_id, no_draw_days, hct_value, hct_date, hct_location, filed_at) VALUES "
                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  insert);
        id = s.db.lastInsertId();
    }
    for (std::size_t i = 0; i < comments.size(); ++i)
        s.db.exec("INSERT INTO entry_comments (entry_id, seq, text) VALUES (?, ?, ?)",
                  {*id, static_cast<std::int64_t>(i + 1), comments[i]});
    for (std::size_t i = 0; i < letters.size(); ++i)
        s.db.exec("INSERT INTO entry_letter_lines (entry_id, seq, text) VALUES (?, ?, ?)",
                  {*id, static_cast<std::int64_t>(i + 1), letters[i]});
    // The complication: "tally|date^item^item^...".
    const std::string &complication = e[4];
    const auto tally = WholeNumber(Field(Field(complication, '^', 1), '|', 1));
    const auto compDate = ParseShortDate(Field(Field(complication, '^', 1), '|', 2), dates);
    if (tally && *tally > 0 && compDate) {
        const std::size_t caret = complication.find('^');
        const std::string items = caret == std::string::npos ? std::string() : complication.substr(caret + 1);
        s.db.exec("INSERT INTO complications (dfn, entry_id, code, comp_date, items, entered_by, entered_on) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {*dfn, *id, *tally, IsoDate(*compDate), items, s.duz, IsoDate(dates.today())});
    }
    s.db.exec("UPDATE ac_patients SET entry_status = ?, updated_at = ? WHERE dfn = ?", {mode, nowText(s), *dfn});
    tx.commit();
    return Reply::line("1");
}

// "BLIX CONCOMP" (consult, note, user): completes a pending consult with the
// signed note. "1" when done, "0" otherwise.
Reply completeConsult(Session &s, const Params &p)
{
    const auto consult = WholeNumber(ParamText(p, 0));
    const auto note = WholeNumber(ParamText(p, 1));
    if (!consult)
        return Reply::line("0");
    Transaction tx(s.db);
    const int changed = s.db.exec("UPDATE consults SET status = 'complete', note_ien = ?, resolved_by = ?, "
                                  "resolved_at = ? WHERE id = ? AND status = 'pending'",
                                  {note ? DbValue(*note) : DbValue(), s.duz, nowText(s), *consult});
    tx.commit();
    return Reply::line(changed > 0 ? "1" : "0");
}

constexpr Procedure Table[] = {
    {"BLIX ORDER", Access::Context, placeOrder},
    {"BLIX1 PTENTER", Access::Context, enrolPatient},
    {"BLIX1 COMPTEST", Access::Context, fileEntry},
    {"BLIX CONCOMP", Access::Context, completeConsult},
};

} // namespace

std::span<const Procedure> CompletionProcedures()
{
    return Table;
}

void AddConsultDemo(Db &db)
{
    // 108 has two pending consults (102, the new patient, has one).
    for (const char *text : {"Warfarin dosing after valve repair", "Bridging plan before a colonoscopy"})
        db.exec("INSERT INTO consults (dfn, service, text) VALUES (108, 'ANTICOAGULATION CONSULT', ?)",
                {std::string(text)});
}

} // namespace sim
