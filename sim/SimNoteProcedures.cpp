// Progress notes and consults: the signature check, creating, updating, signing
// the caller's notes, and the patient's pending consults. The signature code
// is checked against the salted hash the user's row holds; it is never stored,
// logged or answered.
#include "sim/SimProcedures.h"

#include "sim/SimDates.h"
#include "sim/SimSecrets.h"
#include "sim/SimText.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace sim {
namespace {

// The code matches the caller's signature code.
bool signatureMatches(Session &s, const std::string &code)
{
    DbStatement st(s.db.handle(), "SELECT esig_salt, esig_hash FROM users WHERE duz = ?");
    st.bind(1, s.duz);
    if (!st.step() || st.isNull(0) || st.isNull(1) || code.empty())
        return false;
    return CodeMatches(code, st.text(0), st.text(1));
}

// The caller's unsigned note, or the reason it is none.
std::optional<std::string> unsignedNoteProblem(Session &s, std::int64_t ien)
{
    DbStatement st(s.db.handle(), "SELECT author, status FROM notes WHERE ien = ?");
    st.bind(1, ien);
    if (!st.step() || st.text(1) == "deleted")
        return "No such note.";
    if (st.text(1) == "signed")
        return "The note has already been signed.";
    if (st.integer(0) != s.duz)
        return "Only the author may change an unsigned note.";
    return std::nullopt;
}

std::string now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
}

// "BLIX SIGCHECK": "1" when the code as typed is the caller's signature code, else "0".
Reply signatureCheck(Session &s, const Params &p)
{
    return Reply::line(signatureMatches(s, ParamText(p, 0)) ? "1" : "0");
}

// Line i of a note list entry's subscript "TEXT",i,0; nullopt for another subscript.
std::optional<std::int64_t> textLineNumber(const std::string &subscript)
{
    constexpr std::string_view prefix = "\"TEXT\",";
    constexpr std::string_view suffix = ",0";
    if (subscript.size() <= prefix.size() + suffix.size() || subscript.compare(0, prefix.size(), prefix) != 0 ||
        subscript.compare(subscript.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const auto n = WholeNumber(subscript.substr(prefix.size(), subscript.size() - prefix.size() - suffix.size()));
    if (!n || *n < 1)
        return std::nullopt;
    return n;
}

// "HOB CREATE RECORD": patient, title, three empty fields, the text list, the
// visit string. Answers the new note's number, or "0^reason".
Reply createNote(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(ParamText(p, 0));
    if (!dfn || !s.db.queryInt("SELECT dfn FROM patients WHERE dfn = ?", {*dfn}))
        return Reply::line("0^No such patient.");
    const std::string title = ParamText(p, 1);
    if (!s.db.queryInt("SELECT count(*) FROM note_titles WHERE ien = ?", {title}).value_or(0))
        return Reply::line("0^No such note title.");
    std::vector<std::pair<std::int64_t, std::string>> lines;
    if (p.size() > 5)
        for (const auto &[subscript, value] : p[5].entries) {
            const auto n = textLineNumber(subscript);
            if (!n)
                return Reply::line("0^The note text is not in the expected form.");
            lines.emplace_back(*n, value);
        }
    if (lines.empty())
        return Reply::line("0^The note has no text.");
    std::sort(lines.begin(), lines.end());
    if (std::adjacent_find(lines.begin(), lines.end(),
                           [](const auto &a, const auto &b) { return a.first == b.first; }) != lines.end())
        return Reply::line("0^The note text repeats a line.");

    Transaction tx(s.db);
    s.db.exec("INSERT INTO notes (dfn, title, visit, author, created_at) VALUES (?, ?, ?, ?, ?)",
              {*dfn, title, ParamText(p, 6), s.duz, now()});
    const std::int64_t ien = s.db.lastInsertId();
    for (const auto &[seq, text] : lines)
        s.db.exec("INSERT INTO note_lines (ien, seq, text) VALUES (?, ?, ?)", {ien, seq, text});
    tx.commit();
    return Reply::line(std::to_string(ien));
}

// "HOB UPDATE RECORD": the note and a list of fields, each named bare or in
// parentheses ("1208" or "(1208)"): "1205" and "1211" the location, "1208" the
// cosigner, "1202" the author (only the caller, who wrote it). Answers the
// note's number, or "0^reason".
Reply updateNote(Session &s, const Params &p)
{
    const auto ien = WholeNumber(ParamText(p, 0));
    if (!ien)
        return Reply::line("0^No such note.");
    if (const auto problem = unsignedNoteProblem(s, *ien))
        return Reply::line("0^" + *problem);
    std::optional<std::string> location;
    std::optional<std::int64_t> cosigner;
    if (p.size() > 1)
        for (const auto &[named, value] : p[1].entries) {
            const std::string field = named.size() > 2 && named.front() == '(' && named.back() == ')'
                                          ? named.substr(1, named.size() - 2)
                                          : named;
            if (field == "1202") {
                if (WholeNumber(value) != s.duz)
                    return Reply::line("0^The author cannot be changed.");
            } else if (field == "1205" || field == "1211") {
                if (!s.db.queryInt("SELECT count(*) FROM locations WHERE ien = ?", {value}).value_or(0))
                    return Reply::line("0^No such location.");
                location = value;
            } else if (field == "1208") {
                const auto duz = WholeNumber(value);
                if (!duz || !s.db.queryInt("SELECT count(*) FROM users WHERE duz = ?", {*duz}).value_or(0))
                    return Reply::line("0^No such cosigner.");
                cosigner = *duz;
            } else {
                return Reply::line("0^Field " + field + " cannot be updated.");
            }
        }
    Transaction tx(s.db);
    if (location)
        s.db.exec("UPDATE notes SET location = ? WHERE ien = ?", {*location, *ien});
    if (cosigner)
        s.db.exec("UPDATE notes SET cosigner = ? WHERE ien = ?", {*cosigner, *ien});
    tx.commit();
    return Reply::line(std::to_string(*ien));
}

// "HOB SIGN RECORD": the note and the enciphered signature code. An empty code
// leaves the note unsigned ("0"); a wrong one too, with the reason.
Reply signNote(Session &s, const Params &p)
{
    const auto ien = WholeNumber(ParamText(p, 0));
    if (!ien)
        return Reply::line("0^No such note.");
    if (const auto problem = unsignedNoteProblem(s, *ien))
        return Reply::line("0^" + *problem);
    const std::string enciphered = ParamText(p, 1);
    if (enciphered.empty())
        return Reply::line("0");
    std::optional<std::string> code = s.cipher.decipher(enciphered);
    const bool matches = code && signatureMatches(s, *code);
    if (code)
        std::fill(code->begin(), code->end(), '\0');
    if (!matches)
        return Reply::line("0^The electronic signature code is not valid.");
    Transaction tx(s.db);
    s.db.exec("UPDATE notes SET status = 'signed', signed_at = ? WHERE ien = ?", {now(), *ien});
    tx.commit();
    return Reply::line("1");
}

// "BLIXX CONSULT": the patient's pending consults of the service (all of them
// for an empty service), one line each: the service and request, then the
// consult's number.
Reply pendingConsults(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(ParamText(p, 0));
    if (!dfn)
        return Reply{};
    const std::string service = ParamText(p, 1);
    DbStatement st(s.db.handle(), "SELECT id, service, text FROM consults WHERE dfn = ? AND status = 'pending' "
                                  "AND (? = '' OR service = ?) ORDER BY id");
    st.bindAll({*dfn, service, service});
    std::vector<std::string> lines;
    while (st.step())
        lines.push_back(st.text(1) + ": " + st.text(2) + "^" + std::to_string(st.integer(0)));
    return Reply{std::move(lines), {}, {}};
}

constexpr Procedure Table[] = {
    {"BLIX SIGCHECK", Access::Context, signatureCheck},  {"HOB CREATE RECORD", Access::Context, createNote},
    {"HOB UPDATE RECORD", Access::Context, updateNote},  {"HOB SIGN RECORD", Access::Context, signNote},
    {"BLIXX CONSULT", Access::Context, pendingConsults},
};

} // namespace

std::span<const Procedure> NoteProcedures()
{
    return Table;
}

} // namespace sim
