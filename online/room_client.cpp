#include "online/room_client.h"

#include <algorithm>
#include <stdexcept>

#include <enet/enet.h>

#include "platform/log/log.h"
#include "server/rooms/protocol/enet_init.h"
#include "server/rooms/protocol/utf8.h"
#include "server/rooms/protocol/wire.h"

namespace pitchflick::online {

using namespace rooms;

namespace {
constexpr double kDisconnectGraceSeconds = 1.0;
constexpr int kQuickTimeSamples = 8;        // at 4 a second after the welcome, then
constexpr double kTimeRequestInterval = 2;  // one every two seconds
// In a room of two the answers double as a heartbeat: a silent link shows within a second or so.
constexpr double kInMatchTimeRequestInterval = 0.5;
constexpr double kUnheardGapSeconds = 0.5;
constexpr std::size_t kKeptTimeSamples = 16;

// A nil value deletes its key and keys not listed stay: {a: nil, c: 3} applied to {a: 1, b: 2}
// gives {b: 2, c: 3}.
void merge(RoomProperties& into, const RoomProperties& changes) {
    for (const auto& [k, v] : changes) {
        if (v.isNil()) into.erase(k);
        else into[k] = v;
    }
}

// Reasons the service gives for failed requests, by request type.
const char* operationName(uint8_t request) {
    switch (static_cast<Request>(request)) {
    case Request::JoinRandom: return "joinRandomRoom";
    case Request::MoveToOlderRoom: return "moveToOlderRoom";
    case Request::CreateRoom: return "createRoom";
    case Request::JoinByCode: return "joinRoom";
    case Request::LeaveRoom: return "leaveRoom";
    case Request::SetRoomProps: return "setRoomProperties";
    case Request::RaiseEvent: return "raiseEvent";
    case Request::LoadScene: return "loadLevel";
    default: return "request";
    }
}
}  // namespace

const char* toString(RoomClientState s) {
    switch (s) {
    case RoomClientState::Disconnected: return "Disconnected";
    case RoomClientState::Connecting: return "Connecting";
    case RoomClientState::ConnectedToMaster: return "ConnectedToMaster";
    case RoomClientState::Joining: return "Joining";
    case RoomClientState::InRoom: return "InRoom";
    case RoomClientState::Leaving: return "Leaving";
    case RoomClientState::Disconnecting: return "Disconnecting";
    case RoomClientState::Rejoining: return "Rejoining";
    }
    return "?";
}

RoomClient::RoomClient(RoomClientSettings settings) : settings_(std::move(settings)) { ensureEnetInitialised(); }

RoomClient::~RoomClient() {
    if (peer_ && transportUp_) {
        enet_peer_disconnect_now(peer_, kGoodbyeData);
        enet_host_flush(host_);
    }
    dropConnection();
}

void RoomClient::addListener(RoomListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void RoomClient::removeListener(RoomListener* listener) { std::erase(listeners_, listener); }

// Calls fn for the listeners in the order they were added. An exception from one is logged and the
// others still get the message; a listener added during the walk first hears the next one.
template <class Fn>
void RoomClient::notify(Fn&& fn) {
    // A listener may add or remove listeners (a scene load destroys components); walk a copy
    // and skip whoever left meanwhile.
    auto snapshot = listeners_;
    for (RoomListener* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        try {
            fn(*l);
        } catch (const std::exception& e) {
            pf::log::errorf("Error handling a room message: {}", e.what());
        }
    }
}

void RoomClient::notifyAll(const std::function<void(RoomListener&)>& fn) { notify(fn); }

// Deadlines, time requests and clock samples are all measured on this scale, so their values can
// be compared directly.
double RoomClient::localTime() const { return std::chrono::duration<double>(Clock::now() - epoch_).count(); }

// Returns false so that callers can write "return refuse(...)". Only lastError_ records the
// reason; no listener is called.
bool RoomClient::refuse(const std::string& operation, const std::string& reason) {
    lastError_ = operation + ": " + reason;
    return false;
}

// --- connection ---

bool RoomClient::connect(const std::string& gameVersion) {
    // True means an attempt was started, not that it succeeded. The outcome comes through
    // onConnectedToMaster() or onDisconnected(), and the latter can be called before this returns,
    // when beforeConnect or opening the socket fails.
    if (state_ != RoomClientState::Disconnected) return refuse("connect", std::string("already ") + toString(state_));
    if (gameVersion.empty() || gameVersion.size() > kMaxGameVersionBytes)
        return refuse("connect", "the game version must have 1 to 32 bytes");
    gameVersion_ = gameVersion;
    lastError_.clear();
    state_ = RoomClientState::Connecting;
    deadline_ = localTime() + settings_.connectTimeoutSeconds;
    if (settings_.beforeConnect) {
        std::string error = settings_.beforeConnect();
        if (!error.empty()) {
            finishDisconnect(error);
            return true;
        }
    }
    ENetAddress probe{};
    // Doubles as a test of the host setting: a numeric address parses and connects at once,
    // anything else is treated as a name to look up.
    if (enet_address_set_host_ip(&probe, settings_.host.c_str()) == 0) {
        startEnet(settings_.host);
    } else {
        // A host name: the lookup may block, so it runs on its own thread.
        std::string host = settings_.host;
        // The thread works on its own copy of the name and touches nothing in the client. An empty
        // string reports failure; service() picks up the result and goes on with startEnet().
        resolving_ = std::async(std::launch::async, [host] {
            ENetAddress a{};
            if (enet_address_set_host(&a, host.c_str()) != 0) return std::string();
            char ip[64] = {};
            if (enet_address_get_host_ip(&a, ip, sizeof ip) != 0) return std::string();
            return std::string(ip);
        });
    }
    return true;
}

void RoomClient::startEnet(const std::string& ip) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, ip.c_str());
    address.port = settings_.port;
    serviceIp_ = ip;
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) return finishDisconnect("cannot open a UDP socket");
    peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
    if (!peer_) return finishDisconnect("cannot start a connection");
    enet_peer_timeout(peer_, 0, settings_.peerTimeoutMs, settings_.peerTimeoutMs);
}

void RoomClient::disconnect() {
    switch (state_) {
    case RoomClientState::Disconnected:
    case RoomClientState::Disconnecting: return;
    case RoomClientState::Rejoining:
        // Nothing to say goodbye on: the seat is simply given up.
        state_ = RoomClientState::Disconnecting;
        return finishDisconnect("disconnected");
    default: break;
    }
    if (peer_ && transportUp_) {
        enet_peer_disconnect(peer_, kGoodbyeData);
        enet_host_flush(host_);
        state_ = RoomClientState::Disconnecting;
        deadline_ = localTime() + kDisconnectGraceSeconds;
        return;
    }
    finishDisconnect("disconnected");
}

void RoomClient::dropConnection() {
    // Destroying the host frees its peers too, so peer_ only needs clearing.
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    transportUp_ = false;
    resolving_.reset();
}

void RoomClient::finishDisconnect(const std::string& reason) {
    if (peer_ && transportUp_) enet_peer_reset(peer_);
    dropConnection();
    bool wasAsked = state_ == RoomClientState::Disconnecting;
    state_ = RoomClientState::Disconnected;
    room_.reset();
    localActor_ = 0;
    memberSecret_.clear();
    roomSecret_.clear();
    restoring_ = false;
    clockKnown_ = false;
    recentSamples_.clear();
    timeSamples_ = 0;
    rttSeconds_ = 0;
    if (!wasAsked) lastError_ = reason;
    notify([&](RoomListener& l) { l.onDisconnected(reason); });
}

// --- player ---

void RoomClient::setNickName(const std::string& name) {
    nickName_ = std::string(rooms::utf8Prefix(name, kMaxNicknameBytes));  // the service refuses a cut character
    if (!transportUp_ || state_ == RoomClientState::Connecting || state_ == RoomClientState::Disconnecting) return;
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Request::SetNickname));
    p.pack(nickName_);
    sendRaw(b.data(), b.size(), true);
    if (RoomPlayer* me = mutablePlayer(localActor_)) me->nickName = nickName_;
}

void RoomClient::setPlayerProperties(const RoomProperties& changes) {
    // The merged set is kept apart from any room, so it outlasts leaving and reconnecting. The
    // copy in the current room's player list is updated at once, without waiting for the service.
    merge(playerProperties_, changes);
    if (RoomPlayer* me = mutablePlayer(localActor_)) merge(me->customProperties, changes);
    if (!isConnected() && state_ != RoomClientState::Joining && state_ != RoomClientState::Leaving) return;
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Request::SetPlayerProps));
    p.pack(localActor_);
    packProperties(p, changes);
    sendRaw(b.data(), b.size(), true);
}

// --- rooms ---

bool RoomClient::joinRandomRoom() {
    // True means the request went out; the result arrives as onJoinedRoom() or
    // onJoinRandomFailed(). Meanwhile the Joining state makes further join and create calls fail.
    if (state_ != RoomClientState::ConnectedToMaster) return refuse("joinRandomRoom", std::string("not possible while ") + toString(state_));
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(1);
    p.pack(static_cast<uint8_t>(Request::JoinRandom));
    if (!sendRaw(b.data(), b.size(), true)) return refuse("joinRandomRoom", "could not send");
    // Changed only after the send worked, so a failed send leaves the client ready for another
    // try.
    state_ = RoomClientState::Joining;
    // Remembered so that a timeout or a Failed notice can be matched to this request and reach the
    // right callback.
    pendingRequest_ = static_cast<uint8_t>(Request::JoinRandom);
    deadline_ = localTime() + settings_.requestTimeoutSeconds;
    return true;
}

bool RoomClient::moveToOlderRoom() {
    if (state_ != RoomClientState::InRoom) return refuse("moveToOlderRoom", "not in a room");
    msgpack::sbuffer b(64);
    Packer p(b);
    p.pack_array(1);
    p.pack(static_cast<uint8_t>(Request::MoveToOlderRoom));
    if (!sendRaw(b.data(), b.size(), true)) return refuse("moveToOlderRoom", "could not send");
    state_ = RoomClientState::Joining;
    pendingRequest_ = static_cast<uint8_t>(Request::MoveToOlderRoom);
    deadline_ = localTime() + settings_.requestTimeoutSeconds;
    return true;
}

bool RoomClient::createRoom(const RoomOptions& options) {
    if (state_ != RoomClientState::ConnectedToMaster) return refuse("createRoom", std::string("not possible while ") + toString(state_));
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Request::CreateRoom));
    p.pack(options.isPrivate);
    if (!sendRaw(b.data(), b.size(), true)) return refuse("createRoom", "could not send");
    // Creating waits in the same state as joining, so success is reported through onJoinedRoom()
    // as well.
    state_ = RoomClientState::Joining;
    pendingRequest_ = static_cast<uint8_t>(Request::CreateRoom);
    deadline_ = localTime() + settings_.requestTimeoutSeconds;
    return true;
}

bool RoomClient::joinRoom(const std::string& code) {
    if (state_ != RoomClientState::ConnectedToMaster) return refuse("joinRoom", std::string("not possible while ") + toString(state_));
    // Refused here without a round trip: the caller sees false and lastError_, and
    // onJoinRoomFailed() is not called.
    if (code.empty() || code.size() > 16) return refuse("joinRoom", "no such room code");
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Request::JoinByCode));
    p.pack(code);
    if (!sendRaw(b.data(), b.size(), true)) return refuse("joinRoom", "could not send");
    state_ = RoomClientState::Joining;
    pendingRequest_ = static_cast<uint8_t>(Request::JoinByCode);
    deadline_ = localTime() + settings_.requestTimeoutSeconds;
    return true;
}

bool RoomClient::leaveRoom() {
    if (state_ != RoomClientState::InRoom) return refuse("leaveRoom", "not in a room");
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(1);
    p.pack(static_cast<uint8_t>(Request::LeaveRoom));
    if (!sendRaw(b.data(), b.size(), true)) return refuse("leaveRoom", "could not send");
    // room_ stays until the service confirms, refuses or fails to answer, so notices that arrive
    // in between still update it.
    state_ = RoomClientState::Leaving;
    pendingRequest_ = static_cast<uint8_t>(Request::LeaveRoom);
    deadline_ = localTime() + settings_.requestTimeoutSeconds;
    return true;
}

// Only sends. Unlike setPlayerProperties(), it leaves the local copy alone: room_ shows the new
// values once RoomPropsChanged arrives.
bool RoomClient::setRoomProperties(const RoomProperties& changes) {
    if (state_ != RoomClientState::InRoom) return refuse("setRoomProperties", "not in a room");
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Request::SetRoomProps));
    packProperties(p, changes);
    // refuse() returns false, so the right-hand side records the error and the result is still
    // false.
    return sendRaw(b.data(), b.size(), true) || refuse("setRoomProperties", "could not send");
}

bool RoomClient::raiseEvent(uint8_t code, const RoomValue& payload, const RaiseEventOptions& options) {
    if (state_ != RoomClientState::InRoom) return refuse("raiseEvent", "not in a room");
    if (code > kMaxEventCode) return refuse("raiseEvent", "event codes go up to 199");
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(4);
    p.pack(static_cast<uint8_t>(Request::RaiseEvent));
    p.pack(code);
    p.pack(static_cast<uint8_t>(options.receivers));
    packValue(p, payload);
    return sendRaw(b.data(), b.size(), options.reliable) || refuse("raiseEvent", "could not send");
}

// Loads nothing by itself; listeners act when a LoadScene notice comes in.
bool RoomClient::loadLevel(const std::string& scene) {
    if (state_ != RoomClientState::InRoom) return refuse("loadLevel", "not in a room");
    if (!isMasterClient()) return refuse("loadLevel", "only the master client loads scenes");
    if (scene.empty() || scene.size() > kMaxSceneNameBytes) return refuse("loadLevel", "bad scene name");
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Request::LoadScene));
    p.pack(scene);
    return sendRaw(b.data(), b.size(), true) || refuse("loadLevel", "could not send");
}

bool RoomClient::sendRaw(const char* data, std::size_t size, bool reliable) {
    if (!peer_ || !transportUp_) return false;
    // ENet copies the bytes here, so the caller's buffer may go as soon as sendRaw() returns.
    ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    // A successful send hands the packet to ENet; after a failure it still belongs to this
    // function and must be destroyed here.
    if (enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    ++traffic_.messagesSent;
    // Payload bytes only, without ENet's own headers or resends.
    traffic_.bytesSent += size;
    return true;
}

// --- queries ---

RoomPlayer* RoomClient::mutablePlayer(int actor) {
    if (!room_) return nullptr;
    for (auto& p : room_->players)
        if (p.actorNumber == actor) return &p;
    return nullptr;
}

const RoomPlayer* RoomClient::player(int actor) const {
    return const_cast<RoomClient*>(this)->mutablePlayer(actor);
}

const RoomPlayer* RoomClient::masterClient() const { return room_ ? player(room_->masterActor) : nullptr; }

// Gives the first player that is not local, or null when this player is alone or in no room.
const RoomPlayer* RoomClient::otherPlayer() const {
    if (!room_) return nullptr;
    for (const auto& p : room_->players)
        if (!p.isLocal) return &p;
    return nullptr;
}

// 0.0 stands for "not known yet"; callers must not take it for a real time.
double RoomClient::networkTime() const { return clockKnown_ ? localTime() + clockOffset_ : 0.0; }

// Adding 0.5 rounds to the nearest millisecond: 0.0236 s becomes 24.
int RoomClient::roundTripTime() const { return static_cast<int>(rttSeconds_ * 1000.0 + 0.5); }

// --- the frame ---

void RoomClient::service() {
    {
        // Silence while this client was not listening (a long frame, a scene loading) says
        // nothing about the link.
        const double t = localTime();
        if (t - lastServiceAt_ > kUnheardGapSeconds) lastHeardAt_ = std::max(lastHeardAt_, t);
        lastServiceAt_ = t;
    }
    if (resolving_ && resolving_->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        std::string ip = resolving_->get();
        resolving_.reset();
        if (ip.empty()) return finishDisconnect("cannot find the room service host " + settings_.host);
        startEnet(ip);
    }
    if (host_) {
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 0) > 0) {
            switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                transportUp_ = true;
                lastHeardAt_ = localTime();
                sendHelloAndProperties();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                lastHeardAt_ = localTime();
                ++traffic_.messagesReceived;
                traffic_.bytesReceived += ev.packet->dataLength;
                handlePacket(ev.packet->data, ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                transportUp_ = false;
                if (state_ == RoomClientState::Rejoining) {
                    peer_ = nullptr;
                    retryRejoinLater();
                    break;
                }
                if (state_ == RoomClientState::InRoom && mayRejoin(ev.data)) {
                    peer_ = nullptr;
                    startRejoining();
                    break;
                }
                std::string reason;
                if (state_ == RoomClientState::Disconnecting) reason = "disconnected";
                else if (state_ == RoomClientState::Connecting && !clockKnown_ && ev.data == 0)
                    reason = "cannot reach the room service at " + settings_.host + ":" + std::to_string(settings_.port);
                else if (ev.data == 0) reason = "connection to the room service lost";
                else reason = std::string(describe(static_cast<DisconnectReason>(ev.data)));
                peer_ = nullptr;
                finishDisconnect(reason);
                break;
            }
            default: break;
            }
        }
    }
    if (state_ == RoomClientState::InRoom && mayRejoin(0) && silentSeconds() > settings_.silenceBeforeRejoinSeconds) {
        // The service may have dropped this connection already (it then ignores everything on
        // it): come back on a fresh one rather than wait for the old one to time out. A seat
        // still held by the old one is taken over.
        startRejoining();
    }
    if (state_ == RoomClientState::Rejoining) serviceRejoin();
    checkDeadlines();
    if (isConnected() || state_ == RoomClientState::Joining || state_ == RoomClientState::Leaving) {
        if (localTime() >= nextTimeRequest_) sendTimeRequest();
    }
    if (host_) enet_host_flush(host_);
}

// Both messages use the reliable channel, which ENet delivers in order, so the hello arrives
// before the properties.
void RoomClient::sendHelloAndProperties() {
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(4);
    p.pack(static_cast<uint8_t>(Request::Hello));
    p.pack(kProtocolVersion);
    p.pack(gameVersion_);
    p.pack(nickName_);
    sendRaw(b.data(), b.size(), true);
    if (!playerProperties_.empty()) {
        msgpack::sbuffer pb(256);
        Packer pp(pb);
        pp.pack_array(3);
        pp.pack(static_cast<uint8_t>(Request::SetPlayerProps));
        // No room has given this client an actor number yet, so 0 is sent.
        pp.pack(0);
        packProperties(pp, playerProperties_);
        sendRaw(pb.data(), pb.size(), true);
    }
}

void RoomClient::sendTimeRequest() {
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Request::TimeRequest));
    p.float64(localTime());
    sendRaw(b.data(), b.size(), false);
    const bool match = inRoom() && room_ && room_->players.size() >= 2;
    nextTimeRequest_ = localTime() + (timeSamples_ < kQuickTimeSamples ? 0.25
                                      : match                          ? kInMatchTimeRequestInterval
                                                                       : kTimeRequestInterval);
}

void RoomClient::checkDeadlines() {
    if (localTime() < deadline_) return;
    switch (state_) {
    case RoomClientState::Connecting:
        finishDisconnect("timed out connecting to the room service at " + settings_.host + ":" +
                         std::to_string(settings_.port));
        break;
    case RoomClientState::Joining: {
        auto request = static_cast<Request>(pendingRequest_);
        // A move that got no answer leaves this device where it was.
        if (request == Request::MoveToOlderRoom && room_) {
            state_ = RoomClientState::InRoom;
            deadline_ = 0;
            break;
        }
        state_ = RoomClientState::ConnectedToMaster;
        const std::string reason = "the room service did not answer in time";
        lastError_ = std::string(operationName(pendingRequest_)) + ": " + reason;
        notify([&](RoomListener& l) {
            if (request == Request::JoinRandom) l.onJoinRandomFailed(reason);
            else if (request == Request::CreateRoom) l.onCreateRoomFailed(reason);
            else l.onJoinRoomFailed(reason);
        });
        break;
    }
    case RoomClientState::Leaving:
        // The service did not confirm; locally the room is gone either way.
        state_ = RoomClientState::ConnectedToMaster;
        room_.reset();
        localActor_ = 0;
        notify([](RoomListener& l) { l.onLeftRoom(); });
        break;
    case RoomClientState::Disconnecting: finishDisconnect("disconnected"); break;
    default: break;
    }
}

void RoomClient::handlePacket(const uint8_t* data, std::size_t size) {
    // After disconnect() was asked for, late room messages are ignored and listeners hear only of
    // the end.
    if (state_ == RoomClientState::Disconnecting) return;
    try {
        DecodedMessage m = decodeMessage(reinterpret_cast<const char*>(data), size);
        handleNotice(&m);
    } catch (const std::exception& e) {
        // The service sent something this client does not understand: a version skew, not a
        // reason to drop the connection.
        pf::log::errorf("Room service message dropped: {}", e.what());
    }
}

void RoomClient::handleNotice(const void* message) {
    const auto& m = *static_cast<const DecodedMessage*>(message);
    ValueLimits limits;
    limits.maxStringBytes = 65536;
    auto notice = static_cast<Notice>(m.type);
    switch (notice) {
    case Notice::Welcome: {
        std::string instance = m.count >= 3 ? std::string(m.string(2, 64)) : std::string();
        if (state_ == RoomClientState::Rejoining) {
            // A restarted service runs another clock: learn it again.
            clockOffset_ = m.number(1) - localTime();
            recentSamples_.clear();
            timeSamples_ = 0;
            rejoinInstance_ = instance;
            sendRejoin();
            return;
        }
        if (state_ != RoomClientState::Connecting) return;
        serviceInstance_ = instance;
        double serverTime = m.number(1);
        clockOffset_ = serverTime - localTime();
        clockKnown_ = true;
        state_ = RoomClientState::ConnectedToMaster;
        deadline_ = 0;
        sendTimeRequest();
        notify([](RoomListener& l) { l.onConnectedToMaster(); });
        break;
    }
    case Notice::TimeReply: {
        double sent = m.number(1), serverTime = m.number(2), now = localTime();
        double rtt = now - sent;
        if (rtt < 0 || rtt > 10) return;
        ++timeSamples_;
        recentSamples_.push_back({rtt, serverTime + rtt / 2 - now});
        if (recentSamples_.size() > kKeptTimeSamples) recentSamples_.erase(recentSamples_.begin());
        // The quickest exchange is the least skewed by queueing on either side.
        auto best = std::min_element(recentSamples_.begin(), recentSamples_.end(),
                                     [](auto& a, auto& b) { return a.rtt < b.rtt; });
        clockOffset_ = best->offset;
        clockKnown_ = true;
        double sum = 0;
        for (auto& s : recentSamples_) sum += s.rtt;
        rttSeconds_ = sum / recentSamples_.size();
        break;
    }
    case Notice::Joined: {
        RoomInfo info;
        if (state_ == RoomClientState::Rejoining) {
            readJoined(&m, info);
            rejoined(std::move(info), std::string(m.string(7, kMaxSceneNameBytes)));
            return;
        }
        if (state_ != RoomClientState::Joining) return;
        readJoined(&m, info);
        std::string scene(m.string(7, kMaxSceneNameBytes));
        roomScene_ = scene;
        room_ = std::move(info);
        state_ = RoomClientState::InRoom;
        deadline_ = 0;
        notify([](RoomListener& l) { l.onJoinedRoom(); });
        if (!scene.empty() && room_) notify([&](RoomListener& l) { l.onLoadScene(scene); });
        break;
    }
    case Notice::Failed: {
        auto request = static_cast<uint8_t>(m.integer(1));
        std::string reason(m.string(2, 256));
        if (state_ == RoomClientState::Rejoining) {
            const bool restarted = rejoinInstance_ != serviceInstance_;
            if (request == static_cast<uint8_t>(Request::Rejoin) && reason == "no such room" && !restarted) {
                finishDisconnect("the match went on without this device");  // the room closed meanwhile
            } else if (request == static_cast<uint8_t>(Request::Rejoin) && reason == "no such room" && room_ &&
                       room_->masterActor == localActor_ && !restoring_) {
                sendRestoreRoom();  // the service restarted: the master brings the room back
            } else if (request == static_cast<uint8_t>(Request::Rejoin) && reason == "no seat to come back to") {
                finishDisconnect("the match went on without this device");
            } else {
                retryRejoinLater();  // the master has not brought the room back yet, say
            }
            return;
        }
        bool pending = (state_ == RoomClientState::Joining || state_ == RoomClientState::Leaving) &&
                       request == pendingRequest_;
        lastError_ = std::string(operationName(request)) + ": " + reason;
        if (pending && state_ == RoomClientState::Leaving) {
            state_ = RoomClientState::ConnectedToMaster;
            room_.reset();
            localActor_ = 0;
            notify([](RoomListener& l) { l.onLeftRoom(); });
            return;
        }
        if (pending && static_cast<Request>(request) == Request::MoveToOlderRoom && room_) {
            // No older room: still in this one.
            state_ = RoomClientState::InRoom;
            deadline_ = 0;
            return;
        }
        if (pending) {
            state_ = RoomClientState::ConnectedToMaster;
            deadline_ = 0;
            notify([&](RoomListener& l) {
                switch (static_cast<Request>(request)) {
                case Request::JoinRandom: l.onJoinRandomFailed(reason); break;
                case Request::CreateRoom: l.onCreateRoomFailed(reason); break;
                default: l.onJoinRoomFailed(reason); break;
                }
            });
            return;
        }
        notify([&](RoomListener& l) { l.onOperationFailed(operationName(request), reason); });
        break;
    }
    case Notice::Left: {
        if (state_ != RoomClientState::Leaving) return;
        state_ = RoomClientState::ConnectedToMaster;
        room_.reset();
        localActor_ = 0;
        deadline_ = 0;
        notify([](RoomListener& l) { l.onLeftRoom(); });
        break;
    }
    case Notice::PlayerEntered: {
        if (!room_) return;
        RoomPlayer p;
        p.actorNumber = static_cast<int>(m.integer(1));
        p.nickName = std::string(m.string(2, kMaxNicknameBytes));
        p.customProperties = propertiesFromObject(m.at(3), limits);
        room_->players.push_back(p);
        notify([&](RoomListener& l) { l.onPlayerEnteredRoom(p); });
        break;
    }
    case Notice::PlayerLeft: {
        if (!room_) return;
        int actor = static_cast<int>(m.integer(1));
        bool disconnected = m.boolean(2);
        auto it = std::find_if(room_->players.begin(), room_->players.end(),
                               [&](const RoomPlayer& p) { return p.actorNumber == actor; });
        if (it == room_->players.end()) return;
        RoomPlayer gone = *it;
        room_->players.erase(it);
        notify([&](RoomListener& l) { l.onPlayerLeftRoom(gone, disconnected); });
        break;
    }
    case Notice::MasterChanged: {
        if (!room_) return;
        room_->masterActor = static_cast<int>(m.integer(1));
        if (const RoomPlayer* master = masterClient()) {
            RoomPlayer copy = *master;
            notify([&](RoomListener& l) { l.onMasterClientSwitched(copy); });
        }
        break;
    }
    case Notice::RoomPropsChanged: {
        if (!room_) return;
        RoomProperties changes = propertiesFromObject(m.at(2), limits);
        merge(room_->customProperties, changes);
        notify([&](RoomListener& l) { l.onRoomPropertiesChanged(changes); });
        break;
    }
    case Notice::PlayerPropsChanged: {
        if (!room_) return;
        int actor = static_cast<int>(m.integer(1));
        RoomProperties changes = propertiesFromObject(m.at(2), limits);
        RoomPlayer* p = mutablePlayer(actor);
        if (!p) return;
        merge(p->customProperties, changes);
        RoomPlayer copy = *p;
        notify([&](RoomListener& l) { l.onPlayerPropertiesChanged(copy, changes); });
        break;
    }
    case Notice::PlayerAway: {
        RoomPlayer* p = room_ ? mutablePlayer(static_cast<int>(m.integer(1))) : nullptr;
        if (!p) return;
        p->away = true;
        const double grace = static_cast<double>(m.integer(2)) / 1000.0;
        RoomPlayer copy = *p;
        notify([&](RoomListener& l) { l.onPlayerAway(copy, grace); });
        break;
    }
    case Notice::PlayerBack: {
        if (!room_) return;
        const int actor = static_cast<int>(m.integer(1));
        RoomPlayer* p = mutablePlayer(actor);
        if (!p) {
            room_->players.push_back(RoomPlayer{actor, "", {}, false, false});
            p = &room_->players.back();
        }
        p->away = false;
        p->nickName = std::string(m.string(2, kMaxNicknameBytes));
        p->customProperties = propertiesFromObject(m.at(3), limits);
        RoomPlayer copy = *p;
        notify([&](RoomListener& l) { l.onPlayerReturned(copy); });
        break;
    }
    case Notice::NicknameChanged: {
        if (RoomPlayer* p = mutablePlayer(static_cast<int>(m.integer(1)))) p->nickName = std::string(m.string(2, kMaxNicknameBytes));
        break;
    }
    case Notice::Event: {
        if (!room_) return;
        int sender = static_cast<int>(m.integer(1));
        auto code = static_cast<uint8_t>(m.integer(2));
        RoomValue payload = valueFromObject(m.at(3), limits);
        notify([&](RoomListener& l) { l.onEvent(code, payload, sender); });
        break;
    }
    case Notice::LoadScene: {
        if (!room_) return;
        std::string scene(m.string(1, kMaxSceneNameBytes));
        roomScene_ = scene;
        notify([&](RoomListener& l) { l.onLoadScene(scene); });
        break;
    }
    default: pf::log::errorf("Room service message of unknown type {} dropped", m.type);
    }
}

}  // namespace pitchflick::online
