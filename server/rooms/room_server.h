#pragma once
// The room service as one object: the UDP loop on its own thread and the HTTP side port with
// /healthz and /metrics. The game embeds it; `pitchflick-rooms` runs it as a process.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <spdlog/logger.h>

#include "server/rooms/port_claim.h"
#include "server/rooms/server_metrics.h"
#include "server/rooms/server_options.h"

namespace httplib {
class Server;
}

namespace pitchflick::rooms {

class RoomHost;
struct SharedRooms;

class RoomServer {
public:
    // `log` may be null: lines then go to standard error (or the options' log file).
    explicit RoomServer(RoomServerOptions options, std::shared_ptr<spdlog::logger> log = nullptr);
    ~RoomServer();  // stops, telling every member
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds both ports and starts serving. Throws std::runtime_error naming the port that
    // could not be bound; nothing is left running then.
    void start();
    // Tells every member the service is stopping, and waits for the loop to end. Idempotent.
    void stop();
    // From now on no new room is made or joined; running matches play on (resumes included).
    void beginDrain();
    // Rooms where a match was set up and someone still plays or holds a seat.
    std::size_t runningMatches() const;

    uint16_t udpPort() const { return udpPort_; }
    int httpPort() const { return httpPort_; }  // -1 without a side port
    MetricsSnapshot metrics() const { return metrics_.snapshot(); }
    spdlog::logger& logger() { return *log_; }

private:
    RoomServerOptions options_;
    std::shared_ptr<spdlog::logger> log_;
    ServerMetrics metrics_;
    std::unique_ptr<SharedRooms> shared_;
    std::vector<std::unique_ptr<RoomHost>> hosts_;
    std::unique_ptr<httplib::Server> http_;
    std::vector<std::thread> loops_;
    std::thread httpThread_;
    std::atomic<bool> stop_{false};
    PortClaim portClaim_;  // held while serving: no second service on the same UDP port
    uint16_t udpPort_ = 0;
    int httpPort_ = -1;
};

// A logger writing logfmt lines ("ts=... level=... event=...") to standard error or a file;
// past `burst` lines of one kind in ten seconds the rest are counted (0: every line).
std::shared_ptr<spdlog::logger> makeServiceLogger(const std::string& name, const std::string& level,
                                                  const std::string& file, std::size_t burst = 50);

}  // namespace pitchflick::rooms
