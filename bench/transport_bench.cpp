// Results of 1 KB, 1 MB and 50 MB read through the broker's transport from a
// loopback listener, beside a plain recv() loop reading the same bytes from
// the same listener; prints both throughputs and their ratio per size.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "broker/MessageFormat.h"
#include "broker/TParams.h"
#include "broker/TZPQWinsock.h"

namespace {

constexpr std::size_t ChunkSize = 32767; // the transport's chunk size, for both readers

std::string frame(const std::string &data)
{
    return std::string(2, '\0') + data + '\x04';
}

// Answers connection requests with "accept", farewells with an empty result
// and every call with the response of the size asked for (the call's first
// parameter).
class BenchListener {
public:
    BenchListener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(m_fd, 8) != 0)
            throw std::runtime_error("bench listener");
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~BenchListener()
    {
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_acceptor.join();
        for (auto &t : m_workers)
            t.join();
    }
    int port() const { return m_port; }

    // The framed response for a size, built once.
    const std::string &response(std::size_t size)
    {
        std::lock_guard lock(m_mutex);
        auto &r = m_responses[size];
        if (r.empty()) {
            std::string data(size, '\0');
            for (std::size_t i = 0; i < size; ++i)
                data[i] = static_cast<char>('A' + i % 26);
            for (std::size_t i = 70; i < size; i += 72) {
                data[i] = '\r';
                data[i + 1 < size ? i + 1 : i] = '\n';
            }
            r = frame(data);
        }
        return r;
    }

private:
    void acceptLoop()
    {
        for (;;) {
            const int fd = accept(m_fd, nullptr, nullptr);
            if (fd < 0)
                return;
            m_workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        std::string input;
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            input.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = input.find('\x04')) != std::string::npos) {
                const std::string request = input.substr(0, end + 1);
                input.erase(0, end + 1);
                const std::string *reply = nullptr;
                std::string small;
                if (request.find("TCPConnect") != std::string::npos) {
                    small = frame("accept");
                    reply = &small;
                } else if (request.find("#BYE#") != std::string::npos) {
                    small = frame("");
                    reply = &small;
                } else {
                    // "[ZPQ]11302" SPack(version) SPack(name) "5" "0" LPack(size) "f"
                    std::size_t p = 10;
                    p += 1 + static_cast<unsigned char>(request[p]);
                    p += 1 + static_cast<unsigned char>(request[p]);
                    const std::size_t count = std::stoul(request.substr(p + 2, 3));
                    reply = &response(std::stoul(request.substr(p + 5, count)));
                }
                std::size_t sent = 0;
                while (sent < reply->size()) {
                    const ssize_t m = send(fd, reply->data() + sent, reply->size() - sent, MSG_NOSIGNAL);
                    if (m <= 0)
                        break;
                    sent += static_cast<std::size_t>(m);
                }
            }
        }
        ::close(fd);
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::map<std::size_t, std::string> m_responses;
};

BenchListener *g_listener = nullptr;

std::string callRequest(std::size_t size)
{
    TParams params;
    params[0].Value = std::to_string(size);
    params[0].Kind = ParamKind::Literal;
    return BuildRequest("ZZ BENCH RESULT", "0", params, Compatibility::BackwardCompatible);
}

void BM_PlainRecv(benchmark::State &state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    g_listener->response(size);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(g_listener->port()));
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        state.SkipWithError("connect");
        return;
    }
    const std::string request = callRequest(size);
    std::vector<char> buffer(ChunkSize);
    std::size_t total = 0;
    for (auto _ : state) {
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                state.SkipWithError("recv");
                break;
            }
            got += static_cast<std::size_t>(n);
            if (buffer[static_cast<std::size_t>(n) - 1] == '\x04')
                break;
        }
        total += got;
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

// fresh: each call reads into a new string (CallServer returning by value);
// otherwise the reply object is kept from call to call, as the broker does.
void transportBench(benchmark::State &state, bool fresh)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::size_t framed = g_listener->response(size).size();
    TZPQWinsock transport;
    int handle = 0;
    try {
        handle = transport.Connect(false, "127.0.0.1", g_listener->port());
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::size_t total = 0;
    ServerReply kept;
    for (auto _ : state) {
        TParams params;
        params[0].Value = std::to_string(size);
        params[0].Kind = ParamKind::Literal;
        ServerReply newReply;
        ServerReply &reply = fresh ? newReply : kept;
        transport.CallServer(handle, "ZZ BENCH RESULT", params, "0", 30, reply);
        if (reply.data.size() != size) {
            state.SkipWithError("short result");
            break;
        }
        benchmark::DoNotOptimize(reply.data.data());
        total += framed; // the same bytes the plain loop counts
    }
    transport.Disconnect(handle);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

void BM_Transport(benchmark::State &state)
{
    transportBench(state, false);
}

void BM_TransportFreshBuffer(benchmark::State &state)
{
    transportBench(state, true);
}

// Keeps each run's throughput for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char **argv)
{
    BenchListener listener;
    g_listener = &listener;
    const int64_t sizes[] = {1 << 10, 1 << 20, 50 << 20};
    for (const int64_t size : sizes) {
        // Side by side for each size, so both see the same conditions.
        benchmark::RegisterBenchmark("BM_PlainRecv", BM_PlainRecv)
            ->Arg(size)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_Transport", BM_Transport)
            ->Arg(size)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_TransportFreshBuffer", BM_TransportFreshBuffer)
            ->Arg(size)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // "transport": the reply kept from call to call (how the broker reads);
    // "fresh": a new reply for every call.
    std::printf("\n%-10s %12s %15s %7s %12s %7s\n", "size", "plain MB/s", "transport MB/s", "ratio", "fresh MB/s",
                "ratio");
    for (const int64_t size : sizes) {
        const std::string suffix = "/" + std::to_string(size) + "/real_time";
        const auto rate = [&](const char *name) {
            const auto it = reporter.rates.find(name + suffix);
            return it == reporter.rates.end() ? 0.0 : it->second;
        };
        const double plain = rate("BM_PlainRecv");
        const double ours = rate("BM_Transport");
        const double fresh = rate("BM_TransportFreshBuffer");
        if (plain <= 0)
            continue;
        std::printf("%-10lld %12.1f %15.1f %7.2f %12.1f %7.2f\n", static_cast<long long>(size), plain / 1e6, ours / 1e6,
                    ours / plain, fresh / 1e6, fresh / plain);
    }
    benchmark::Shutdown();
    return 0;
}
