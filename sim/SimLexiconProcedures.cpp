// The diagnosis lookup's procedures: the frequency of a search text, the
// searches of the SNOMED CT concepts, the ICD-9-CM and the ICD-10-CM
// diagnoses (with the members of a category on demand), and the code of an
// entry on a date.
#include "sim/SimLexicon.h"
#include "sim/SimProcedures.h"

#include "sim/SimDates.h"
#include "sim/SimText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace sim {
namespace {

constexpr char NoMatchLine[] = "-1^No matches found.";

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The words of a text: runs of letters and digits, upper-cased.
std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

bool caseLess(const LexiconEntry &a, const LexiconEntry &b)
{
    const std::string ua = upper(a.term), ub = upper(b.term);
    return ua != ub ? ua < ub : a.ien < b.ien;
}

// Every word of the text begins a word of the term, or the text (holding a
// digit) begins the entry's code.
bool matches(const LexiconEntry &e, const std::string &text)
{
    const std::string wanted = upper(Trimmed(text));
    if (wanted.empty())
        return false;
    if (std::any_of(wanted.begin(), wanted.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
        upper(e.code).rfind(wanted, 0) == 0)
        return true;
    const auto termWords = words(e.term);
    const auto searchWords = words(wanted);
    if (searchWords.empty())
        return false;
    return std::all_of(searchWords.begin(), searchWords.end(), [&termWords](const std::string &w) {
        return std::any_of(termWords.begin(), termWords.end(),
                           [&w](const std::string &t) { return t.rfind(w, 0) == 0; });
    });
}

std::string resultLine(const LexiconEntry &e, const std::string &parentPosition)
{
    return (e.isCategory ? std::string("+") : std::to_string(e.ien)) + "^" + PieceSafe(e.term) + "^" + e.codeSys + "^" +
           e.code + "^^" + e.targetCode + "^^" + parentPosition + "^" + e.codeIen;
}

LexiconEntry readEntry(DbStatement &st)
{
    LexiconEntry e;
    e.ien = st.integer(0);
    e.term = st.text(1);
    e.codeSys = st.text(2);
    e.code = st.text(3);
    e.targetCode = st.text(4);
    e.category = st.text(5);
    e.isCategory = st.integer(6) != 0;
    e.codeIen = st.text(7);
    e.parentIen = st.isNull(8) ? 0 : st.integer(8);
    e.activeFrom = ParseIsoDate(st.text(9)).value_or(QDate(1, 1, 1));
    e.activeTo = ParseIsoDate(st.text(10)).value_or(QDate(9999, 12, 31));
    return e;
}

constexpr char EntryColumns[] = "SELECT ien, term, code_sys, code, target_code, coalesce(category, ''), is_category, "
                                "code_ien, parent_ien, active_from, active_to FROM lexicon";

// The date of the visit-date parameter: the server date/time as a number
// (either decimal separator), or today when it is -1, empty or no date.
QDate searchDate(const Session &s, const std::string &text)
{
    const std::string t = Trimmed(text);
    const std::string day = t.substr(0, t.find_first_of(".,"));
    if (day.size() == 7)
        if (const auto when = ParseServerDateTime(day))
            return when->date();
    return s.dates().today();
}

Reply lines(std::vector<std::string> out)
{
    Reply r;
    r.lines = std::move(out);
    return r;
}

// "WQWLEX GETFREQ": the search text -> the number of entries it matches.
Reply frequency(Session &s, const Params &p)
{
    return lines({std::to_string(LexiconFrequency(s.db, ParamText(p, 0)))});
}

// "RODAREVU4 LEX": text, application "ICD", date, extended 0/1, a flag. The
// normal search looks at the concepts mapped to ICD-9-CM, the extended one at
// the ICD-9-CM diagnoses.
Reply search(Session &s, const Params &p)
{
    if (Trimmed(ParamText(p, 1)) != "ICD")
        return lines({NoMatchLine});
    const bool extended = Trimmed(ParamText(p, 3)) == "1";
    return lines(
        LexiconSearchLines(s.db, extended ? LexIcd9 : LexSnomed, ParamText(p, 0), searchDate(s, ParamText(p, 2))));
}

// "WQWLEX GETI10DX": text, date -> the ICD-10-CM diagnoses.
Reply searchIcd10(Session &s, const Params &p)
{
    return lines(LexiconSearchLines(s.db, LexIcd10, ParamText(p, 0), searchDate(s, ParamText(p, 1))));
}

// "RODAREVU LEXCODE": entry, application "ICD", date -> the entry's ICD code
// (a concept's mapped code, a lay term's code) when the entry is valid then.
Reply entryCode(Session &s, const Params &p)
{
    const std::string ienText = Trimmed(ParamText(p, 0));
    const bool digits = !ienText.empty() && ienText.size() < 12 &&
                        std::all_of(ienText.begin(), ienText.end(), [](char c) { return c >= '0' && c <= '9'; });
    const LexiconEntry e = digits ? LexiconEntryByIen(s.db, std::stoll(ienText)) : LexiconEntry{};
    if (e.ien == 0 || e.isCategory || Trimmed(ParamText(p, 1)) != "ICD")
        return lines({"-1^No such entry."});
    if (!e.validOn(searchDate(s, ParamText(p, 2))))
        return lines({"-1^Not in force on that date."});
    const bool icd = e.codeSys.rfind("ICD", 0) == 0;
    return lines({icd && !e.code.empty() ? e.code : e.targetCode});
}

constexpr std::array<Procedure, 4> Table{{
    {"WQWLEX GETFREQ", Access::Context, frequency},
    {"RODAREVU4 LEX", Access::Context, search},
    {"WQWLEX GETI10DX", Access::Context, searchIcd10},
    {"RODAREVU LEXCODE", Access::Context, entryCode},
}};

} // namespace

std::vector<LexiconEntry> LexiconEntries(Db &db, const std::string &codeSys, const QDate &date)
{
    DbStatement st(db.handle(), std::string(EntryColumns) + " WHERE code_sys = ?");
    st.bind(1, codeSys);
    std::vector<LexiconEntry> out;
    while (st.step()) {
        LexiconEntry e = readEntry(st);
        if (e.validOn(date))
            out.push_back(std::move(e));
    }
    return out;
}

LexiconEntry LexiconEntryByIen(Db &db, std::int64_t ien)
{
    DbStatement st(db.handle(), std::string(EntryColumns) + " WHERE ien = ?");
    st.bind(1, ien);
    return st.step() ? readEntry(st) : LexiconEntry{};
}

std::vector<std::string> LexiconSearchLines(Db &db, const std::string &codeSys, const std::string &text,
                                            const QDate &date)
{
    const std::vector<LexiconEntry> all = LexiconEntries(db, codeSys, date);
    const std::string wanted = upper(Trimmed(text));

    // An expansion: the text is the code of a category in force.
    const auto category = std::find_if(all.begin(), all.end(), [&wanted](const LexiconEntry &e) {
        return e.isCategory && !wanted.empty() && upper(e.code) == wanted;
    });
    if (category != all.end()) {
        std::vector<LexiconEntry> members;
        for (const LexiconEntry &e : all)
            if (e.category == category->code)
                members.push_back(e);
        std::sort(members.begin(), members.end(), caseLess);
        std::vector<std::string> out;
        for (const LexiconEntry &e : members)
            out.push_back(resultLine(e, ""));
        return out.empty() ? std::vector<std::string>{NoMatchLine} : out;
    }

    std::vector<LexiconEntry> found;
    std::set<std::string> matchedCategories;
    for (const LexiconEntry &e : all)
        if (matches(e, text)) {
            found.push_back(e);
            if (e.isCategory)
                matchedCategories.insert(e.code);
        }
    // A term inside a matching category (at any depth) comes with that
    // category's expansion.
    std::map<std::string, std::string> heldBy;
    for (const LexiconEntry &e : all)
        if (e.isCategory)
            heldBy[e.code] = e.category;
    const auto insideMatch = [&](const LexiconEntry &e) {
        std::string up = e.category;
        for (int depth = 0; !up.empty() && depth < 16; ++depth) {
            if (matchedCategories.count(up))
                return true;
            up = heldBy.count(up) ? heldBy[up] : std::string();
        }
        return false;
    };
    found.erase(std::remove_if(found.begin(), found.end(), insideMatch), found.end());
    if (found.empty())
        return {NoMatchLine};

    // Broader terms first, each followed by the terms shown under it.
    std::set<std::int64_t> present;
    for (const LexiconEntry &e : found)
        present.insert(e.ien);
    std::map<std::int64_t, std::vector<LexiconEntry>> under;
    std::vector<LexiconEntry> tops;
    for (const LexiconEntry &e : found)
        (e.parentIen && present.count(e.parentIen) ? under[e.parentIen] : tops).push_back(e);
    std::sort(tops.begin(), tops.end(), caseLess);
    for (auto &[parent, children] : under)
        std::sort(children.begin(), children.end(), caseLess);

    std::vector<std::string> out;
    int nodes = 0;
    const auto place = [&](const auto &self, const LexiconEntry &e, int parentNode) -> void {
        out.push_back(resultLine(e, parentNode ? std::to_string(parentNode) : std::string()));
        const int node = ++nodes;
        if (e.isCategory)
            ++nodes; // the client's placeholder under a category counts as a node
        if (const auto it = under.find(e.ien); it != under.end())
            for (const LexiconEntry &child : it->second)
                self(self, child, node);
    };
    for (const LexiconEntry &e : tops)
        place(place, e, 0);
    return out;
}

std::int64_t LexiconFrequency(Db &db, const std::string &text)
{
    const std::string wanted = upper(Trimmed(text));
    if (const auto count = db.queryInt("SELECT count FROM lexicon_frequencies WHERE text = ?", {wanted}))
        return *count;
    std::int64_t count = 0;
    DbStatement st(db.handle(), std::string(EntryColumns));
    while (st.step())
        if (matches(readEntry(st), wanted))
            ++count;
    return count;
}

std::span<const Procedure> LexiconProcedures()
{
    return Table;
}

} // namespace sim
