// pitchflick-rooms: the realtime room service as a process.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "server/rooms/room_server.h"
#include "server/rooms/server_options.h"

int main(int argc, char** argv) {
    using namespace pitchflick::rooms;
    ParsedOptions parsed;
    try {
        parsed = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc),
                                    [](const char* name) -> const char* { return std::getenv(name); });
    } catch (const std::exception& e) {
        std::cerr << "pitchflick-rooms: " << e.what() << "\n\n" << serverUsageText();
        return 2;
    }
    if (parsed.help) {
        std::cout << serverUsageText();
        return 0;
    }
    if (parsed.version) {
        std::cout << "pitchflick-rooms " << PITCHFLICK_VERSION << "\n";
        return 0;
    }

    // Signals are taken by a waiting thread of ours rather than an async handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    RoomServer server(parsed.options);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::cerr << "pitchflick-rooms: " << e.what() << "\n";
        return 1;
    }
    std::cout << "pitchflick-rooms: udp port " << server.udpPort() << ", http port " << server.httpPort()
              << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.logger().info("event=signal signal={}", signal == SIGTERM ? "SIGTERM" : "SIGINT");
    // The first stop signal drains: running matches end first, up to the drain timeout. A
    // second one stops at once.
    server.beginDrain();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(parsed.options.drainTimeoutMs);
    while (server.runningMatches() > 0 && std::chrono::steady_clock::now() < deadline) {
        timespec tick{0, 200 * 1000 * 1000};
        int again = sigtimedwait(&stopSignals, nullptr, &tick);
        if (again == SIGTERM || again == SIGINT) {
            server.logger().info("event=signal signal={} drain=cut_short", again == SIGTERM ? "SIGTERM" : "SIGINT");
            break;
        }
    }
    server.stop();
    return 0;
}
