// The cosigner and ordering-provider questions: "HOB REQUIRES COSIGNATURE",
// "WQWTPP GETDCOS" (the user's default cosigner), "WQWTPP GETCOS" (clinicians
// who may cosign, in name order from a start text).
#include "sim/SimCosigners.h"
#include "sim/SimProcedures.h"
#include "sim/SimText.h"

#include <optional>

namespace sim {
namespace {

// How many clinicians one search answers with.
constexpr std::int64_t SearchLines = 44;

// Three literals: note title, 0, user. "1" when that user's notes need a
// cosigner, else "0"; no title needs nothing.
Reply requiresCosignature(Session &s, const Params &p)
{
    if (Trimmed(ParamText(p, 0)).empty())
        return Reply::line("0");
    const auto duz = WholeNumber(ParamText(p, 2));
    if (!duz)
        return Reply::error("'" + ParamText(p, 2) + "' is not a user.");
    const auto required = s.db.queryInt("SELECT requires_cosigner FROM users WHERE duz = ?", {*duz});
    if (!required)
        return Reply::error("No user " + Trimmed(ParamText(p, 2)) + ".");
    return Reply::line(*required ? "1" : "0");
}

// The signed-on user's default cosigner, "identifier^name"; no line when the
// user has none (or that clinician may no longer cosign).
Reply defaultCosigner(Session &s, const Params &)
{
    DbStatement st(s.db.handle(), "SELECT c.duz, c.name FROM users u JOIN users c ON c.duz = u.default_cosigner "
                                  "WHERE u.duz = ? AND c.may_cosign = 1");
    st.bind(1, s.duz);
    Reply reply;
    if (st.step())
        reply.lines.push_back(std::to_string(st.integer(0)) + "^" + st.text(1));
    return reply;
}

// Three literals: start text, direction (1 onward, -1 backward), empty.
// Clinicians who may cosign whose names sort after the start text (before it
// going backward), nearest first: "identifier^name^title".
Reply cosigners(Session &s, const Params &p)
{
    const std::string from = ParamText(p, 0);
    const bool backward = Trimmed(ParamText(p, 1)) == "-1";
    const char *sql = backward ? "SELECT duz, name, title FROM users WHERE may_cosign = 1 AND (? = '' OR name < ?) "
                                 "ORDER BY name DESC LIMIT ?"
                               : "SELECT duz, name, title FROM users WHERE may_cosign = 1 AND name > ? "
                                 "ORDER BY name LIMIT ?";
    DbStatement st(s.db.handle(), sql);
    if (backward)
        st.bindAll({from, from, SearchLines});
    else
        st.bindAll({from, SearchLines});
    Reply reply;
    while (st.step())
        reply.lines.push_back(std::to_string(st.integer(0)) + "^" + st.text(1) + "^" + st.text(2));
    return reply;
}

constexpr Procedure Table[] = {
    {"HOB REQUIRES COSIGNATURE", Access::Context, requiresCosignature},
    {"WQWTPP GETDCOS", Access::Context, defaultCosigner},
    {"WQWTPP GETCOS", Access::Context, cosigners},
};

} // namespace

std::span<const Procedure> CosignerProcedures()
{
    return Table;
}

void AddCosignerDemo(Db &db)
{
    struct Clinician {
        std::int64_t duz;
        const char *name;
        const char *initials;
        const char *title;
        const char *service;
    };
    static constexpr Clinician list[] = {
        {301, "ABBOTT,HELEN R", "HRA", "STAFF PHYSICIAN", "MEDICINE"},
        {302, "BRENNAN,OWEN P", "OPB", "CLINICAL PHARMACIST PRACTITIONER", "PHARMACY"},
        {303, "CALLOWAY,NINA J", "NJC", "NURSE PRACTITIONER", "MEDICINE"},
        {304, "EVERETT,JAMES D", "JDE", "CARDIOLOGIST", "MEDICINE"},
        {305, "EVERLY,SONIA M", "SME", "STAFF PHYSICIAN", "MEDICINE"},
        {306, "MORALES,DANIEL A", "DAM", "HEMATOLOGIST", "MEDICINE"},
        {307, "WHITFIELD,GRACE L", "GLW", "CLINICAL PHARMACIST PRACTITIONER", "PHARMACY"},
    };
    for (const Clinician &c : list)
        db.exec("INSERT INTO users (duz, name, initials, title, service, may_cosign) VALUES (?, ?, ?, ?, ?, 1)",
                {c.duz, std::string(c.name), std::string(c.initials), std::string(c.title), std::string(c.service)});
}

} // namespace sim
