#pragma once
// The room service's loop: one ENet host, every client's session, the rooms, and the handling of
// each request. Runs on one thread; nothing here is shared except the metrics snapshot.
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>
#include <spdlog/logger.h>

#include "server/rooms/protocol/wire.h"
#include "server/rooms/room_registry.h"
#include "server/rooms/server_metrics.h"
#include "server/rooms/server_options.h"
#include "server/rooms/session.h"

namespace pitchflick::rooms {

class RoomHost {
public:
    // Binds the UDP port; throws std::runtime_error when it cannot.
    // `log` and `metrics` are owned by the caller and must outlive the host.
    RoomHost(const RoomServerOptions& options, spdlog::logger& log, ServerMetrics& metrics);
    ~RoomHost();

    uint16_t port() const { return port_; }
    // Serves until `stop` turns true, then tells every member and waits (up to a second) for
    // the goodbyes to go out.
    void run(const std::atomic<bool>& stop);

private:
    struct Kick {
        DisconnectReason reason;
        std::string detail;
    };

    double now() const;
    void onConnect(ENetPeer* peer);
    void onDisconnect(ENetPeer* peer);
    void onReceive(ENetPeer* peer, ENetPacket* packet, uint8_t channel);
    void handle(Session& s, const DecodedMessage& m, uint8_t channel);
    void kick(Session& s, DisconnectReason reason, const std::string& detail);
    void sweep();
    void shutDown();

    void hello(Session& s, const DecodedMessage& m);
    void setPlayerProps(Session& s, const DecodedMessage& m);
    void joinRandom(Session& s, const DecodedMessage& m);
    void createRoom(Session& s, const DecodedMessage& m);
    void joinByCode(Session& s, const DecodedMessage& m);
    void leaveRoom(Session& s, const DecodedMessage& m);
    void setRoomProps(Session& s, const DecodedMessage& m);
    void raiseEvent(Session& s, const DecodedMessage& m, uint8_t channel);
    void loadScene(Session& s, const DecodedMessage& m);
    void timeRequest(Session& s, const DecodedMessage& m);
    void setNickname(Session& s, const DecodedMessage& m);

    void enterRoom(Session& s, Room& room);
    void leaveCurrentRoom(Session& s, bool disconnected);
    void fail(Session& s, Request request, const char* reason);
    void send(Session& s, const msgpack::sbuffer& buffer, uint8_t channel);
    void send(Session& s, ENetPacket* packet, uint8_t channel);
    void sendToRoom(Room& room, const msgpack::sbuffer& buffer, uint8_t channel, const Session* except = nullptr);

    RoomServerOptions options_;
    spdlog::logger& log_;
    ServerMetrics& metrics_;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    double startedAt_ = 0;
    ValueLimits valueLimits_;
    RoomRegistry registry_;
    uint64_t nextSessionId_ = 1;
    std::unordered_map<uint64_t, std::unique_ptr<Session>> sessions_;
    msgpack::zone zone_;  // decoded requests; cleared after each one
    std::vector<double> pendingRelays_;  // arrival times of relays not yet flushed
    double lastSweep_ = 0;
};

}  // namespace pitchflick::rooms
