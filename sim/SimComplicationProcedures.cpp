// "BLIX3 COMPENT": a complication filed alone, for the signed-on user; and the
// flow-sheet groups of complications that belong to no entry.
#include "sim/SimComplications.h"

#include "sim/SimDates.h"
#include "sim/SimSchema.h"
#include "sim/SimText.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace sim {
namespace {

// The report ends with this marker, the date it was entered and the user's
// initials; what comes before it are the complication's items.
constexpr std::string_view EnteredMarker = "         entered: ";
// The tally: hundreds a thrombotic event, tens a minor bleed, units the
// number of major criteria (at most six).
constexpr std::int64_t LargestTally = 116;

// The items of a report: the text before the marker, ending in one "^".
std::string itemsOfReport(const std::string &report)
{
    std::string items = report.substr(0, std::min(report.rfind(EnteredMarker), report.size()));
    while (!items.empty() && items.back() == '^')
        items.pop_back();
    if (!items.empty())
        items += '^';
    return items;
}

// Five literals: patient, user, tally, report, date of the complication in the
// short date format. The complication joins the entry of its date when the
// patient has one, else it stands alone. Answers "1"; a complication filed in
// another user's name is refused, and one the store could not hold (no such
// patient, no tally, no date or a date after today, no items) is a server
// error, so that the client never takes it for filed.
Reply fileComplication(Session &s, const Params &p)
{
    const auto dfn = WholeNumber(Field(ParamText(p, 0), '^', 1));
    const auto duz = WholeNumber(ParamText(p, 1));
    if (!duz || *duz != s.duz)
        return Reply::refuse("A complication can be filed only in the name of the signed-on user.");
    if (!dfn || !s.db.queryInt("SELECT 1 FROM ac_patients WHERE dfn = ?", {*dfn}))
        return Reply::error("No anticoagulation record for patient " + Trimmed(ParamText(p, 0)) + ".");
    const auto code = WholeNumber(ParamText(p, 2));
    if (!code || *code < 1 || *code > LargestTally)
        return Reply::error("The complication code '" + ParamText(p, 2) + "' is not a tally of complications.");
    const std::string report = ParamText(p, 3);
    const std::string items = itemsOfReport(report);
    if (items.empty())
        return Reply::error("The complication report holds no complication.");
    const auto date = ParseShortDate(Trimmed(ParamText(p, 4)), s.dates());
    if (!date)
        return Reply::error("The date of the complication '" + ParamText(p, 4) + "' is not a date.");
    if (*date > s.dates().today())
        return Reply::error("The date of the complication cannot be in the future.");

    Transaction tx(s.db);
    const std::string iso = IsoDate(*date);
    const auto entry = s.db.queryInt("SELECT id FROM entries WHERE dfn = ? AND entry_date = ? AND deleted = 0 "
                                     "ORDER BY entry_number DESC LIMIT 1",
                                     {*dfn, iso});
    s.db.exec("INSERT INTO complications (dfn, entry_id, code, comp_date, items, report, entered_by, entered_on) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {*dfn, entry ? DbValue(*entry) : DbValue(nullptr), *code, iso, items, report, s.duz,
               IsoDate(s.dates().today())});
    tx.commit();
    return Reply::line("1");
}

constexpr Procedure Table[] = {
    {"BLIX3 COMPENT", Access::Context, fileComplication},
};

} // namespace

std::span<const Procedure> ComplicationProcedures()
{
    return Table;
}

std::vector<std::string> ComplicationLines(const Session &s, const std::string &isoDate, const std::string &items)
{
    std::vector<std::string> lines;
    const auto d = ParseIsoDate(isoDate.substr(0, 10));
    lines.push_back("Date of complication: " + (d ? ShortDate(*d, s.dates()) : std::string()));
    for (const std::string &item : SplitFields(items, '^'))
        if (!Trimmed(item).empty())
            lines.push_back(item);
    return lines;
}

std::vector<std::string> MergeLoneComplications(std::vector<std::vector<std::string>> entryGroups,
                                                const std::vector<std::string> &entryIsoDates,
                                                const std::vector<LoneComplicationGroup> &lone)
{
    const std::size_t n = entryGroups.size();
    // before[i]: the lone groups shown just before entry i (i == n: after all,
    // which only happens without entries).
    std::vector<std::vector<const LoneComplicationGroup *>> before(n + 1);
    for (const LoneComplicationGroup &g : lone) {
        std::size_t at = 0;
        while (at < n && !(at < entryIsoDates.size() && entryIsoDates[at] > g.isoDate))
            ++at;
        if (at == n && n > 0)
            at = n - 1;
        before[at].push_back(&g);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i <= n; ++i) {
        for (const LoneComplicationGroup *g : before[i])
            lines.insert(lines.end(), g->lines.begin(), g->lines.end());
        if (i < n)
            lines.insert(lines.end(), std::make_move_iterator(entryGroups[i].begin()),
                         std::make_move_iterator(entryGroups[i].end()));
    }
    return lines;
}

std::vector<LoneComplicationGroup> LoneComplicationGroups(Session &s, std::int64_t dfn)
{
    std::vector<LoneComplicationGroup> groups;
    DbStatement st(s.db.handle(), "SELECT c.comp_date, c.items, coalesce(u.name, '') FROM complications c "
                                  "LEFT JOIN users u ON u.duz = c.entered_by "
                                  "WHERE c.dfn = ? AND c.entry_id IS NULL AND c.removed = 0 "
                                  "ORDER BY c.comp_date, c.id");
    st.bind(1, dfn);
    while (st.step()) {
        LoneComplicationGroup g;
        g.isoDate = st.text(0);
        const std::vector<std::string> lines = ComplicationLines(s, g.isoDate, st.text(1));
        std::vector<std::string> f(13);
        const auto d = ParseIsoDate(g.isoDate.substr(0, 10));
        f[0] = "0," + std::to_string(lines.size()) + "|" + (d ? ShortDate(*d, s.dates()) : std::string());
        f[9] = PieceSafe(st.text(2));
        g.lines.push_back(JoinFields(f, '^'));
        g.lines.insert(g.lines.end(), lines.begin(), lines.end());
        groups.push_back(std::move(g));
    }
    return groups;
}

} // namespace sim
