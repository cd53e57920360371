#pragma once
// The room service's loop: one ENet host, every client's session, the rooms, and the handling of
// each request. Runs on one thread; nothing here is shared except the metrics snapshot.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>
#include <spdlog/logger.h>

#include "server/rooms/address_guard.h"
#include "server/rooms/protocol/wire.h"
#include "server/rooms/room_registry.h"
#include "server/rooms/server_metrics.h"
#include "server/rooms/server_options.h"
#include "server/rooms/session.h"

namespace pitchflick::rooms {

// What every loop of one service shares: the rooms, and the one lock under which requests are
// handled (the socket work, which is most of the cost, runs outside it).
struct SharedRooms {
    explicit SharedRooms(uint64_t seed);
    std::mutex mutex;  // guards the registry, every room, and the sessions' room-visible fields
    RoomRegistry registry;
    AddressGuard addresses;  // connections and wrong codes per source address
    std::atomic<std::size_t> peers{0};
    uint64_t nextSessionId = 1;
    double epoch = 0;  // steady-clock seconds at start: the network time's zero, the same for all
    std::atomic<bool> draining{false};  // stopping: no new rooms, running matches play on
    // Names this run of the service: a client that comes back can tell a restart (its room
    // may be brought back) from a room that closed meanwhile.
    std::string instance;
};

class RoomHost {
public:
    // Binds the UDP port (with `sharePort`, alongside the service's other loops, the kernel
    // keeping each client on one of them); throws std::runtime_error when it cannot.
    // `log`, `metrics` and `shared` are owned by the caller and must outlive the host.
    RoomHost(const RoomServerOptions& options, spdlog::logger& log, ServerMetrics& metrics, SharedRooms& shared,
             uint16_t port, bool sharePort, bool publishesMetrics);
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
    // False when the peer's address holds its share already; the peer is then turned away.
    bool admit(ENetPeer* peer);
    void dropIdle(double now);
    // Counts a wrong private code; true when the session was disconnected for it.
    bool wrongCode(Session& s);
    // `data`: what the client sent with its disconnect (kGoodbyeData when it leaves for good).
    void onDisconnect(ENetPeer* peer, uint32_t data);
    void onReceive(ENetPeer* peer, ENetPacket* packet, uint8_t channel);
    void handle(Session& s, const DecodedMessage& m, uint8_t channel);
    void kick(Session& s, DisconnectReason reason, const std::string& detail);
    void sweep();
    void shutDown();

    void hello(Session& s, const DecodedMessage& m);
    void setPlayerProps(Session& s, const DecodedMessage& m);
    void joinRandom(Session& s, const DecodedMessage& m);
    void moveToOlderRoom(Session& s, const DecodedMessage& m);
    void createRoom(Session& s, const DecodedMessage& m);
    void joinByCode(Session& s, const DecodedMessage& m);
    void leaveRoom(Session& s, const DecodedMessage& m);
    void setRoomProps(Session& s, const DecodedMessage& m);
    void raiseEvent(Session& s, const DecodedMessage& m, uint8_t channel);
    void loadScene(Session& s, const DecodedMessage& m);
    void timeRequest(Session& s, const DecodedMessage& m);
    void setNickname(Session& s, const DecodedMessage& m);
    void rejoin(Session& s, const DecodedMessage& m);
    void restoreRoom(Session& s, const DecodedMessage& m);

    // A member's connection is gone: its seat is kept for the grace period when a match was
    // set up in the room, else it leaves.
    void memberDropped(Session& s);
    void expireAwaySeats();
    void dropReplacedSessions();
    void sendJoined(Session& s, const Room& room);
    // A refusal while the service drains; true when it refused.
    bool refuseWhileDraining(Session& s, Request request);

    void enterRoom(Session& s, Room& room);
    void leaveCurrentRoom(Session& s, bool disconnected);
    // Tells the rest of `room` that `actor` left, and who is master now when that changed.
    void announceLeft(Room& room, int actor, bool disconnected, const RoomRegistry::LeaveResult& result);
    void fail(Session& s, Request request, const char* reason);
    void send(Session& s, const msgpack::sbuffer& buffer, uint8_t channel, double arrived = -1);
    void sendLocal(Session& s, ENetPacket* packet, uint8_t channel);
    // For a client of another loop: queued there and sent by its thread.
    void post(uint64_t session, const msgpack::sbuffer& buffer, uint8_t channel, double arrived);
    void drainPosted();
    void waitForWork();
    void sendToRoom(Room& room, const msgpack::sbuffer& buffer, uint8_t channel, const Session* except = nullptr);

    struct Posted {
        uint64_t session;
        std::string bytes;
        uint8_t channel;
        double arrived;  // < 0: not a relayed event
    };

    RoomServerOptions options_;
    spdlog::logger& log_;
    ServerMetrics& metrics_;
    SharedRooms& shared_;
    RoomRegistry& registry_;  // shared_'s, used under shared_.mutex
    bool publishes_ = false;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    int wakeFd_ = -1;  // eventfd: another loop posted something
    std::mutex postedMutex_;
    std::vector<Posted> posted_;
    ValueLimits valueLimits_;
    std::unordered_map<uint64_t, std::unique_ptr<Session>> sessions_;
    msgpack::zone zone_;  // decoded requests; cleared after each one
    std::vector<double> pendingRelays_;  // arrival times of relays not yet flushed
    double lastSweep_ = 0;
    double lastPrune_ = 0;
};

}  // namespace pitchflick::rooms
