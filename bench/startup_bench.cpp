// The start-up of the real main window against tandeo-sim on loopback, for
// the demo's two-year and ten-year patients: wall time from process start to
// the end of start-up, the client's own CPU time, the remote procedure calls
// and the time spent waiting for their answers.
//
//   startup_bench [--sim PATH] [--runs N]
//
// Each run is a fresh process of this program (started with --child), so the
// wall time counts everything from the process's start: Qt, the window, the
// sign-on and every start-up call. The server runs as its own process, so the
// CPU time measured is the client's alone.
//
// bench-libraries: tandeo_app
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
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

// ---- The child: one start-up, measured.

int runChild(int argc, char **argv, const QString &port, const QString &dfn)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tandeo"));
    SetProgramArguments({QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + port, QStringLiteral("D=") + dfn});
    ResetRpcStatistics();

    int stage = 0;
    {
        TfrmZavuruzoredaz window;
        const std::int64_t createAt = nowNs();
        const std::int64_t cpuBefore = cpuNs();
        window.FormCreate();
        stage = window.loadStage();
        const std::int64_t doneAt = nowNs();
        const std::int64_t cpu = cpuNs();
        const TRpcStatistics calls = RpcStatistics();
        std::printf("stage=%d done_ns=%lld cpu_ns=%lld calls=%lld wait_ns=%lld create_ns=%lld cpu_create_ns=%lld\n",
                    stage, static_cast<long long>(doneAt), static_cast<long long>(cpu),
                    static_cast<long long>(calls.Calls), static_cast<long long>(calls.Waiting.count()),
                    static_cast<long long>(createAt), static_cast<long long>(cpu - cpuBefore));
        std::fflush(stdout);
        // The run ends like a user's: the window closes and releases the lock.
        if (!window.ProgramEnded())
            window.close();
        StopIdleWatch();
    }
    FreeAppBroker();
    return stage == 99 ? 0 : 1;
}

// ---- The parent: the server, the runs, the report.

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double waitMs = 0;
    double startupMs = 0;    // FormCreate alone
    double startupCpuMs = 0; // its CPU time
    long long calls = 0;
    long long wireCalls = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString defaultSimPath()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + "/../sim/tandeo-sim", here + "/tandeo-sim"})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

// Counts the server's log lines of calls ("rpc=") since the last count.
class ServerLog {
public:
    explicit ServerLog(QProcess &server) : m_server(server) {}
    long long takeCalls()
    {
        m_server.waitForReadyRead(50);
        m_pending += m_server.readAllStandardError();
        long long calls = 0;
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line.contains("rpc=\""))
                ++calls;
        }
        return calls;
    }

private:
    QProcess &m_server;
    QByteArray m_pending;
};

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString simPath = defaultSimPath();
    int runs = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sim" && i + 1 < args.size())
            simPath = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    if (simPath.isEmpty() || !QFileInfo(simPath).isExecutable()) {
        std::fprintf(stderr, "startup_bench: tandeo-sim not found (build it, or give --sim PATH)\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString db = dir.filePath("demo.db");
    QProcess create;
    create.start(simPath, {"--create-demo", db});
    if (!create.waitForFinished(60000) || create.exitCode() != 0) {
        std::fprintf(stderr, "startup_bench: cannot create the demo database: %s\n",
                     create.readAllStandardError().constData());
        return 1;
    }

    QProcess server;
    server.start(simPath, {"--db", db, "--port", "0", "--identity-signon"});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "startup_bench: tandeo-sim did not start\n");
        return 1;
    }
    const QString port = QString::fromLatin1(server.readLine().trimmed());
    ServerLog serverLog(server);
    serverLog.takeCalls();

    // Private settings and runtime folders for the client processes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    QDir(dir.path()).mkpath("runtime");
    QFile::setPermissions(dir.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config-user"));
    env.insert("XDG_CONFIG_DIRS", dir.filePath("config-system"));

    struct Patient {
        const char *label;
        const char *dfn;
    };
    const Patient patients[] = {{"two-year (101)", "101"}, {"ten-year (109)", "109"}};
    std::map<std::string, std::vector<Run>> results;
    bool ok = true;
    for (const Patient &p : patients) {
        for (int r = 0; r < runs + 1; ++r) { // the first run warms the caches and is not counted
            QProcess child;
            child.setProcessEnvironment(env);
            const std::int64_t startAt = nowNs();
            child.start(QCoreApplication::applicationFilePath(), {"--child", "--port", port, "--dfn", p.dfn});
            if (!child.waitForFinished(120000)) {
                std::fprintf(stderr, "startup_bench: a start-up did not finish\n");
                return 1;
            }
            const QByteArray out = child.readAllStandardOutput();
            long long stage = 0, doneNs = 0, cpu = 0, calls = 0, wait = 0, createNs = 0, cpuCreate = 0;
            const QByteArray line = out.mid(out.indexOf("stage="));
            if (std::sscanf(line.constData(),
                            "stage=%lld done_ns=%lld cpu_ns=%lld calls=%lld wait_ns=%lld create_ns=%lld "
                            "cpu_create_ns=%lld",
                            &stage, &doneNs, &cpu, &calls, &wait, &createNs, &cpuCreate) != 7 ||
                stage != 99) {
                std::fprintf(stderr, "startup_bench: start-up of %s failed:\n%s%s\n", p.dfn, out.constData(),
                             child.readAllStandardError().constData());
                ok = false;
                break;
            }
            const long long wire = serverLog.takeCalls();
            if (r == 0)
                continue;
            Run run;
            run.wallMs = double(doneNs - startAt) / 1e6;
            run.cpuMs = double(cpu) / 1e6;
            run.waitMs = double(wait) / 1e6;
            run.calls = calls;
            run.startupMs = double(doneNs - createNs) / 1e6;
            run.startupCpuMs = double(cpuCreate) / 1e6;
            run.wireCalls = wire;
            results[p.label].push_back(run);
        }
    }
    server.terminate();
    server.waitForFinished(5000);
    if (!ok)
        return 1;

    std::printf("Start-up against tandeo-sim on loopback (median of %d runs each)\n", runs);
    std::printf("wall: process start to the end of start-up; cpu: the client process's CPU time to then;\n"
                "start-up: the window's start-up alone (sign-on to the end), with its CPU time; wait: time\n"
                "from each call's request to its answer; calls: start-up's calls; wire: every call the\n"
                "server saw in the run (sign-on, context, start-up, the closing unlock)\n\n");
    std::printf("%-16s %9s %9s %7s %11s %9s %7s %9s %6s %5s\n", "patient", "wall ms", "cpu ms", "cpu %", "start-up ms",
                "its cpu", "cpu %", "wait ms", "calls", "wire");
    std::map<std::string, double> wall;
    bool targets = true;
    for (const Patient &p : patients) {
        const auto &list = results[p.label];
        std::vector<double> w, c, q, s, sc;
        for (const Run &r : list) {
            w.push_back(r.wallMs);
            c.push_back(r.cpuMs);
            q.push_back(r.waitMs);
            s.push_back(r.startupMs);
            sc.push_back(r.startupCpuMs);
        }
        const double mw = median(w), mc = median(c), mq = median(q), ms = median(s), msc = median(sc);
        wall[p.label] = mw;
        std::printf("%-16s %9.1f %9.1f %6.1f%% %11.1f %9.1f %6.1f%% %9.1f %6lld %5lld\n", p.label, mw, mc,
                    100.0 * mc / mw, ms, msc, 100.0 * msc / ms, mq, list.front().calls, list.front().wireCalls);
        // Start-up makes 17 calls for an existing patient.
        if (list.front().calls != 17)
            targets = false;
        if (mc >= 0.1 * mw)
            targets = false;
    }
    const double ratio = wall["ten-year (109)"] / wall["two-year (101)"];
    std::printf("ten-year / two-year wall time: %.2f\n", ratio);
    if (ratio >= 2.0)
        targets = false;
    std::printf("targets (client CPU under 10%% of wall, ten-year under twice two-year, 17 calls): %s\n",
                targets ? "met" : "NOT met");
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
