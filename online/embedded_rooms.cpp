#include "online/embedded_rooms.h"

#include <httplib.h>
#include <spdlog/sinks/null_sink.h>

#include "platform/log/log.h"
#include "server/rooms/room_server.h"

namespace pitchflick::online {

EmbeddedRooms::EmbeddedRooms(uint16_t udpPort, uint16_t httpPort, std::string logFile)
    : udpPort_(udpPort), httpPort_(httpPort), logFile_(std::move(logFile)) {}

EmbeddedRooms::~EmbeddedRooms() = default;

bool EmbeddedRooms::otherCopyAnswers() const {
    httplib::Client probe("127.0.0.1", httpPort_);
    probe.set_connection_timeout(0, 300000);
    probe.set_read_timeout(0, 500000);
    auto res = probe.Get("/healthz");
    return res && res->status == 200 && res->body.rfind("ok pitchflick-rooms", 0) == 0;
}

std::string EmbeddedRooms::ensureAvailable() {
    if (server_) return "";
    // Another copy may already serve; asking first keeps us from holding a half-bound port.
    if (otherCopyAnswers()) return "";
    rooms::RoomServerOptions options;
    options.bindAddress = "127.0.0.1";
    options.port = udpPort_;
    options.httpPort = httpPort_;
    options.maxPeers = 64;
    options.threads = 1;  // a few players; and a lone loop keeps its port to itself
    options.maxPerAddress = 0;  // every client is a copy of the game on this machine
    std::shared_ptr<spdlog::logger> log;
    try {
        log = logFile_.empty() ? std::make_shared<spdlog::logger>("rooms", std::make_shared<spdlog::sinks::null_sink_mt>())
                               : rooms::makeServiceLogger("pitchflick-rooms", "info", logFile_);
    } catch (const std::exception& e) {
        pf::log::errorf("Room service log unavailable: {}", e.what());
        log = std::make_shared<spdlog::logger>("rooms", std::make_shared<spdlog::sinks::null_sink_mt>());
    }
    auto server = std::make_unique<rooms::RoomServer>(options, log);
    try {
        server->start();
    } catch (const std::exception& e) {
        // Lost a race with another copy starting at the same moment, or a foreign program
        // holds the port.
        if (otherCopyAnswers()) return "";
        return std::string("cannot start the local room service: ") + e.what();
    }
    pf::log::infof("Room service started on 127.0.0.1 UDP {} (HTTP {})", server->udpPort(), server->httpPort());
    server_ = std::move(server);
    return "";
}

}  // namespace pitchflick::online
