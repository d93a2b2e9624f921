// How the stand-in server's answers scale with clients: calls per second of
// "BLIX PATIENT" (a read of the store) and of "ZPQ IM HERE" (no store) from
// 1, 2, 4, 8 and 12 signed-on clients calling back to back, each on its own
// connection. The one-client and eight-client runs alternate several times
// in the same run; the printed ratio is the median of their pairs.
//
//   sim_scaling_bench [--sim PATH] [--seconds S] [--rounds N]
#include "SimBenchClient.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// At most as many connections as the server takes from one address by default.
constexpr int MaxClients = 12;

// Calls per second of `clients` connections calling `request` for `seconds`.
double callsPerSecond(std::vector<std::unique_ptr<simbench::Client>> &pool, int clients, const std::string &request,
                      double seconds)
{
    std::atomic<bool> go{false}, stop{false};
    std::atomic<long long> total{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            long long n = 0;
            try {
                while (!stop) {
                    pool[static_cast<std::size_t>(i)]->exchange(request);
                    ++n;
                }
            } catch (const std::exception &) {
                ++failures;
            }
            total += n;
        });
    }
    const auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto &t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (failures)
        throw std::runtime_error(std::to_string(failures.load()) + " clients failed");
    return static_cast<double>(total) / elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString simPath = simbench::defaultSimPath();
    double seconds = 1.0;
    int rounds = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sim" && i + 1 < args.size())
            simPath = args[++i];
        else if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = std::max(0.1, args[++i].toDouble());
        else if (args[i] == "--rounds" && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
    }
    if (simPath.isEmpty() || !QFileInfo(simPath).isExecutable()) {
        std::fprintf(stderr, "sim_scaling_bench: tandeo-sim not found (build it, or give --sim PATH)\n");
        return 2;
    }
    try {
        simbench::SimProcess server(simPath, {}, [](const std::string &) {});
        std::vector<std::unique_ptr<simbench::Client>> pool;
        for (int i = 0; i < MaxClients; ++i) {
            pool.push_back(std::make_unique<simbench::Client>(server.port()));
            pool.back()->signOn();
        }
        struct Call {
            const char *label;
            std::string request;
        };
        const Call calls[] = {{"BLIX PATIENT (store)", simbench::Client::request("BLIX PATIENT", {"101"})},
                              {"ZPQ IM HERE (no store)", simbench::Client::request("ZPQ IM HERE", {})}};
        // Warm-up: every connection once, so that no first call is timed.
        for (const Call &c : calls)
            callsPerSecond(pool, MaxClients, c.request, 0.2);

        // Other work on the machine takes cores from both sides; say how much.
        double load = 0;
        if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
            if (std::fscanf(f, "%lf", &load) != 1)
                load = 0;
            std::fclose(f);
        }
        std::printf("tandeo-sim calls per second by clients (%.1f s each, %u cores, load average %.1f)\n", seconds,
                    std::thread::hardware_concurrency(), load);
        std::printf("%-24s %10s %10s %10s %10s %10s\n", "call", "1", "2", "4", "8", "12");
        for (const Call &c : calls) {
            std::printf("%-24s", c.label);
            for (int n : {1, 2, 4, 8, 12})
                std::printf(" %10.0f", callsPerSecond(pool, n, c.request, seconds));
            std::printf("\n");
        }
        std::printf("\n8 clients against 1, side by side (%d rounds):\n", rounds);
        for (const Call &c : calls) {
            std::vector<double> ratios;
            for (int r = 0; r < rounds; ++r) {
                const double one = callsPerSecond(pool, 1, c.request, seconds / 2);
                const double eight = callsPerSecond(pool, 8, c.request, seconds / 2);
                ratios.push_back(eight / one);
            }
            const double ratio = simbench::median(ratios);
            std::printf("%-24s ratio %.2f (min %.2f, max %.2f)%s\n", c.label, ratio,
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()),
                        std::string(c.label).rfind("BLIX", 0) == 0
                            ? (ratio >= 4 ? "  target >= 4: met" : "  target >= 4: NOT met")
                            : "");
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sim_scaling_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
