// The stand-in server's resident memory around one large reply: a patient
// whose flow sheet holds about 50 MB of comment text is read once, and the
// server's resident size (/proc/PID/statm) is printed before the call, after
// it, and the difference against the 20 MB it may keep.
//
//   sim_memory_bench [--sim PATH] [--megabytes N]
//
// bench-libraries: SQLite::SQLite3
#include "SimBenchClient.h"

#include <sqlite3.h>

namespace {

// Comment lines of 1,000 bytes on patient 109's entries, up to `megabytes`.
void addComments(const std::string &dbPath, int megabytes)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the demo store");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO entry_comments (entry_id, seq, text) "
                       "SELECT id, ?, ? FROM entries WHERE dfn = 109 AND deleted = 0",
                       -1, &st, nullptr);
    const std::string text(1000, 'c');
    const long long perRound = 520 * 1000;
    for (long long done = 0, seq = 100; done < megabytes * (1LL << 20); done += perRound, ++seq) {
        sqlite3_bind_int64(st, 1, seq);
        sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double mb(long long bytes)
{
    return static_cast<double>(bytes) / (1 << 20);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString simPath = simbench::defaultSimPath();
    int megabytes = 50;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sim" && i + 1 < args.size())
            simPath = args[++i];
        else if (args[i] == "--megabytes" && i + 1 < args.size())
            megabytes = std::max(1, args[++i].toInt());
    }
    if (simPath.isEmpty() || !QFileInfo(simPath).isExecutable()) {
        std::fprintf(stderr, "sim_memory_bench: tandeo-sim not found (build it, or give --sim PATH)\n");
        return 2;
    }
    try {
        simbench::SimProcess server(simPath, {}, [&](const std::string &db) { addComments(db, megabytes); });
        simbench::Client client(server.port());
        client.signOn();
        // A small reply first, so that the connection's own start is counted
        // before the large one; a small call after it, so that the server has
        // finished with the large one when it is measured.
        client.call("BLIX1 FLOWTT", {"101"});
        const long long before = server.residentBytes();
        const std::size_t size = client.call("BLIX1 FLOWTT", {"109"}).size();
        client.call("ZPQ IM HERE", {});
        const long long after = server.residentBytes();
        std::printf("tandeo-sim resident memory around a reply of %.1f MB\n", mb(static_cast<long long>(size)));
        std::printf("  before  %8.1f MB\n  after   %8.1f MB\n  peak    %8.1f MB\n", mb(before), mb(after),
                    mb(server.peakResidentBytes()));
        const double kept = mb(after - before);
        std::printf("  kept    %8.1f MB  (at most 20 MB: %s)\n", kept, kept <= 20 ? "met" : "NOT met");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sim_memory_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
