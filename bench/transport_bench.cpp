// Results of 1 KB, 1 MB and 50 MB read through the broker's transport from a
// loopback listener, beside a plain recv() loop reading the same bytes from
// the same listener. Four readers per size:
//   plain  recv() into one 32767-byte buffer, nothing kept (the floor);
//   warm   the transport reading into a reply kept from call to call, as
//          the broker does;
//   fresh  the transport reading into a new reply every call, as the first
//          large reply a client ever receives is read;
//   new    recv() straight into a new buffer of the result's size every
//          call: what writing a result into memory never used before costs
//          on this machine (its page faults) when nothing is moved or
//          copied, the best a fresh reply can do.
// Each reader makes one untimed call first (connection, listener's reply and
// caches warmed). Then, round after round, the readers each time a batch of
// calls, one right after the other in an order that turns each round, so all
// see the same conditions. Printed per size: the plain reader's throughput
// and, for the others, the median ratio to plain over the rounds with its
// lowest and highest.
//   transport_bench [--rounds N]      (default 9)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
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

// One reader: a call that reads the whole result of the size asked for and
// returns the bytes it read (0: failed).
using Reader = std::function<std::size_t()>;

class PlainReader {
public:
    // newBuffer: read into a new buffer of the whole result's size each call.
    PlainReader(std::size_t size, bool newBuffer)
        : m_request(callRequest(size)), m_framed(g_listener->response(size).size()), m_newBuffer(newBuffer),
          m_buffer(ChunkSize)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(g_listener->port()));
        if (connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("connect");
    }
    ~PlainReader() { ::close(m_fd); }
    std::size_t call()
    {
        send(m_fd, m_request.data(), m_request.size(), MSG_NOSIGNAL);
        std::unique_ptr<char[]> whole;
        if (m_newBuffer)
            whole.reset(new char[m_framed]); // not written before recv() writes it
        std::size_t got = 0;
        for (;;) {
            char *into = m_newBuffer ? whole.get() + got : m_buffer.data();
            const std::size_t room = m_newBuffer ? m_framed - got : m_buffer.size();
            if (room == 0)
                return 0;
            const ssize_t n = recv(m_fd, into, std::min(room, ChunkSize), 0);
            if (n <= 0)
                return 0;
            got += static_cast<std::size_t>(n);
            if (into[n - 1] == '\x04')
                break;
        }
        asm volatile("" : : "r"(whole.get()) : "memory");
        return got;
    }

private:
    int m_fd = -1;
    std::string m_request;
    std::size_t m_framed;
    bool m_newBuffer;
    std::vector<char> m_buffer;
};

class TransportReader {
public:
    TransportReader(std::size_t size, bool fresh)
        : m_size(size), m_framed(g_listener->response(size).size()), m_fresh(fresh)
    {
        m_handle = m_transport.Connect(false, "127.0.0.1", g_listener->port());
    }
    ~TransportReader() { m_transport.Disconnect(m_handle); }
    std::size_t call()
    {
        TParams params;
        params[0].Value = std::to_string(m_size);
        params[0].Kind = ParamKind::Literal;
        ServerReply newReply;
        ServerReply &reply = m_fresh ? newReply : m_kept;
        m_transport.CallServer(m_handle, "ZZ BENCH RESULT", params, "0", 30, reply);
        if (reply.data.size() != m_size)
            return 0;
        asm volatile("" : : "r"(reply.data.data()) : "memory");
        return m_framed; // the same bytes the plain reader counts
    }

private:
    TZPQWinsock m_transport;
    int m_handle = 0;
    std::size_t m_size;
    std::size_t m_framed;
    bool m_fresh;
    ServerReply m_kept;
};

// Bytes per second of calls of one reader.
double timeCalls(const Reader &reader, int calls)
{
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        const std::size_t got = reader();
        if (got == 0)
            throw std::runtime_error("a call failed");
        bytes += got;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return static_cast<double>(bytes) / took.count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    BenchListener listener;
    g_listener = &listener;
    struct Size {
        std::size_t bytes;
        int calls; // per reader and round: each batch takes some milliseconds
    };
    const Size sizes[] = {{1 << 10, 2000}, {1 << 20, 40}, {50 << 20, 2}};

    std::printf("%-10s %11s %21s %21s %21s\n", "size", "plain MB/s", "warm/plain (lo-hi)", "fresh/plain (lo-hi)",
                "new/plain (lo-hi)");
    for (const Size &size : sizes) {
        listener.response(size.bytes);
        PlainReader plain(size.bytes, false);
        TransportReader warm(size.bytes, false);
        TransportReader fresh(size.bytes, true);
        PlainReader newBuffer(size.bytes, true);
        const std::array<Reader, 4> readers = {[&] { return plain.call(); }, [&] { return warm.call(); },
                                               [&] { return fresh.call(); }, [&] { return newBuffer.call(); }};
        for (const Reader &reader : readers)
            if (reader() == 0)
                throw std::runtime_error("the warm-up call failed");

        std::vector<double> plainRates, warmRatios, freshRatios, floorRatios;
        for (int round = 0; round < rounds; ++round) {
            std::array<double, 4> rate{};
            for (int k = 0; k < 4; ++k) {
                const int which = (round + k) % 4;
                rate[which] = timeCalls(readers[which], size.calls);
            }
            plainRates.push_back(rate[0]);
            warmRatios.push_back(rate[1] / rate[0]);
            freshRatios.push_back(rate[2] / rate[0]);
            floorRatios.push_back(rate[3] / rate[0]);
        }
        const auto spread = [](const std::vector<double> &v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", median(v), *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        std::printf("%-10zu %11.1f %21s %21s %21s\n", size.bytes, median(plainRates) / 1e6, spread(warmRatios).c_str(),
                    spread(freshRatios).c_str(), spread(floorRatios).c_str());
        std::fflush(stdout);
    }
    return 0;
}
