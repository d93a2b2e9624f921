// Broker ("ZPQ") and sign-on ("ZES") procedures, and the security-key check.
#include "sim/SimProcedures.h"

#include "sim/SimLog.h"
#include "sim/SimSecrets.h"
#include "sim/SimText.h"
#include "sim/SimThrottle.h"

#include <optional>
#include <stdexcept>

namespace sim {
namespace {

constexpr int MinVerifyLength = 8;
constexpr int MaxVerifyLength = 20;
constexpr int VerifyHistoryDepth = 5;
constexpr int HandleTokenMinutes = 5;
// Invalid pairs on one connection before the server refuses it and closes.
constexpr int InvalidPairsPerConnection = 3;

std::optional<std::string> decipher(const Session &s, const std::string &text)
{
    return s.cipher.decipher(text);
}

struct UserRow {
    std::int64_t duz = 0;
    std::string name;
    std::string accessSalt, accessHash, verifySalt, verifyHash;
    bool verifyExpired = false;
    std::optional<std::string> refused;
    std::string message;
};

std::optional<UserRow> loadUser(Db &db, std::int64_t duz)
{
    DbStatement st(db.handle(), "SELECT duz, name, access_salt, access_hash, verify_salt, verify_hash, "
                                "verify_expired, signon_refused, signon_message FROM users WHERE duz = ?");
    st.bind(1, duz);
    if (!st.step())
        return std::nullopt;
    UserRow u;
    u.duz = st.integer(0);
    u.name = st.text(1);
    u.accessSalt = st.text(2);
    u.accessHash = st.text(3);
    u.verifySalt = st.text(4);
    u.verifyHash = st.text(5);
    u.verifyExpired = st.integer(6) != 0;
    if (!st.isNull(7))
        u.refused = st.text(7);
    u.message = st.text(8);
    return u;
}

// The user whose access code this is; every user is tried (each has its own salt).
std::optional<std::int64_t> userByAccessCode(Db &db, const std::string &access)
{
    DbStatement st(db.handle(), "SELECT duz, access_salt, access_hash FROM users WHERE access_hash IS NOT NULL");
    while (st.step())
        if (CodeMatches(access, st.text(1), st.text(2)))
            return st.integer(0);
    return std::nullopt;
}

std::string userName(Db &db, std::int64_t duz)
{
    return db.queryText("SELECT name FROM users WHERE duz = ?", {duz}).value_or(std::string());
}

std::string meta(Db &db, const char *key, std::string fallback = {})
{
    return db.queryText("SELECT value FROM meta WHERE key = ?", {std::string(key)}).value_or(std::move(fallback));
}

// Sign-on answers: DUZ, refused, expired, message, (unused), count, lines.
Reply avAnswer(std::string duz, bool refused, bool expired, std::string text,
               const std::vector<std::string> &messageLines = {})
{
    Reply r;
    r.lines = {std::move(duz),
               refused ? "1" : "0",
               expired ? "1" : "0",
               std::move(text),
               "0",
               std::to_string(messageLines.size())};
    r.lines.insert(r.lines.end(), messageLines.begin(), messageLines.end());
    return r;
}

void beginSession(Session &s, std::int64_t duz)
{
    s.duz = duz;
    s.pendingDuz = 0;
    s.context.clear();
    s.division = s.db.queryText("SELECT division FROM user_divisions WHERE duz = ? AND is_default = 1", {duz})
                     .value_or(std::string());
    // A user of several divisions works in one only after choosing it.
    s.divisionChosen = s.db.queryInt("SELECT count(*) FROM user_divisions WHERE duz = ?", {duz}).value_or(0) <= 1;
}

// ---- ZPQ ------------------------------------------------------------------------

Reply createContext(Session &s, const Params &p)
{
    const auto name = decipher(s, ParamText(p, 0));
    if (s.signedOn())
        s.signOnFinished = true;
    if (name && name->empty()) {
        s.context.clear();
        return Reply::line("0");
    }
    const std::string shown = name ? PieceSafe(*name) : std::string("(unreadable)");
    if (!s.signedOn()) {
        s.context.clear();
        return Reply::refuse("The connection is not signed on and does not have access to option " + shown + ".");
    }
    if (!s.divisionChosen) {
        s.context.clear();
        return Reply::refuse("User " + userName(s.db, s.duz) +
                             " has not selected a division and does not have access "
                             "to option " +
                             shown + ".");
    }
    const bool allowed =
        name && s.db.queryInt("SELECT 1 FROM user_contexts WHERE duz = ? AND context = ?", {s.duz, *name});
    if (!allowed) {
        s.context.clear();
        return Reply::refuse("User " + userName(s.db, s.duz) + " does not have access to option " + shown + ".");
    }
    s.context = *name;
    return Reply::line("1");
}

Reply brokerInfo(Session &s, const Params &)
{
    return Reply::line(std::to_string(s.config.brokerTimeoutSeconds));
}

Reply imHere(Session &, const Params &)
{
    return Reply::line("1");
}

// ---- ZES ------------------------------------------------------------------------

// Lines: server, volume, UCI, port, (unused), identified without codes,
// setup text, setup flag.
Reply signonSetup(Session &s, const Params &p)
{
    bool identified = s.signedOn();
    const std::string arg = ParamText(p, 0);
    if (!identified && s.config.identitySignOn && !arg.empty() && arg.rfind("-35^", 0) != 0) {
        if (const auto identity = decipher(s, arg); identity && !identity->empty()) {
            const auto duz = s.db.queryInt("SELECT duz FROM users WHERE identity = ? AND signon_refused IS NULL "
                                           "AND verify_expired = 0",
                                           {*identity});
            if (duz) {
                beginSession(s, *duz);
                identified = true;
                LogLine(s.config, "user=" + std::to_string(*duz) + " identified without codes");
            }
        }
    }
    Reply r;
    r.lines = {meta(s.db, "server_name", "TANDEO-SIM"),
               meta(s.db, "volume", "SIM"),
               meta(s.db, "uci", "ANTICOAG"),
               std::to_string(s.listeningPort),
               "0",
               identified ? "1" : "0",
               "",
               "0"};
    return r;
}

Reply introMessage(Session &s, const Params &)
{
    Reply r;
    r.lines = SplitFields(meta(s.db, "intro_text"), '\n');
    return r;
}

// The answer that refuses a sign-on outright and ends the connection.
Reply refuseAndClose(Session &s, std::string reason)
{
    s.closeAfterReply = true;
    return avAnswer("", true, false, std::move(reason));
}

// Counts an invalid pair on this connection and from its address, and logs
// it (never the codes). The third on one connection ends it.
Reply invalidPair(Session &s)
{
    ++s.invalidSignOns;
    const int fromAddress = s.throttle ? s.throttle->recordFailure(s.peerAddress) : s.invalidSignOns;
    LogLine(s.config, "sign-on with invalid codes from " + s.peerAddress + " (" + std::to_string(s.invalidSignOns) +
                          " on this connection, " + std::to_string(fromAddress) + " from this address)");
    if (s.invalidSignOns >= InvalidPairsPerConnection) {
        LogLine(s.config, "connection from " + s.peerAddress + " closed after " + std::to_string(s.invalidSignOns) +
                              " invalid sign-on attempts");
        return refuseAndClose(s, "Too many invalid ACCESS CODE/VERIFY CODE pairs. The connection has been closed; "
                                 "sign on again.");
    }
    return avAnswer("0", false, false, "Not a valid ACCESS CODE/VERIFY CODE pair.");
}

Reply avCode(Session &s, const Params &p)
{
    const std::string arg = ParamText(p, 0);
    if (s.throttle && !s.throttle->admit(s.peerAddress)) {
        LogLine(s.config, "sign-on attempt from " + s.peerAddress + " not checked: too many invalid attempts");
        return refuseAndClose(s, "Too many invalid sign-on attempts from this workstation. Wait a minute, then "
                                 "sign on again.");
    }
    // A sign-on handle: used once, within its time.
    if (!arg.empty()) {
        Transaction tx(s.db);
        const auto duz = s.db.queryInt("SELECT duz FROM handle_tokens WHERE token = ? AND expires > ?",
                                       {arg, s.dates().now().toString(Qt::ISODate).toStdString()});
        if (duz) {
            s.db.exec("DELETE FROM handle_tokens WHERE token = ?", {arg});
            tx.commit();
            const auto user = loadUser(s.db, *duz);
            if (user && !user->refused && !user->verifyExpired) {
                beginSession(s, *duz);
                return avAnswer(std::to_string(*duz), false, false, {});
            }
        }
    }
    const auto codes = decipher(s, arg);
    if (!codes)
        return invalidPair(s);
    const std::size_t semi = codes->find(';');
    const std::string access = codes->substr(0, semi);
    const std::string verify = semi == std::string::npos ? std::string() : codes->substr(semi + 1);
    const auto duz = access.empty() ? std::nullopt : userByAccessCode(s.db, access);
    const auto user = duz ? loadUser(s.db, *duz) : std::nullopt;
    if (!user || !CodeMatches(verify, user->verifySalt, user->verifyHash))
        return invalidPair(s);
    if (user->refused) {
        // Line 0 empty rather than "0": a silent sign-on then reports the
        // server's text (line 3) instead of "invalid codes".
        LogLine(s.config, "user=" + std::to_string(user->duz) + " sign-on refused");
        return avAnswer("", true, false, *user->refused);
    }
    if (user->verifyExpired) {
        s.duz = 0;
        s.pendingDuz = user->duz;
        return avAnswer("0", false, true, "VERIFY CODE must be changed before continued use.");
    }
    beginSession(s, user->duz);
    std::vector<std::string> message;
    if (!user->message.empty())
        message = SplitFields(user->message, '\n');
    return avAnswer(std::to_string(user->duz), false, false, {}, message);
}

bool hasLetter(const std::string &code)
{
    for (char c : code)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

bool hasDigitOrPunctuation(const std::string &code)
{
    for (char c : code)
        if (c > ' ' && c < 127 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return true;
    return false;
}

// Line 0: "0" changed, "1" not; line 1: the reason.
Reply changeVerifyCode(Session &s, const Params &p)
{
    auto refuse = [](std::string reason) { return Reply{{"1", std::move(reason)}, {}, {}}; };
    const std::int64_t duz = s.duz ? s.duz : s.pendingDuz;
    if (duz == 0)
        return refuse("Sign on before changing the VERIFY CODE.");
    const std::vector<std::string> parts = SplitFields(ParamText(p, 0), '^');
    if (parts.size() != 3)
        return refuse("The request did not carry the old, new and confirmed VERIFY CODE.");
    const auto oldCode = decipher(s, parts[0]);
    const auto newCode = decipher(s, parts[1]);
    const auto confirm = decipher(s, parts[2]);
    if (!oldCode || !newCode || !confirm)
        return refuse("The VERIFY CODE could not be read.");
    const auto user = loadUser(s.db, duz);
    if (!user)
        return refuse("Sign on before changing the VERIFY CODE.");
    if (!CodeMatches(*oldCode, user->verifySalt, user->verifyHash))
        return refuse("The current VERIFY CODE is not correct.");
    if (NormalizeCode(*newCode) != NormalizeCode(*confirm))
        return refuse("The new VERIFY CODE and its confirmation do not match.");
    const int length = static_cast<int>(newCode->size());
    if (length < MinVerifyLength)
        return refuse("The VERIFY CODE is too short: it must have at least " + std::to_string(MinVerifyLength) +
                      " characters.");
    if (length > MaxVerifyLength)
        return refuse("The VERIFY CODE is too long: it may have at most " + std::to_string(MaxVerifyLength) +
                      " characters.");
    if (newCode->find(';') != std::string::npos || !hasLetter(*newCode) || !hasDigitOrPunctuation(*newCode))
        return refuse("The VERIFY CODE must mix letters with numbers or punctuation, and may "
                      "not contain \";\".");
    if (CodeMatches(*newCode, user->accessSalt, user->accessHash))
        return refuse("The VERIFY CODE may not be the same as the ACCESS CODE.");
    bool reused = CodeMatches(*newCode, user->verifySalt, user->verifyHash);
    {
        DbStatement st(s.db.handle(), "SELECT salt, hash FROM verify_history WHERE duz = ? "
                                      "ORDER BY rowid DESC LIMIT ?");
        st.bind(1, duz).bind(2, std::int64_t{VerifyHistoryDepth});
        while (!reused && st.step())
            reused = CodeMatches(*newCode, st.text(0), st.text(1));
    }
    if (reused)
        return refuse("This VERIFY CODE has been used before; choose a new one.");
    const CodeHash fresh = HashCode(*newCode);
    Transaction tx(s.db);
    s.db.exec("INSERT INTO verify_history (duz, salt, hash, changed_on) VALUES (?, ?, ?, ?)",
              {duz, user->verifySalt, user->verifyHash, IsoDate(s.dates().today())});
    s.db.exec("UPDATE users SET verify_salt = ?, verify_hash = ?, verify_expired = 0 WHERE duz = ?",
              {fresh.salt, fresh.hash, duz});
    tx.commit();
    if (s.pendingDuz == duz)
        beginSession(s, duz);
    LogLine(s.config, "user=" + std::to_string(duz) + " verify code changed");
    return Reply{{"0", ""}, {}, {}};
}

Reply verifyHelp(Session &, const Params &)
{
    return Reply::line("Enter a new VERIFY CODE of " + std::to_string(MinVerifyLength) + " to " +
                       std::to_string(MaxVerifyLength) +
                       " characters that mixes letters with numbers or punctuation (not \";\"). "
                       "It may not be your ACCESS CODE or one of your last " +
                       std::to_string(VerifyHistoryDepth) + " VERIFY CODES.");
}

// Line 0: the number n of divisions; lines 1..n: ^name^number^default.
Reply divisionGet(Session &s, const Params &)
{
    DbStatement st(s.db.handle(), "SELECT d.number, d.name, ud.is_default FROM user_divisions ud "
                                  "JOIN divisions d ON d.number = ud.division WHERE ud.duz = ? ORDER BY d.name");
    st.bind(1, s.duz);
    Reply r;
    r.lines.push_back("0");
    while (st.step())
        r.lines.push_back(st.text(0) + "^" + st.text(1) + "^" + st.text(0) + "^" + (st.integer(2) ? "1" : "0"));
    r.lines[0] = std::to_string(r.lines.size() - 1);
    return r;
}

Reply divisionSet(Session &s, const Params &p)
{
    const std::string number = Trimmed(ParamText(p, 0));
    const bool ok = s.db.queryInt("SELECT 1 FROM user_divisions ud JOIN divisions d "
                                  "ON d.number = ud.division WHERE ud.duz = ? AND d.number = ? "
                                  "AND d.active = 1",
                                  {s.duz, number})
                        .has_value();
    if (ok) {
        s.division = number;
        s.divisionChosen = true;
    }
    return Reply::line(ok ? "1" : "0");
}

// "LAST,FIRST MIDDLE" as "FIRST MIDDLE LAST".
std::string standardName(const std::string &name)
{
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos)
        return name;
    return name.substr(comma + 1) + " " + name.substr(0, comma);
}

// Nine lines: DUZ, name, standard name, division, title, service, language,
// time-out, person identifier.
Reply userInfo(Session &s, const Params &)
{
    DbStatement st(s.db.handle(), "SELECT name, title, service, timeout_seconds, person_id "
                                  "FROM users WHERE duz = ?");
    st.bind(1, s.duz);
    if (!st.step())
        return Reply::refuse("The signed-on user is no longer on file.");
    std::string division;
    if (!s.division.empty()) {
        const std::string name =
            s.db.queryText("SELECT name FROM divisions WHERE number = ?", {s.division}).value_or(std::string());
        division = s.division + "^" + name + "^" + s.division;
    }
    Reply r;
    r.lines = {
        std::to_string(s.duz),         st.text(0), standardName(st.text(0)), division, st.text(1), st.text(2), "",
        std::to_string(st.integer(3)), st.text(4)};
    return r;
}

// A one-time sign-on handle for the clinical context, and the signed-on DUZ.
Reply ccowToken(Session &s, const Params &)
{
    const std::string token = RandomToken(20);
    const std::string expires = s.dates().now().addSecs(HandleTokenMinutes * 60).toString(Qt::ISODate).toStdString();
    Transaction tx(s.db);
    s.db.exec("INSERT INTO handle_tokens (token, duz, expires) VALUES (?, ?, ?)", {token, s.duz, expires});
    tx.commit();
    return Reply{{token, std::to_string(s.duz)}, {}, {}};
}

// No clinical context vault stands behind this server: an empty passcode.
Reply ccowVault(Session &, const Params &)
{
    return Reply{{"", ""}, {}, {}};
}

Reply hasKey(Session &s, const Params &p)
{
    const bool held =
        s.db.queryInt("SELECT 1 FROM user_keys WHERE duz = ? AND key = ?", {s.duz, ParamText(p, 0)}).has_value();
    return Reply::line(held ? "1" : "0");
}

constexpr Procedure Table[] = {
    {"ZPQ CREATE CONTEXT", Access::Anyone, createContext},
    {"ZPQ GET BROKER INFO", Access::Anyone, brokerInfo},
    {"ZPQ IM HERE", Access::Anyone, imHere},
    {"ZES SIGNON SETUP", Access::Anyone, signonSetup},
    {"ZES INTRO MSG", Access::Anyone, introMessage},
    {"ZES AV CODE", Access::Anyone, avCode},
    {"ZES CVC", Access::Anyone, changeVerifyCode},
    {"ZES AV HELP", Access::Anyone, verifyHelp},
    {"ZES DIVISION GET", Access::SignedOn, divisionGet},
    {"ZES DIVISION SET", Access::SignedOn, divisionSet},
    {"ZES GET USER INFO", Access::SignedOn, userInfo},
    {"ZES GET CCOW TOKEN", Access::SignedOn, ccowToken},
    {"ZES CCOW VAULT PARAM", Access::SignedOn, ccowVault},
    {"WQWU HASKEY", Access::Context, hasKey},
};

} // namespace

std::span<const Procedure> BrokerProcedures()
{
    return Table;
}

} // namespace sim
