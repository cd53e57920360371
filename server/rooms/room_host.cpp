#include "server/rooms/room_host.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "server/rooms/protocol/enet_init.h"
#include "server/rooms/secure_token.h"

namespace pitchflick::rooms {

namespace {

constexpr double kMinRoundSeconds = 0.0005;

// A client that speaks for someone else; always a disconnect.
struct Forged : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

std::string addressText(const ENetAddress& a) {
    // Starts as "?" so the text is still well formed when ENet writes no address into it.
    char ip[64] = "?";
    enet_address_get_host_ip(&a, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(a.port);
}

// Applies a change in place: {a:1, b:2} changed by {a:nil, c:3} becomes {b:2, c:3}. It enforces no
// size limit, so callers check the merged table themselves.
void mergeProperties(RoomProperties& into, const RoomProperties& changes) {
    for (const auto& [k, v] : changes) {
        if (v.isNil()) into.erase(k);
        else into[k] = v;
    }
}

}  // namespace

// The epoch is shared by the hosts, so their now() values are comparable. An arrival time stamped
// in one loop can therefore be subtracted from the clock of another.
SharedRooms::SharedRooms(uint64_t seed) : registry(seed) {
    epoch = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

RoomHost::RoomHost(const RoomServerOptions& options, spdlog::logger& log, ServerMetrics& metrics, SharedRooms& shared,
                   uint16_t port, bool sharePort, bool publishesMetrics)
    : options_(options), log_(log), metrics_(metrics), shared_(shared), registry_(shared.registry),
      publishes_(publishesMetrics) {
    ensureEnetInitialised();
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options_.bindAddress.c_str()) != 0)
        throw std::runtime_error("cannot use bind address " + options_.bindAddress);
    address.port = port;
    // Made unbound, so the port can be shared before binding.
    host_ = enet_host_create(nullptr, options_.maxPeers, kChannelCount, 0, 0);
    if (!host_) throw std::runtime_error("cannot create a UDP socket");
    int one = 1;
    if ((sharePort && setsockopt(host_->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) ||
        enet_socket_bind(host_->socket, &address) != 0) {
        enet_host_destroy(host_);
        throw std::runtime_error("cannot listen on UDP " + options_.bindAddress + ":" + std::to_string(port) +
                                 " (in use?)");
    }
    // Packets far past the message cap are never reassembled; modestly large ones arrive, so the
    // sender can be told why it is dropped.
    host_->maximumPacketSize = std::max<std::size_t>(options_.maxMessageBytes * 4, 16384);
    // Thousands of clients send in bursts (every physics step); a short stall of this thread
    // must not overflow the socket. The kernel caps the size at net.core.rmem_max/wmem_max.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(options_.socketBufferBytes));
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, static_cast<int>(options_.socketBufferBytes));
    host_->maximumWaitingData = 256 * 1024;
    // ENet's own count per address, checked on a connect's first packet before a slot is
    // taken: an address reconnecting in a loop costs the service a lookup, not a handshake.
    // One over the cap, so the first connection past it still gets in far enough to be told
    // why it is turned away (by the count across loops, in `admit`).
    if (options_.maxPerAddress > 0) host_->duplicatePeers = options_.maxPerAddress + 1;
    ENetAddress bound{};
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (enet_socket_get_address(host_->socket, &bound) != 0 || wakeFd_ < 0) {
        enet_host_destroy(host_);
        if (wakeFd_ >= 0) ::close(wakeFd_);
        throw std::runtime_error("cannot read the bound UDP port");
    }
    host_->address = bound;
    port_ = bound.port;
    valueLimits_.maxStringBytes = options_.maxMessageBytes;
}

// Destroying the host sends no goodbye to the peers; that is done by shutDown at the end of run.
RoomHost::~RoomHost() {
    if (host_) enet_host_destroy(host_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

double RoomHost::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - shared_.epoch;
}

void RoomHost::run(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) {
        double roundStart = now();
        drainPosted();
        ENetEvent ev;
        int r = enet_host_service(host_, &ev, 0);
        bool worked = r > 0;
        while (r > 0) {
            switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: onConnect(ev.peer); break;
            case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(ev.peer, ev.data); break;
            case ENET_EVENT_TYPE_RECEIVE:
                onReceive(ev.peer, ev.packet, ev.channelID);
                enet_packet_destroy(ev.packet);
                break;
            default: break;
            }
            r = enet_host_check_events(host_, &ev);
        }
        if (r < 0) log_.error("event=service_error");
        if (worked) enet_host_flush(host_);  // the relays leave now, not after the pause below
        double t = now();
        if (!pendingRelays_.empty()) {
            for (double arrived : pendingRelays_) metrics_.relayLatency(t - arrived);
            pendingRelays_.clear();
        }
        if (t - lastSweep_ >= 0.25) {
            lastSweep_ = t;
            sweep();
            if (publishes_) {
                std::size_t rooms;
                {
                    std::lock_guard lock(shared_.mutex);
                    rooms = registry_.size();
                }
                metrics_.maybePublish(t, rooms, shared_.peers.load());
            }
        }
        if (!worked) {
            waitForWork();
        } else if (t - roundStart < kMinRoundSeconds) {
            // Every ENet round walks all peer slots, busy or not: under load a short pause lets
            // one round carry many messages instead of a few.
            std::this_thread::sleep_for(std::chrono::duration<double>(kMinRoundSeconds - (t - roundStart)));
        }
    }
    shutDown();
}

// Sleeps until the socket is readable, another loop posts something, or 5 ms pass.
void RoomHost::waitForWork() {
    {
        std::lock_guard lock(postedMutex_);
        // A post that arrives between this check and the poll is not missed: it has found the
        // queue empty, so it writes to wakeFd_ and the poll returns.
        if (!posted_.empty()) return;
    }
    pollfd fds[2] = {{host_->socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // ENet's own timers (resends, pings) need a service call every few milliseconds.
    ::poll(fds, 2, 5);
    if (fds[1].revents & POLLIN) {
        uint64_t n;
        // Reading resets the eventfd counter to zero; otherwise each later poll would return at
        // once and the idle loop would spin.
        [[maybe_unused]] auto got = ::read(wakeFd_, &n, sizeof n);
    }
}

// Called from other loops' threads. The session is named by id and the bytes are copied, because
// both the session and the caller's buffer may be gone by the time the owner drains the queue. A
// negative arrived means the packet is not counted as a relay.
void RoomHost::post(uint64_t session, const msgpack::sbuffer& buffer, uint8_t channel, double arrived) {
    bool wasEmpty;
    {
        std::lock_guard lock(postedMutex_);
        wasEmpty = posted_.empty();
        posted_.push_back({session, std::string(buffer.data(), buffer.size()), channel, arrived});
    }
    // Only the first message after a drain needs the wake-up; the ones added behind it leave in
    // the same batch.
    if (wasEmpty) {
        uint64_t one = 1;
        [[maybe_unused]] auto put = ::write(wakeFd_, &one, sizeof one);
    }
}

void RoomHost::drainPosted() {
    std::vector<Posted> batch;
    {
        std::lock_guard lock(postedMutex_);
        if (posted_.empty()) return;
        // The swap keeps the lock short: posting threads do not wait while the packets are built
        // and sent. postedMutex_ is taken inside the shared mutex by raiseEvent, so never take the
        // shared mutex while holding it.
        batch.swap(posted_);
    }
    for (auto& p : batch) {
        auto it = sessions_.find(p.session);
        if (it == sessions_.end() || it->second->kicked) continue;  // gone meanwhile
        ENetPacket* packet = enet_packet_create(p.bytes.data(), p.bytes.size(),
                                                p.channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) continue;
        sendLocal(*it->second, packet, p.channel);
        // ENet takes ownership only when a send succeeds and raises the count. At zero nobody else
        // will free the packet.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
        if (p.arrived >= 0) pendingRelays_.push_back(p.arrived);
    }
}

bool RoomHost::admit(ENetPeer* peer) {
    {
        std::lock_guard lock(shared_.mutex);
        if (shared_.addresses.admit(peer->address.host)) return true;
    }
    // Turned away at once, without a session: a full address holds no more slots than its share.
    log_.warn("event=peer_refused peer={} reason={}", addressText(peer->address), label(DisconnectReason::TooManyFromAddress));
    metrics_.disconnected(DisconnectReason::TooManyFromAddress);
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, static_cast<uint32_t>(DisconnectReason::TooManyFromAddress));
    return false;
}

void RoomHost::onConnect(ENetPeer* peer) {
    if (!admit(peer)) return;
    auto s = std::make_unique<Session>();
    {
        std::lock_guard lock(shared_.mutex);  // ids are unique across the loops
        s->id = shared_.nextSessionId++;
    }
    s->owner = this;
    s->peer = peer;
    s->address = addressText(peer->address);
    s->host = peer->address.host;
    double t = now();
    s->connectedAt = t;
    s->lastRequestAt = t;
    s->messages = TokenBucket(options_.maxMessagesPerSecond, options_.maxMessagesPerSecond, t);
    s->bytes = TokenBucket(options_.maxBytesPerSecond, options_.maxBytesPerSecond, t);
    s->events = TokenBucket(options_.maxEventsPerSecond, options_.maxEventsPerSecond, t);
    s->propertyWrites = TokenBucket(options_.maxPropertyWritesPerSecond, options_.maxPropertyWritesPerSecond, t);
    peer->data = s.get();
    // ENet pings idle peers; a peer that stops answering is dropped after the timeout.
    enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
    enet_peer_ping_interval(peer, std::max<uint32_t>(100, options_.peerTimeoutMs / 5));
    metrics_.connected();
    ++shared_.peers;
    log_.debug("event=peer_connected session={} peer={}", s->id, s->address);
    sessions_[s->id] = std::move(s);
}

void RoomHost::onDisconnect(ENetPeer* peer, uint32_t data) {
    auto* s = static_cast<Session*>(peer->data);
    peer->data = nullptr;
    if (!s) return;
    {
        std::lock_guard lock(shared_.mutex);
        if (!s->kicked) log_.info("event=peer_gone session={} peer={} nick=\"{}\"", s->id, s->address, s->nickname);
        if (!s->kicked && data != kGoodbyeData) memberDropped(*s);
        else leaveCurrentRoom(*s, /*disconnected*/ true);
        s->kicked = true;  // nothing more is sent to it
        shared_.addresses.release(s->host);
    }
    --shared_.peers;
    sessions_.erase(s->id);
}

void RoomHost::onReceive(ENetPeer* peer, ENetPacket* packet, uint8_t channel) {
    auto* s = static_cast<Session*>(peer->data);
    if (!s) return;
    std::lock_guard lock(shared_.mutex);
    if (s->kicked) return;
    double t = now();
    s->lastRequestAt = t;
    metrics_.messageIn(packet->dataLength);
    if (packet->dataLength > options_.maxMessageBytes) {
        kick(*s, DisconnectReason::OversizedMessage, std::to_string(packet->dataLength) + " bytes");
        return;
    }
    if (!s->messages.take(1, t) || !s->bytes.take(static_cast<double>(packet->dataLength), t)) {
        kick(*s, DisconnectReason::Flooding, "message rate");
        return;
    }
    try {
        struct ClearAfter {
            msgpack::zone& z;
            ~ClearAfter() { z.clear(); }
        } clear{zone_};
        DecodedMessage m = decodeMessage(reinterpret_cast<const char*>(packet->data), packet->dataLength, &zone_);
        handle(*s, m, channel);
    } catch (const Forged& e) {
        kick(*s, DisconnectReason::Forged, e.what());
    } catch (const std::invalid_argument& e) {
        kick(*s, DisconnectReason::MalformedMessage, e.what());
    } catch (const std::exception& e) {
        // Anything else is our fault, not the client's: log it and keep serving.
        log_.error("event=handler_error session={} what=\"{}\"", s->id, e.what());
    }
}

void RoomHost::handle(Session& s, const DecodedMessage& m, uint8_t channel) {
    auto type = static_cast<Request>(m.type);
    if (!s.helloed && type != Request::Hello) throw std::invalid_argument("request before hello");
    switch (type) {
    case Request::Hello: hello(s, m); break;
    case Request::SetPlayerProps: setPlayerProps(s, m); break;
    case Request::JoinRandom: joinRandom(s, m); break;
    case Request::MoveToOlderRoom: moveToOlderRoom(s, m); break;
    case Request::CreateRoom: createRoom(s, m); break;
    case Request::JoinByCode: joinByCode(s, m); break;
    case Request::LeaveRoom: leaveRoom(s, m); break;
    case Request::SetRoomProps: setRoomProps(s, m); break;
    case Request::RaiseEvent: raiseEvent(s, m, channel); break;
    case Request::LoadScene: loadScene(s, m); break;
    case Request::TimeRequest: timeRequest(s, m); break;
    case Request::SetNickname: setNickname(s, m); break;
    case Request::Rejoin: rejoin(s, m); break;
    case Request::RestoreRoom: restoreRoom(s, m); break;
    default: throw std::invalid_argument("unknown request type " + std::to_string(m.type));
    }
}

// Takes the session out of its room and starts the disconnect, with the reason as ENet's
// disconnect data. The session stays in sessions_ until the disconnect event arrives, so callers
// may go on using the reference and sweep may kick while iterating. The caller holds the shared
// mutex.
void RoomHost::kick(Session& s, DisconnectReason reason, const std::string& detail) {
    log_.warn("event=peer_kicked session={} peer={} nick=\"{}\" reason={} detail=\"{}\"", s.id, s.address, s.nickname,
              label(reason), detail);
    metrics_.disconnected(reason);
    leaveCurrentRoom(s, /*disconnected*/ true);
    s.kicked = true;
    enet_peer_disconnect(s.peer, static_cast<uint32_t>(reason));
}

void RoomHost::sweep() {
    std::lock_guard lock(shared_.mutex);
    double t = now();
    double limit = options_.helloTimeoutMs / 1000.0;
    for (auto& [id, s] : sessions_)
        if (!s->helloed && !s->kicked && t - s->connectedAt > limit) kick(*s, DisconnectReason::HelloTimeout, "");
    dropIdle(t);
    if (t - lastPrune_ >= 10) {
        lastPrune_ = t;
        shared_.addresses.prune(t);
    }
    expireAwaySeats();
    dropReplacedSessions();
}

void RoomHost::dropIdle(double t) {
    if (options_.idleTimeoutMs == 0) return;
    double limit = options_.idleTimeoutMs / 1000.0;
    for (auto& [id, s] : sessions_) {
        if (s->kicked || t - s->lastRequestAt <= limit) continue;
        // Two players who met are a match: a quiet spell there is the game's business.
        if (s->room && s->room->sealed) continue;
        kick(*s, DisconnectReason::Idle, "");
    }
}

bool RoomHost::wrongCode(Session& s) {
    ++s.wrongCodes;
    bool addressMayTry = shared_.addresses.wrongCode(s.host, now());
    if (s.wrongCodes < options_.maxCodeFailures && addressMayTry) return false;
    kick(s, DisconnectReason::CodeGuessing,
         addressMayTry ? std::to_string(s.wrongCodes) + " wrong codes" : "too many wrong codes from this address");
    return true;
}

void RoomHost::shutDown() {
    {
        std::lock_guard lock(shared_.mutex);
        log_.info("event=stopping peers={} rooms={}", sessions_.size(), registry_.size());
        for (auto& [id, s] : sessions_) {
            if (s->kicked) continue;
            s->kicked = true;
            metrics_.disconnected(DisconnectReason::ServerStopping);
            enet_peer_disconnect(s->peer, static_cast<uint32_t>(DisconnectReason::ServerStopping));
        }
    }
    auto deadline = now() + 1.0;
    while (!sessions_.empty() && now() < deadline) {
        ENetEvent ev;
        if (enet_host_service(host_, &ev, 10) <= 0) continue;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) onDisconnect(ev.peer, ev.data);
        else if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
    enet_host_flush(host_);
    log_.info("event=stopped");
}

// --- requests ---

void RoomHost::hello(Session& s, const DecodedMessage& m) {
    if (s.helloed) throw std::invalid_argument("second hello");
    requireCount(m, 4);
    if (m.integer(1) != kProtocolVersion) {
        kick(s, DisconnectReason::ProtocolMismatch, "protocol " + std::to_string(m.integer(1)));
        return;
    }
    auto version = m.string(2, kMaxGameVersionBytes);
    if (version.empty()) throw std::invalid_argument("empty game version");
    s.gameVersion = version;
    s.nickname = m.string(3, kMaxNicknameBytes);
    s.helloed = true;
    log_.info("event=hello session={} peer={} version=\"{}\" nick=\"{}\"", s.id, s.address, s.gameVersion, s.nickname);
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::Welcome));
    p.float64(now());
    p.pack(shared_.instance);
    send(s, b, kReliableChannel);
}

void RoomHost::setPlayerProps(Session& s, const DecodedMessage& m) {
    requireCount(m, 3);
    int64_t actor = m.integer(1);
    // Actor 0 means the sender itself. Actor 3 may write 0 or 3; naming 5 disconnects it.
    if (actor != 0 && actor != s.actor) throw Forged("wrote the properties of actor " + std::to_string(actor));
    RoomProperties changes = propertiesFromObject(m.at(2), valueLimits_);
    if (!s.propertyWrites.take(1, now())) {
        kick(s, DisconnectReason::Flooding, "property writes");
        return;
    }
    // Merged into a copy, so a change that breaks the limit leaves the stored table as it was.
    // With 30 keys, adding 4 and removing 1 gives 33, which is over the default limit of 32.
    RoomProperties merged = s.properties;
    mergeProperties(merged, changes);
    if (merged.size() > valueLimits_.maxProperties) throw std::invalid_argument("too many player properties");
    s.properties = std::move(merged);
    // Outside a room the properties are only stored; enterRoom sends them to the members later.
    if (!s.room) return;
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::PlayerPropsChanged));
    p.pack(s.actor);
    // Only the changes go out, nils included, and the sender gets them as well.
    packProperties(p, changes);
    sendToRoom(*s.room, b, kReliableChannel);
}

void RoomHost::joinRandom(Session& s, const DecodedMessage& m) {
    requireCount(m, 1);
    if (s.room) return fail(s, Request::JoinRandom, "already in a room");
    if (refuseWhileDraining(s, Request::JoinRandom)) return;
    Room* room = registry_.findRandom(s.gameVersion);
    if (!room) return fail(s, Request::JoinRandom, "no open room");
    enterRoom(s, *room);
}

void RoomHost::moveToOlderRoom(Session& s, const DecodedMessage& m) {
    requireCount(m, 1);
    if (!s.room) return fail(s, Request::MoveToOlderRoom, "not in a room");
    Room* older = registry_.olderRoomFor(*s.room);
    if (!older) return fail(s, Request::MoveToOlderRoom, "no older room");
    log_.info("event=room_moved from={} to={} session={}", s.room->name, older->name, s.id);
    leaveCurrentRoom(s, /*disconnected*/ false);
    enterRoom(s, *older);
}

void RoomHost::createRoom(Session& s, const DecodedMessage& m) {
    requireCount(m, 2);
    bool isPrivate = m.boolean(1);
    if (s.room) return fail(s, Request::CreateRoom, "already in a room");
    if (refuseWhileDraining(s, Request::CreateRoom)) return;
    Room& room = registry_.create(s.gameVersion, isPrivate);
    metrics_.roomCreated();
    log_.info("event=room_created room={} private={} version=\"{}\" session={}", room.name, isPrivate,
              room.gameVersion, s.id);
    enterRoom(s, room);
}

void RoomHost::joinByCode(Session& s, const DecodedMessage& m) {
    requireCount(m, 2);
    std::string code(m.string(1, 16));
    if (s.room) return fail(s, Request::JoinByCode, "already in a room");
    if (refuseWhileDraining(s, Request::JoinByCode)) return;
    Room* room = registry_.findByCode(code);
    if (!room) {
        if (wrongCode(s)) return;
        return fail(s, Request::JoinByCode, "no room with this code");
    }
    if (room->gameVersion != s.gameVersion) return fail(s, Request::JoinByCode, "the room runs another game version");
    if (!registry_.canJoin(*room)) return fail(s, Request::JoinByCode, "the room is full");
    enterRoom(s, *room);
}

void RoomHost::leaveRoom(Session& s, const DecodedMessage& m) {
    requireCount(m, 1);
    if (!s.room) return fail(s, Request::LeaveRoom, "not in a room");
    // The remaining members are told inside this call; the Left notice below goes to the sender
    // alone.
    leaveCurrentRoom(s, /*disconnected*/ false);
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(1);
    p.pack(static_cast<uint8_t>(Notice::Left));
    send(s, b, kReliableChannel);
}

void RoomHost::setRoomProps(Session& s, const DecodedMessage& m) {
    requireCount(m, 2);
    RoomProperties changes = propertiesFromObject(m.at(1), valueLimits_);
    // Shares its budget with setPlayerProps, and is charged even when the session turns out to be
    // in no room.
    if (!s.propertyWrites.take(1, now())) {
        kick(s, DisconnectReason::Flooding, "property writes");
        return;
    }
    if (!s.room) return fail(s, Request::SetRoomProps, "not in a room");
    RoomProperties merged = s.room->properties;
    mergeProperties(merged, changes);
    if (merged.size() > valueLimits_.maxProperties) throw std::invalid_argument("too many room properties");
    // Replaced only after the size check passed, so members never see a table over the limit.
    s.room->properties = std::move(merged);
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::RoomPropsChanged));
    p.pack(s.actor);
    packProperties(p, changes);
    sendToRoom(*s.room, b, kReliableChannel);
}

// Relays an event to the chosen members without building a RoomValue: the payload is checked once
// for shape and then copied by packObject. Fields are type, event code, receiver group and
// payload.
void RoomHost::raiseEvent(Session& s, const DecodedMessage& m, uint8_t channel) {
    requireCount(m, 4);
    int64_t code = m.integer(1);
    int64_t receivers = m.integer(2);
    if (code < 0 || code > kMaxEventCode) throw std::invalid_argument("event code out of range");
    if (receivers < 0 || receivers > static_cast<int64_t>(ReceiverGroup::MasterClient))
        throw std::invalid_argument("unknown receiver group");
    checkValueShape(m.at(3), valueLimits_);
    // Serves as the time for the event budget and as the start of the relay latency.
    double arrived = now();
    if (!s.events.take(1, arrived)) {
        kick(s, DisconnectReason::Flooding, "events");
        return;
    }
    if (!s.room) return fail(s, Request::RaiseEvent, "not in a room");
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(4);
    p.pack(static_cast<uint8_t>(Notice::Event));
    p.pack(s.actor);  // stamped here: a client never names the sender
    p.pack(code);
    packObject(p, m.at(3));
    // Events keep the unreliable channel only if they came in on it; any other channel is answered
    // on the reliable one.
    uint8_t out = channel == kUnreliableChannel ? kUnreliableChannel : kReliableChannel;
    Room& room = *s.room;
    auto group = static_cast<ReceiverGroup>(receivers);
    // One packet for every receiver; ENet counts its references.
    ENetPacket* packet =
        enet_packet_create(b.data(), b.size(), out == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) throw std::runtime_error("out of memory for a packet");
    for (Session* member : room.members) {
        // With members 1, 2 and 3, master 1 and sender 2: All reaches 1, 2 and 3, Others reaches 1
        // and 3, MasterClient reaches 1. A master that picks MasterClient gets its own event.
        bool to = group == ReceiverGroup::All || (group == ReceiverGroup::Others && member != &s) ||
                  (group == ReceiverGroup::MasterClient && member->actor == room.masterActor);
        if (!to) continue;
        if (member->owner == this) {
            sendLocal(*member, packet, out);
            pendingRelays_.push_back(arrived);
        } else if (!member->kicked) {
            // The packet itself cannot be shared with another loop, because ENet's reference count
            // is not atomic; the bytes are copied and that loop builds its own packet.
            member->owner->post(member->id, b, out, arrived);
        }
    }
    // True when no member of this loop took the packet, for example when the receivers all live on
    // other loops. Otherwise ENet frees it after the last send.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RoomHost::loadScene(Session& s, const DecodedMessage& m) {
    requireCount(m, 2);
    std::string scene(m.string(1, kMaxSceneNameBytes));
    if (scene.empty()) throw std::invalid_argument("empty scene name");
    if (!s.room) return fail(s, Request::LoadScene, "not in a room");
    if (s.actor != s.room->masterActor) return fail(s, Request::LoadScene, "only the master client loads scenes");
    // Remembered in the room so that enterRoom can tell later joiners which scene is loaded.
    s.room->scene = scene;
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(2);
    p.pack(static_cast<uint8_t>(Notice::LoadScene));
    p.pack(scene);
    sendToRoom(*s.room, b, kReliableChannel);
}

// Echoes the client's own time next to the server's, so the client can match the reply and work
// out the round trip. A request with 10.0 that is handled at 52.0 is answered with 10.0 and 52.0.
void RoomHost::timeRequest(Session& s, const DecodedMessage& m) {
    requireCount(m, 2);
    double clientTime = m.number(1);
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::TimeReply));
    p.float64(clientTime);
    p.float64(now());
    // Unreliable: a resent answer would carry a stale server time.
    send(s, b, kUnreliableChannel);
}

void RoomHost::setNickname(Session& s, const DecodedMessage& m) {
    requireCount(m, 2);
    s.nickname = m.string(1, kMaxNicknameBytes);
    if (!s.room) return;
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::NicknameChanged));
    p.pack(s.actor);
    p.pack(s.nickname);
    // The sender is left out, unlike with property changes.
    sendToRoom(*s.room, b, kReliableChannel, &s);
}

// --- helpers ---

void RoomHost::enterRoom(Session& s, Room& room) {
    // The secrets a member comes back with after a lost connection.
    if (room.secret.empty()) room.secret = secureToken();
    s.rejoinSecret = secureToken();
    registry_.join(room, s);
    log_.info("event=room_joined room={} actor={} session={} members={}", room.name, s.actor, s.id,
              room.members.size());
    sendJoined(s, room);
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(4);
    p.pack(static_cast<uint8_t>(Notice::PlayerEntered));
    p.pack(s.actor);
    p.pack(s.nickname);
    packProperties(p, s.properties);
    sendToRoom(room, b, kReliableChannel, &s);
}

void RoomHost::leaveCurrentRoom(Session& s, bool disconnected) {
    Room* room = s.room;
    if (!room) return;
    int actor = s.actor;
    std::string name = room->name;
    auto result = registry_.leave(s);
    log_.info("event=room_left room={} actor={} session={} disconnected={} closed={}", name, actor, s.id,
              disconnected, result.closed);
    if (result.closed) return;
    announceLeft(*room, actor, disconnected, result);
}

void RoomHost::announceLeft(Room& room, int actor, bool disconnected, const RoomRegistry::LeaveResult& result) {
    msgpack::sbuffer b(64);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::PlayerLeft));
    p.pack(actor);
    p.pack(disconnected);
    sendToRoom(room, b, kReliableChannel);
    if (result.masterChanged) {
        msgpack::sbuffer mb(64);
        Packer mp(mb);
        mp.pack_array(2);
        mp.pack(static_cast<uint8_t>(Notice::MasterChanged));
        mp.pack(result.newMaster);
        sendToRoom(room, mb, kReliableChannel);
    }
}

// Reports a refused request without disconnecting. The request type is included so the client can
// tell which one failed.
void RoomHost::fail(Session& s, Request request, const char* reason) {
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::Failed));
    p.pack(static_cast<uint8_t>(request));
    p.pack(reason);
    send(s, b, kReliableChannel);
}

void RoomHost::send(Session& s, const msgpack::sbuffer& buffer, uint8_t channel, double arrived) {
    if (s.kicked) return;
    // Only the owning loop may use the peer, so the bytes go to its queue and leave on its next
    // drain.
    if (s.owner != this) return s.owner->post(s.id, buffer, channel, arrived);
    ENetPacket* packet = enet_packet_create(buffer.data(), buffer.size(),
                                            channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) throw std::runtime_error("out of memory for a packet");
    sendLocal(s, packet, channel);
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Must run on the loop that owns the session. A failed send does not raise the packet's count,
// which is why callers check it afterwards.
void RoomHost::sendLocal(Session& s, ENetPacket* packet, uint8_t channel) {
    if (s.kicked) return;
    if (enet_peer_send(s.peer, channel, packet) == 0) metrics_.messageOut(packet->dataLength);
}

// Sends to the members on this and other loops; with except null nobody is skipped. The caller
// holds the shared mutex, which keeps the member list stable.
void RoomHost::sendToRoom(Room& room, const msgpack::sbuffer& buffer, uint8_t channel, const Session* except) {
    for (Session* member : room.members)
        if (member != except) send(*member, buffer, channel);
}

}  // namespace pitchflick::rooms
