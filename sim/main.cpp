// tandeo-sim: the stand-in hospital-records server, and its demo store.
#include "sim/SimDemo.h"
#include "sim/SimOptions.h"
#include "sim/SimServer.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const sim::CommandLine cl = sim::ParseCommandLine(args);
    switch (cl.mode) {
    case sim::CommandLine::Mode::Help:
        std::fputs(sim::UsageText().c_str(), stdout);
        return 0;
    case sim::CommandLine::Mode::Error:
        std::fprintf(stderr, "tandeo-sim: %s\n\n%s", cl.error.c_str(), sim::UsageText().c_str());
        return 2;
    case sim::CommandLine::Mode::CreateDemo:
        try {
            const sim::DemoSummary summary = sim::CreateDemoDatabase(cl.demo);
            std::fputs(sim::FormatDemoSummary(summary).c_str(), stdout);
            return 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "tandeo-sim: %s\n", e.what());
            return 1;
        }
    case sim::CommandLine::Mode::Serve:
        break;
    }

    // The server's threads inherit a mask that leaves SIGINT and SIGTERM to
    // this thread, which waits for them and then stops the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::SimServer server(cl.server);
    try {
        server.start();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tandeo-sim: %s\n", e.what());
        return 1;
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
