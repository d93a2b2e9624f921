// Command-line reading of tandeo-sim.
#include "sim/SimOptions.h"

#include <QDate>
#include <QLocale>

namespace sim {
namespace {

bool parseInt(const std::string &text, int low, int high, int &out)
{
    if (text.empty() || text.size() > 9)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

std::string UsageText()
{
    return "Usage:\n"
           "  tandeo-sim --db PATH [--port N] [--listen ADDR] [--today YYYY-MM-DD]\n"
           "             [--short-date-format FORMAT] [--identity-signon] [--callback-only]\n"
           "             [--cipher-table FILE] [--broker-timeout SECONDS]\n"
           "             [--idle-margin SECONDS] [--signon-window SECONDS]\n"
           "             [--max-connections N] [--max-per-address N]\n"
           "             [--log FILE] [--log-max-bytes N]\n"
           "  tandeo-sim --create-demo PATH [--variant NAME] [--today YYYY-MM-DD]\n"
           "             [--short-date-format FORMAT] [--identity TEXT] [--force]\n"
           "\n"
           "Serving: listens on ADDR (default 127.0.0.1) port N (default 9200; 0 picks a free\n"
           "port). The first line of output is the port. --today pins the server's date;\n"
           "dates on the wire use FORMAT (default MM/dd/yy).\n"
           "A signed-on connection without requests for the broker time-out (default 180)\n"
           "plus the idle margin (default 60) is closed; before sign-on is finished the\n"
           "sign-on window (default 900) applies. At most N connections are served\n"
           "(default 64), at most N from one address (default 16). The log goes to FILE,\n"
           "kept below N bytes (default 8388608) by moving it to FILE.1; else to stderr.\n"
           "Demo: creates a fresh store and prints its sign-on codes. Variants: standard,\n"
           "no-clinics, no-indications, no-new-patients.\n";
}

CommandLine ParseCommandLine(const std::vector<std::string> &args)
{
    CommandLine cl;
    auto fail = [&cl](std::string message) {
        cl.mode = CommandLine::Mode::Error;
        cl.error = std::move(message);
        return cl;
    };
    bool serve = false;
    bool demo = false;
    std::optional<QDate> today;
    QString format = QStringLiteral("MM/dd/yy");
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto value = [&](std::string &out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        auto flag = [&]() { return !inlineValue; };
        std::string v;
        if (name == "--help" || name == "-h") {
            cl.mode = CommandLine::Mode::Help;
            return cl;
        } else if (name == "--db") {
            if (!value(v) || v.empty())
                return fail("--db needs a path");
            cl.server.dbPath = v;
            serve = true;
        } else if (name == "--create-demo") {
            if (!value(v) || v.empty())
                return fail("--create-demo needs a path");
            cl.demo.path = v;
            demo = true;
        } else if (name == "--port") {
            if (!value(v) || !parseInt(v, 0, 65535, cl.server.port))
                return fail("--port needs a number from 0 to 65535");
        } else if (name == "--listen") {
            if (!value(v) || v.empty())
                return fail("--listen needs an IPv4 address");
            cl.server.listenAddress = v;
        } else if (name == "--today") {
            if (!value(v))
                return fail("--today needs a date YYYY-MM-DD");
            const QDate d = QDate::fromString(QString::fromStdString(v), Qt::ISODate);
            if (!d.isValid() || v.size() != 10)
                return fail("--today needs a date YYYY-MM-DD, not \"" + v + "\"");
            today = d;
        } else if (name == "--short-date-format") {
            if (!value(v))
                return fail("--short-date-format needs a format such as MM/dd/yy");
            const QString f = QString::fromStdString(v);
            const QDate probe(2024, 11, 23);
            if (!f.contains(QLatin1String("yy")) || !f.contains(QLatin1Char('M')) || !f.contains(QLatin1Char('d')) ||
                QLocale::c().toDate(QLocale::c().toString(probe, f), f).month() != 11)
                return fail("--short-date-format \"" + v + "\" does not give day, month and year");
            format = f;
        } else if (name == "--variant") {
            if (!value(v))
                return fail("--variant needs a name");
            cl.demo.variant = v;
        } else if (name == "--identity") {
            if (!value(v))
                return fail("--identity needs a text");
            cl.demo.identity = v;
        } else if (name == "--force" && flag()) {
            cl.demo.replace = true;
        } else if (name == "--identity-signon" && flag()) {
            cl.server.identitySignOn = true;
        } else if (name == "--callback-only" && flag()) {
            cl.server.callbackOnly = true;
        } else if (name == "--cipher-table") {
            if (!value(v) || v.empty())
                return fail("--cipher-table needs a file");
            cl.server.cipherTablePath = v;
        } else if (name == "--broker-timeout") {
            if (!value(v) || !parseInt(v, 1, 86400, cl.server.brokerTimeoutSeconds))
                return fail("--broker-timeout needs a number of seconds");
        } else if (name == "--idle-margin" || name == "--signon-window") {
            int seconds = 0;
            if (!value(v) || !parseInt(v, name == "--idle-margin" ? 0 : 1, 86400, seconds))
                return fail(name + " needs a number of seconds");
            (name == "--idle-margin" ? cl.server.idleMargin : cl.server.signOnWindow) = std::chrono::seconds(seconds);
        } else if (name == "--max-connections") {
            if (!value(v) || !parseInt(v, 1, 10000, cl.server.maxConnections))
                return fail("--max-connections needs a number from 1 to 10000");
        } else if (name == "--max-per-address") {
            if (!value(v) || !parseInt(v, 1, 10000, cl.server.maxConnectionsPerAddress))
                return fail("--max-per-address needs a number from 1 to 10000");
        } else if (name == "--log") {
            if (!value(v) || v.empty())
                return fail("--log needs a file");
            cl.server.logPath = v;
        } else if (name == "--log-max-bytes") {
            int bytes = 0;
            if (!value(v) || !parseInt(v, 4096, 999999999, bytes))
                return fail("--log-max-bytes needs a number from 4096 to 999999999");
            cl.server.logMaxBytes = static_cast<std::size_t>(bytes);
        } else {
            return fail("unknown option \"" + args[i] + "\"");
        }
    }
    if (serve == demo)
        return fail(serve ? "give either --db or --create-demo, not both" : "give --db PATH or --create-demo PATH");
    DateSettings dates;
    dates.shortDateFormat = format;
    dates.fixedToday = today;
    cl.server.dates = dates;
    cl.demo.dates = dates;
    cl.mode = serve ? CommandLine::Mode::Serve : CommandLine::Mode::CreateDemo;
    return cl;
}

} // namespace sim
