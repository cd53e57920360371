// udp_relay: the relay of udp_relay.h as a process for tests and benches.
//   udp_relay --upstream PORT [--listen PORT] [--delay-ms MIN MAX] [--loss SHARE] [--cut-seconds N[,N...]]
//             [--max-seconds N] [--seed N]
// SIGUSR1 cuts the link for the cut length; SIGUSR2 prints the counts; SIGTERM or SIGINT stop.
// Prints "relay port N" when ready, "link back at T wall W" (steady-clock and epoch seconds) after
// each cut, and
// the counts as one JSON line when it stops.
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/common/udp_relay.h"

namespace {

void printStats(const relay_test::RelayStats& s, double seconds) {
    std::printf("{\"relay\":{\"seconds\":%.3f,\"datagramsUp\":%llu,\"bytesUp\":%llu,\"datagramsDown\":%llu,"
                "\"bytesDown\":%llu,\"dropped\":%llu,\"cutDropped\":%llu,\"cuts\":%d,\"p99LatenessMs\":%.3f}}\n",
                seconds, static_cast<unsigned long long>(s.datagramsUp), static_cast<unsigned long long>(s.bytesUp),
                static_cast<unsigned long long>(s.datagramsDown), static_cast<unsigned long long>(s.bytesDown),
                static_cast<unsigned long long>(s.dropped), static_cast<unsigned long long>(s.cutDropped), s.cuts,
                s.p99LatenessMs());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    relay_test::RelaySettings settings;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> double {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "udp_relay: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return std::strtod(argv[++i], nullptr);
        };
        if (a == "--upstream") settings.upstreamPort = static_cast<uint16_t>(next());
        else if (a == "--listen") settings.listenPort = static_cast<uint16_t>(next());
        else if (a == "--delay-ms") {
            settings.minDelayMs = next();
            settings.maxDelayMs = next();
        } else if (a == "--loss") settings.loss = next();
        else if (a == "--cut-seconds") {
            // One length, or several separated by commas for successive cuts.
            if (i + 1 >= argc) return 2;
            settings.cutSeconds.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at <= list.size();) {
                std::size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                settings.cutSeconds.push_back(std::strtod(list.substr(at, comma - at).c_str(), nullptr));
                at = comma + 1;
            }
        }
        else if (a == "--max-seconds") settings.maxSeconds = next();
        else if (a == "--seed") settings.seed = static_cast<uint64_t>(next());
        else {
            std::fprintf(stderr, "udp_relay: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    try {
        relay_test::UdpRelay relay(settings);
        std::printf("relay port %u\n", relay.port());
        std::fflush(stdout);
        const double started = relay_test::UdpRelay::now();
        double reportedLinkBack = 0;
        for (;;) {
            relay.runOnce(0.01);
            if (relay.lastLinkBack != reportedLinkBack) {
                reportedLinkBack = relay.lastLinkBack;
                timespec wall{};
                clock_gettime(CLOCK_REALTIME, &wall);
                std::printf("link back at %.6f wall %.3f\n", reportedLinkBack, wall.tv_sec + wall.tv_nsec / 1e9);
                std::fflush(stdout);
            }
            timespec none{0, 0};
            int s = sigtimedwait(&signals, nullptr, &none);
            const double t = relay_test::UdpRelay::now();
            if (s == SIGUSR1) {
                const double length = relay.cut(t);
                std::printf("cut at %.6f for %.3f s\n", t, length);
                std::fflush(stdout);
            } else if (s == SIGUSR2) {
                printStats(relay.stats(), t - started);
            } else if (s == SIGTERM || s == SIGINT || t - started > settings.maxSeconds) {
                printStats(relay.stats(), t - started);
                return 0;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "udp_relay: %s\n", e.what());
        return 1;
    }
}
