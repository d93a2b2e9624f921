// The whole start-up of Tandeo against tandeo-sim on loopback, side by side
// with its floor (bench/floor/bare_window: a bare Qt window), in one run:
//
//   startup_bench [--sim PATH] [--floor PATH] [--runs N] [--platform offscreen]
//   startup_bench --make-db PATH [--sim PATH]   (the database alone, for profiling a child:
//                                                 startup_bench --child --port N --dfn 110)
//
// Every measured run is a fresh process. The child of this program does what
// the program entry does (the application object, the splash, the main window
// whose creation runs the start-up with identified sign-on, the windows made
// with it, the show) and ends after the main window's first paint. The floor
// shows one window and ends after its first paint. Both report the moment of
// that paint and their peak resident memory; the parent measures from just
// before it starts the process. The runs of the floor and of each patient
// are interleaved, so a slow moment of the machine falls on all of them.
//
// Patients: the demo's two-year (101) and ten-year (109) patients and a
// thirty-year weekly one (110). The ratios printed: the whole process against
// the floor, ten-year and thirty-year against two-year, and peak memory after
// opening the thirty-year patient against the floor's.
//
// The display: an Xvfb of our own on a free display number, or offscreen when
// no Xvfb is found (the report says which).
//
// bench-libraries: tandeo_app SQLite::SQLite3
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "broker/windows/TandeoApplication.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/rCalls.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::int64_t cpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ns = [](const timeval &t) { return std::int64_t(t.tv_sec) * 1000000000 + std::int64_t(t.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- The child: one whole start-up, measured, ended after the first paint.

// Calls report (queued, so the paint and its flush end first) after the first
// paint of any widget of the watched window.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *window, std::function<void()> report) : m_window(window), m_report(std::move(report)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this, [this] { m_report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_report;
    bool m_seen = false;
};

int runChild(int argc, char **argv, const QString &port, const QString &dfn)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TandeoApplication app(argc, argv);

    SetProgramArguments({QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + port, QStringLiteral("D=") + dfn});
    ResetRpcStatistics();

    // The program's own run, watched: the window's start-up timed, and the
    // run ended like a user's after the first paint (the window closes and
    // releases the lock).
    int stage = 0;
    std::int64_t createAt = 0, cpuBefore = 0, doneAt = 0, cpuDone = 0;
    TRpcStatistics calls;
    std::unique_ptr<FirstPaint> watch;
    TProgramRunHooks hooks;
    hooks.BeforeStartup = [&](TfrmZavuruzoredaz &) {
        createAt = nowNs();
        cpuBefore = cpuNs();
    };
    hooks.AfterStartup = [&](TfrmZavuruzoredaz &window) {
        stage = window.loadStage();
        doneAt = nowNs();
        cpuDone = cpuNs();
        calls = RpcStatistics();
    };
    hooks.BeforeShow = [&](TfrmZavuruzoredaz &window) {
        watch = std::make_unique<FirstPaint>(&window, [&, w = &window] {
            std::printf("stage=%d painted_ns=%lld peak_kb=%ld done_ns=%lld cpu_ns=%lld calls=%lld wait_ns=%lld "
                        "create_ns=%lld cpu_create_ns=%lld\n",
                        stage, static_cast<long long>(nowNs()), peakKb(), static_cast<long long>(doneAt),
                        static_cast<long long>(cpuNs()), static_cast<long long>(calls.Calls),
                        static_cast<long long>(calls.Waiting.count()), static_cast<long long>(createAt),
                        static_cast<long long>(cpuDone - cpuBefore));
            std::fflush(stdout);
            app.removeEventFilter(watch.get());
            w->close();
            QCoreApplication::quit();
        });
        app.installEventFilter(watch.get());
    };
    RunProgram(hooks);
    return stage == 99 ? 0 : 1;
}

// ---- The thirty-year patient.

bool exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "startup_bench: %s\n  in: %s\n", error ? error : "?", sql.c_str());
    sqlite3_free(error);
    return false;
}

std::vector<std::string> column(sqlite3 *db, const std::string &sql, int index)
{
    std::vector<std::string> out;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, index)));
    sqlite3_finalize(stmt);
    return out;
}

// Until the demo builder holds a thirty-year weekly patient, one is made here
// from the ten-year one (109): its rows under number 110, and its 520 weekly
// entries three times, each copy ten years (3,640 days) before the next.
bool addThirtyYearPatient(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, "BEGIN");
    if (!column(db, "SELECT dfn FROM patients WHERE dfn = 110", 0).empty()) {
        sqlite3_close(db);
        return true;
    }
    for (const std::string &table :
         column(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", 0)) {
        const std::vector<std::string> columns = column(db, "PRAGMA table_info(" + table + ")", 1);
        if (std::find(columns.begin(), columns.end(), "dfn") == columns.end() || table == "entries")
            continue;
        const bool hasId = std::find(columns.begin(), columns.end(), "id") != columns.end() && table != "patients";
        ok =
            ok && exec(db, "DROP TABLE IF EXISTS temp.copy") &&
            exec(db, "CREATE TEMP TABLE copy AS SELECT * FROM " + table + " WHERE dfn = 109") &&
            exec(db, "UPDATE temp.copy SET dfn = 110" +
                         (hasId ? ", id = id + (SELECT ifnull(max(id), 0) FROM main." + table + ")" : std::string())) &&
            exec(db, "INSERT INTO main." + table + " SELECT * FROM temp.copy");
    }
    ok = ok && exec(db, "UPDATE patients SET name = 'LOPEZ,HELEN GRACE' WHERE dfn = 110") &&
         exec(db, "UPDATE ac_patients SET start_date = date(start_date, '-7280 days') WHERE dfn = 110 AND "
                  "start_date GLOB '[0-9][0-9][0-9][0-9]-*'");
    for (int block = 0; block < 3 && ok; ++block) {
        const std::string days = std::to_string(-3640 * block) + " days";
        const std::string number = std::to_string(520 * (2 - block));
        ok = exec(db, "DROP TABLE IF EXISTS temp.copy") && exec(db, "DROP TABLE IF EXISTS temp.comments") &&
             exec(db, "CREATE TEMP TABLE copy AS SELECT * FROM entries WHERE dfn = 109") &&
             exec(db, "CREATE TEMP TABLE comments AS SELECT * FROM entry_comments WHERE entry_id IN "
                      "(SELECT id FROM entries WHERE dfn = 109)") &&
             exec(db, "CREATE TEMP TABLE shift AS SELECT (SELECT max(id) FROM main.entries) AS by") &&
             exec(db, "UPDATE temp.copy SET dfn = 110, id = id + (SELECT by FROM temp.shift), entry_number = "
                      "entry_number + " +
                          number + ", entry_date = date(entry_date, '" + days + "'), filed_at = datetime(filed_at, '" +
                          days + "')") &&
             exec(db, "UPDATE temp.comments SET entry_id = entry_id + (SELECT by FROM temp.shift)") &&
             exec(db, "INSERT INTO main.entries SELECT * FROM temp.copy") &&
             exec(db, "INSERT INTO main.entry_comments SELECT * FROM temp.comments") &&
             exec(db, "DROP TABLE temp.shift");
    }
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// The number of flow-sheet entries of each patient, for the report.
std::string entryCounts(const QString &path)
{
    sqlite3 *db = nullptr;
    std::string out;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) == SQLITE_OK)
        for (const std::string &line :
             column(db, "SELECT dfn || ': ' || count(*) FROM entries WHERE dfn IN (101, 109, 110) GROUP BY dfn", 0))
            out += (out.empty() ? "" : ", ") + line;
    sqlite3_close(db);
    return out;
}

// ---- The parent: the display, the server, the runs, the report.

struct Run {
    double paintMs = 0;   // process start to the first paint
    double startupMs = 0; // the window's start-up alone (FormCreate)
    double startupCpuMs = 0;
    double cpuMs = 0; // the process's CPU time to the first paint
    double waitMs = 0;
    long peakKb = 0;
    long long calls = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString siblingProgram(const QStringList &candidates)
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : candidates)
        if (QFileInfo(here + candidate).isExecutable())
            return QFileInfo(here + candidate).canonicalFilePath();
    return {};
}

// Reads "name=value" numbers from a child's report line.
std::map<std::string, long long> readReport(const QByteArray &out)
{
    std::map<std::string, long long> values;
    const qsizetype at = out.lastIndexOf("painted_ns=");
    if (at < 0)
        return values;
    const qsizetype lineStart = out.lastIndexOf('\n', at) + 1;
    qsizetype lineEnd = out.indexOf('\n', at);
    if (lineEnd < 0)
        lineEnd = out.size();
    for (const QByteArray &field : out.mid(lineStart, lineEnd - lineStart).split(' ')) {
        const qsizetype eq = field.indexOf('=');
        if (eq > 0)
            values[field.left(eq).toStdString()] = field.mid(eq + 1).toLongLong();
    }
    return values;
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString simPath = siblingProgram({"/../sim/tandeo-sim", "/tandeo-sim"});
    QString floorPath = siblingProgram({"/bare_window"});
    QString platform;
    int runs = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sim" && i + 1 < args.size())
            simPath = args[++i];
        else if (args[i] == "--floor" && i + 1 < args.size())
            floorPath = args[++i];
        else if (args[i] == "--platform" && i + 1 < args.size())
            platform = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    if (simPath.isEmpty() || !QFileInfo(simPath).isExecutable()) {
        std::fprintf(stderr, "startup_bench: tandeo-sim not found (build it, or give --sim PATH)\n");
        return 2;
    }
    if (floorPath.isEmpty() || !QFileInfo(floorPath).isExecutable()) {
        std::fprintf(stderr, "startup_bench: bare_window not found (build it, or give --floor PATH)\n");
        return 2;
    }

    QString makeOnly;
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "--make-db")
            makeOnly = args[i + 1];
    QTemporaryDir dir;
    const QString db = makeOnly.isEmpty() ? dir.filePath("demo.db") : makeOnly;
    QProcess create;
    create.start(simPath, {"--create-demo", db});
    if (!create.waitForFinished(60000) || create.exitCode() != 0) {
        std::fprintf(stderr, "startup_bench: cannot create the demo database: %s\n",
                     create.readAllStandardError().constData());
        return 1;
    }
    if (!addThirtyYearPatient(db)) {
        std::fprintf(stderr, "startup_bench: cannot add the thirty-year patient\n");
        return 1;
    }
    if (!makeOnly.isEmpty())
        return 0;

    // The display: our own Xvfb on the first free display number it finds.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess xvfb;
    QString display;
    const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (platform.isEmpty() && !xvfbPath.isEmpty()) {
        xvfb.start(xvfbPath, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (xvfb.waitForStarted(10000) && xvfb.waitForReadyRead(10000))
            display = QStringLiteral(":") + QString::fromLatin1(xvfb.readLine().trimmed());
        if (display.size() > 1) {
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
            platform = QStringLiteral("xcb on Xvfb ") + display;
        } else {
            xvfb.kill();
            xvfb.waitForFinished(5000);
        }
    }
    if (display.size() <= 1) {
        if (platform.isEmpty())
            platform = QStringLiteral("offscreen (no Xvfb found: the figures are not those of an X server)");
        env.insert("QT_QPA_PLATFORM", platform.startsWith("offscreen") ? QStringLiteral("offscreen") : platform);
    }

    QProcess server;
    server.start(simPath, {"--db", db, "--port", "0", "--identity-signon"});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "startup_bench: tandeo-sim did not start\n");
        return 1;
    }
    const QString port = QString::fromLatin1(server.readLine().trimmed());
    // The server's log is read (and dropped) as it comes, so it never blocks.
    QObject::connect(&server, &QProcess::readyReadStandardError, &server, [&server] { server.readAllStandardError(); });

    // Private settings and runtime folders for the client processes.
    QDir(dir.path()).mkpath("runtime");
    QFile::setPermissions(dir.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config-user"));
    env.insert("XDG_CONFIG_DIRS", dir.filePath("config-system"));

    struct Subject {
        const char *label;
        const char *dfn; // empty: the floor
    };
    const Subject subjects[] = {
        {"floor (bare)", ""}, {"two-year (101)", "101"}, {"ten-year (109)", "109"}, {"thirty-year (110)", "110"}};
    std::map<std::string, std::vector<Run>> results;
    for (int r = 0; r < runs + 1; ++r) { // the first round warms the caches and is not counted
        for (const Subject &s : subjects) {
            QProcess child;
            child.setProcessEnvironment(env);
            const bool floor = s.dfn[0] == '\0';
            const std::int64_t startAt = nowNs();
            if (floor)
                child.start(floorPath, {});
            else
                child.start(QCoreApplication::applicationFilePath(), {"--child", "--port", port, "--dfn", s.dfn});
            if (!child.waitForFinished(180000)) {
                std::fprintf(stderr, "startup_bench: %s did not finish\n", s.label);
                return 1;
            }
            const QByteArray out = child.readAllStandardOutput();
            const auto v = readReport(out);
            if (v.count("painted_ns") == 0 || (!floor && v.at("stage") != 99)) {
                std::fprintf(stderr, "startup_bench: the run of %s failed:\n%s%s\n", s.label, out.constData(),
                             child.readAllStandardError().constData());
                return 1;
            }
            if (r == 0)
                continue;
            Run run;
            run.paintMs = double(v.at("painted_ns") - startAt) / 1e6;
            run.peakKb = long(v.at("peak_kb"));
            run.cpuMs = double(v.at("cpu_ns")) / 1e6;
            if (!floor) {
                run.startupMs = double(v.at("done_ns") - v.at("create_ns")) / 1e6;
                run.startupCpuMs = double(v.at("cpu_create_ns")) / 1e6;
                run.waitMs = double(v.at("wait_ns")) / 1e6;
                run.calls = v.at("calls");
            }
            results[s.label].push_back(run);
        }
    }
    server.terminate();
    server.waitForFinished(5000);
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }

    std::printf("Start-up against tandeo-sim on loopback, identified sign-on; display: %s\n", qPrintable(platform));
    std::printf("Entries per patient: %s\n", entryCounts(db).c_str());
    std::printf("Median of %d interleaved runs each (min .. max of first paint in brackets).\n", runs);
    std::printf("first paint: process start to the first paint of the opened patient (the floor: of its window);\n"
                "cpu: the process's CPU time to then; start-up: the window's start-up alone, with its CPU time;\n"
                "wait: time from each call's request to its answer; peak: peak resident memory\n\n");
    std::printf("%-18s %11s %17s %8s %11s %8s %8s %9s %6s\n", "run", "paint ms", "(min .. max)", "cpu ms",
                "start-up ms", "its cpu", "wait ms", "peak MB", "calls");
    std::map<std::string, double> paint, peak, cpu;
    for (const Subject &s : subjects) {
        const auto &list = results[s.label];
        std::vector<double> p, c, su, sc, w, m;
        for (const Run &r : list) {
            p.push_back(r.paintMs);
            c.push_back(r.cpuMs);
            su.push_back(r.startupMs);
            sc.push_back(r.startupCpuMs);
            w.push_back(r.waitMs);
            m.push_back(double(r.peakKb) / 1024.0);
        }
        paint[s.label] = median(p);
        peak[s.label] = median(m);
        cpu[s.label] = median(c);
        std::printf("%-18s %11.1f  (%6.1f .. %6.1f) %8.1f %11.1f %8.1f %8.1f %9.1f %6lld\n", s.label, median(p),
                    *std::min_element(p.begin(), p.end()), *std::max_element(p.begin(), p.end()), median(c), median(su),
                    median(sc), median(w), median(m), list.front().calls);
    }
    const double floorMs = paint["floor (bare)"];
    struct Ratio {
        const char *what;
        double value;
        double target;
    };
    const Ratio ratios[] = {
        {"whole process (two-year) / floor", paint["two-year (101)"] / floorMs, 1.5},
        {"ten-year / two-year", paint["ten-year (109)"] / paint["two-year (101)"], 1.2},
        {"thirty-year / two-year", paint["thirty-year (110)"] / paint["two-year (101)"], 1.5},
        {"peak memory thirty-year / floor", peak["thirty-year (110)"] / peak["floor (bare)"], 2.0},
    };
    std::printf("\nCPU time to the first paint, two-year / floor: %.2f (not a target: the part of the wall\n"
                "time that is the client's own work)\n\n",
                cpu["two-year (101)"] / cpu["floor (bare)"]);
    bool met = true;
    for (const Ratio &r : ratios) {
        const bool ok = r.value <= r.target;
        met = met && ok;
        std::printf("%-34s %5.2f  (target <= %.1f: %s)\n", r.what, r.value, r.target, ok ? "met" : "NOT met");
    }
    std::printf("targets: %s\n", met ? "all met" : "NOT all met");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0) {
            QString port, dfn;
            for (int j = 1; j + 1 < argc; ++j) {
                if (std::strcmp(argv[j], "--port") == 0)
                    port = QString::fromLatin1(argv[j + 1]);
                else if (std::strcmp(argv[j], "--dfn") == 0)
                    dfn = QString::fromLatin1(argv[j + 1]);
            }
            return runChild(argc, argv, port, dfn);
        }
    }
    return runParent(argc, argv);
}
