#pragma once
// The game's client of the room service. Owns one UDP connection; everything happens inside
// `service()`, which the game calls once per frame on the main thread, so every listener
// callback arrives there.
//
// States: Disconnected -> Connecting -> ConnectedToMaster <-> Joining -> InRoom -> Leaving
// -> ConnectedToMaster; any state -> Disconnecting -> Disconnected. Each waiting state has a
// deadline; a missed one fails the operation with a reason. A connection lost in a room where
// a match was set up goes InRoom -> Rejoining -> InRoom (back in the same seat, or the room
// brought back by its master after the service restarted) or, past the grace, Disconnected.
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "online/room_listener.h"
#include "online/room_types.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace pitchflick::online {

enum class RoomClientState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    Joining,
    InRoom,
    Leaving,
    Disconnecting,
    Rejoining
};
const char* toString(RoomClientState s);

struct RoomClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = rooms::kDefaultPort;
    double connectTimeoutSeconds = 5;  // reach the service and be welcomed
    double requestTimeoutSeconds = 5;  // join, create, leave
    uint32_t peerTimeoutMs = 5000;     // a silent service is given up after this long
    // Runs at each connect before anything is sent; returns an error to refuse the connect
    // (the embedded default uses it to start or find the local service).
    std::function<std::string()> beforeConnect;
    // Come back to the room after a lost connection, trying again with back-off up to this
    // (each attempt waits `rejoinAttemptSeconds` for an answer).
    bool rejoinRooms = true;
    double rejoinBackoffMaxSeconds = 1.0;
    double rejoinAttemptSeconds = 1.5;
    // In a match the service answers twice a second; this much silence starts the rejoin
    // before the connection itself times out.
    double silenceBeforeRejoinSeconds = 2.5;
};

class RoomClient {
public:
    explicit RoomClient(RoomClientSettings settings = {});
    ~RoomClient();  // a goodbye without waiting for the answer
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Listeners are not owned; remove one before it dies. Safe inside callbacks.
    void addListener(RoomListener* listener);
    void removeListener(RoomListener* listener);

    // Only clients with the same game version meet. False (with the reason in lastError and
    // no callback) when not disconnected; otherwise the answer is onConnectedToMaster or
    // onDisconnected(reason).
    bool connect(const std::string& gameVersion);
    void disconnect();

    void setNickName(const std::string& name);
    const std::string& nickName() const { return nickName_; }
    // Merged into the local player's properties (a nil value removes a key) and sent when
    // connected; the other member is told.
    void setPlayerProperties(const RoomProperties& changes);
    const RoomProperties& playerProperties() const { return playerProperties_; }

    bool joinRandomRoom();
    bool createRoom(const RoomOptions& options = {});
    bool joinRoom(const std::string& code);
    // Alone in a random room: move into an older open room if the service has one. The answer
    // is onJoinedRoom (and the room's scene) in the new room, or nothing and this room stays;
    // meanwhile the state is Joining.
    bool moveToOlderRoom();
    bool leaveRoom();

    // Both members get onRoomPropertiesChanged once the service applied the change.
    bool setRoomProperties(const RoomProperties& changes);
    bool raiseEvent(uint8_t code, const RoomValue& payload, const RaiseEventOptions& options = {});
    // Master client only: every member gets onLoadScene.
    bool loadLevel(const std::string& scene);

    void service();

    RoomClientState state() const { return state_; }
    bool isConnected() const { return state_ == RoomClientState::ConnectedToMaster || inRoom(); }
    bool inRoom() const { return state_ == RoomClientState::InRoom; }
    const std::optional<RoomInfo>& room() const { return room_; }
    int localActorNumber() const { return localActor_; }
    bool isMasterClient() const { return room_ && room_->masterActor == localActor_; }
    const RoomPlayer* masterClient() const;
    const RoomPlayer* player(int actorNumber) const;
    const RoomPlayer* otherPlayer() const;  // the other member of a room of two, if there

    // The service's clock in seconds, the same on every client of the service (within the
    // round-trip time); 0 before the first answer.
    double networkTime() const;
    // Round-trip time to the service in milliseconds, measured by the client's time pings.
    int roundTripTime() const;

    // Traffic of this client since it was made: datagrams and their payload bytes, each way.
    struct Traffic {
        uint64_t messagesSent = 0, bytesSent = 0, messagesReceived = 0, bytesReceived = 0;
    };
    const Traffic& traffic() const { return traffic_; }

    // While Rejoining: seconds left before this client gives up its seat; in a room, what would
    // be left if the link were gone now; else 0.
    double rejoinSecondsLeft() const;
    // How long the service keeps a dropped member's seat (from the last join; 0 when it keeps none).
    double rejoinGraceSeconds() const { return rejoinGraceSeconds_; }
    // Seconds since the service was last heard from, in a room; 0 elsewhere. In a match it
    // answers twice a second, so a link that went quiet shows long before the connection is
    // given up.
    double silentSeconds() const { return inRoom() ? localTime() - lastHeardAt_ : 0; }

    const std::string& lastError() const { return lastError_; }
    const RoomClientSettings& settings() const { return settings_; }

private:
    using Clock = std::chrono::steady_clock;
    double localTime() const;
    bool refuse(const std::string& operation, const std::string& reason);
    void startEnet(const std::string& ip);
    void handlePacket(const uint8_t* data, std::size_t size);
    void handleNotice(const void* message);
    void checkDeadlines();
    void sendTimeRequest();
    void sendHelloAndProperties();
    bool sendRaw(const char* data, std::size_t size, bool reliable);
    void finishDisconnect(const std::string& reason);
    void dropConnection();
    RoomPlayer* mutablePlayer(int actor);
    // Coming back after a lost connection (room_client_rejoin.cpp).
    bool mayRejoin(uint32_t disconnectData) const;
    void startRejoining();
    void serviceRejoin();
    void retryRejoinLater();
    void sendRejoin();
    void sendRestoreRoom();
    void readJoined(const void* message, RoomInfo& info);
    // `scene`: the one the master last loaded, as the service knows it.
    void rejoined(RoomInfo info, const std::string& scene);
    template <class Fn>
    void notify(Fn&& fn);
    void notifyAll(const std::function<void(RoomListener&)>& fn);

    RoomClientSettings settings_;
    RoomClientState state_ = RoomClientState::Disconnected;
    std::vector<RoomListener*> listeners_;
    std::string gameVersion_;
    std::string nickName_;
    RoomProperties playerProperties_;
    std::optional<RoomInfo> room_;
    int localActor_ = 0;
    std::string lastError_;
    Traffic traffic_;

    ENetHost* host_ = nullptr;  // owned
    ENetPeer* peer_ = nullptr;  // owned by host_
    bool transportUp_ = false;  // ENet connected, hello sent
    std::optional<std::future<std::string>> resolving_;  // the host's IP, looked up off the main thread
    double deadline_ = 0;
    uint8_t pendingRequest_ = 0;

    // Handed over with the seat; never shown or logged.
    std::string memberSecret_, roomSecret_;
    double rejoinGraceSeconds_ = 0;
    std::string serviceIp_;       // where the first connect went; a rejoin goes there again
    double rejoinUntil_ = 0;      // local seconds: the seat is given up after this
    double nextAttemptAt_ = 0;
    double attemptDeadline_ = 0;
    int rejoinAttempts_ = 0;
    bool restoring_ = false;      // the master asked to bring its room back
    double lastHeardAt_ = 0;      // local seconds of the last datagram from the service
    std::string roomScene_;       // the scene the room's master last asked for
    // The run of the service this client was welcomed by, and the one a rejoin reached.
    std::string serviceInstance_, rejoinInstance_;
    double lastServiceAt_ = 0;    // local seconds of the last service() call

    Clock::time_point epoch_ = Clock::now();
    double nextTimeRequest_ = 0;
    int timeSamples_ = 0;
    struct TimeSample {
        double rtt;
        double offset;
    };
    std::vector<TimeSample> recentSamples_;
    double clockOffset_ = 0;
    bool clockKnown_ = false;
    double rttSeconds_ = 0;
};

}  // namespace pitchflick::online
