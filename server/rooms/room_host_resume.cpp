// Coming back after a lost connection: seats kept for the grace period, rejoining them, a room
// brought back by its master after the service restarted, and the refusals while draining.
#include <algorithm>

#include "server/rooms/room_host.h"
#include "server/rooms/secure_token.h"

namespace pitchflick::rooms {

namespace {

bool wellFormedSecret(std::string_view s) {
    return s.size() == kSecretLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void packPlayer(Packer& p, int actor, const std::string& nickname, const RoomProperties& props) {
    p.pack_array(3);
    p.pack(actor);
    p.pack(nickname);
    packProperties(p, props);
}

}  // namespace

bool RoomHost::refuseWhileDraining(Session& s, Request request) {
    if (!shared_.draining.load()) return false;
    fail(s, request, "the room service is stopping");
    return true;
}

void RoomHost::sendJoined(Session& s, const Room& room) {
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(12);
    p.pack(static_cast<uint8_t>(Notice::Joined));
    p.pack(room.name);
    p.pack(room.isPrivate);
    p.pack(s.actor);
    p.pack(room.masterActor);
    packProperties(p, room.properties);
    // Kept seats are listed as players too: they are still in the match.
    p.pack_array(static_cast<uint32_t>(room.members.size() + room.away.size()));
    for (Session* member : room.members) packPlayer(p, member->actor, member->nickname, member->properties);
    for (const auto& seat : room.away) packPlayer(p, seat.actor, seat.nickname, seat.properties);
    p.pack(room.scene);
    p.pack(s.rejoinSecret);
    p.pack(room.secret);
    p.pack(options_.rejoinGraceMs);
    p.pack_array(static_cast<uint32_t>(room.away.size()));
    for (const auto& seat : room.away) p.pack(seat.actor);
    send(s, b, kReliableChannel);
}

void RoomHost::memberDropped(Session& s) {
    Room* room = s.room;
    // Only a match keeps seats: a room still waiting for its second player just closes.
    if (!room || !room->sealed || options_.rejoinGraceMs == 0) return leaveCurrentRoom(s, /*disconnected*/ true);
    const int actor = s.actor;
    registry_.stepAway(s, now() + options_.rejoinGraceMs / 1000.0);
    log_.info("event=player_away room={} actor={} session={} grace_ms={}", room->name, actor, s.id,
              options_.rejoinGraceMs);
    msgpack::sbuffer b(64);
    Packer p(b);
    p.pack_array(3);
    p.pack(static_cast<uint8_t>(Notice::PlayerAway));
    p.pack(actor);
    p.pack(options_.rejoinGraceMs);
    sendToRoom(*room, b, kReliableChannel);
}

void RoomHost::expireAwaySeats() {
    const double t = now();
    for (Room* room : registry_.withExpiredSeats(t)) {
        std::vector<int> expired;
        for (const auto& seat : room->away)
            if (seat.deadline <= t) expired.push_back(seat.actor);
        const std::string name = room->name;
        for (int actor : expired) {
            auto result = registry_.dropAwaySeat(*room, actor);
            log_.info("event=seat_expired room={} actor={} closed={}", name, actor, result.closed);
            if (result.closed) break;
            announceLeft(*room, actor, /*disconnected*/ true, result);
        }
    }
}

void RoomHost::dropReplacedSessions() {
    for (auto& [id, s] : sessions_)
        if (s->replaced && !s->kicked) {
            s->kicked = true;  // the seat lives on in the newer connection; this one just goes
            enet_peer_disconnect(s->peer, static_cast<uint32_t>(DisconnectReason::None));
        }
}

void RoomHost::rejoin(Session& s, const DecodedMessage& m) {
    requireCount(m, 5);
    std::string name(m.string(1, 64));
    const int64_t actor = m.integer(2);
    std::string memberSecret(m.string(3, kSecretLength));
    std::string roomSecret(m.string(4, kSecretLength));
    if (s.room) return fail(s, Request::Rejoin, "already in a room");
    Room* room = registry_.findByName(name, roomSecret);
    if (!room || room->gameVersion != s.gameVersion) return fail(s, Request::Rejoin, "no such room");
    bool proven = false;
    if (Room::AwaySeat* seat = room->awaySeat(static_cast<int>(actor))) {
        // A seat restored by the master was never given a member secret here: the room's proves it.
        proven = seat->secret.empty() ? sameSecret(room->secret, roomSecret) : sameSecret(seat->secret, memberSecret);
        if (proven && seat->secret.empty()) {
            if (!wellFormedSecret(memberSecret)) throw std::invalid_argument("malformed rejoin secret");
        }
        if (proven) {
            s.properties = s.properties.empty() ? seat->properties : s.properties;
        }
    } else if (Session* live = room->member(static_cast<int>(actor))) {
        // The service has not noticed the old connection go yet.
        proven = live != &s && sameSecret(live->rejoinSecret, memberSecret);
    }
    if (!proven) {
        log_.warn("event=rejoin_refused room={} actor={} session={} peer={}", name, actor, s.id, s.address);
        return fail(s, Request::Rejoin, "no seat to come back to");
    }
    s.rejoinSecret = memberSecret;
    registry_.takeSeat(*room, s, static_cast<int>(actor));
    log_.info("event=player_back room={} actor={} session={}", room->name, actor, s.id);
    sendJoined(s, *room);
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(4);
    p.pack(static_cast<uint8_t>(Notice::PlayerBack));
    p.pack(s.actor);
    p.pack(s.nickname);
    packProperties(p, s.properties);
    sendToRoom(*room, b, kReliableChannel, &s);
}

void RoomHost::restoreRoom(Session& s, const DecodedMessage& m) {
    requireCount(m, 8);
    std::string name(m.string(1, 64));
    const bool isPrivate = m.boolean(2);
    RoomProperties props = propertiesFromObject(m.at(3), valueLimits_);
    if (props.size() > valueLimits_.maxProperties) throw std::invalid_argument("too many room properties");
    std::string roomSecret(m.string(4, kSecretLength));
    std::string memberSecret(m.string(5, kSecretLength));
    const int64_t myActor = m.integer(6);
    const auto& others = m.at(7);
    if (!wellFormedSecret(roomSecret) || !wellFormedSecret(memberSecret))
        throw std::invalid_argument("malformed room secret");
    if (myActor < 1 || myActor > 1000) throw std::invalid_argument("actor out of range");
    if (others.type != msgpack::type::ARRAY || others.via.array.size + 1 > kRoomCapacity)
        throw std::invalid_argument("a restored room holds two players");
    std::vector<Room::AwaySeat> seats;
    const double deadline = now() + options_.rejoinGraceMs / 1000.0;
    for (uint32_t i = 0; i < others.via.array.size; ++i) {
        const auto& e = others.via.array.ptr[i];
        if (e.type != msgpack::type::ARRAY || e.via.array.size != 3) throw std::invalid_argument("bad player");
        Room::AwaySeat seat;
        seat.actor = static_cast<int>(e.via.array.ptr[0].as<int64_t>());
        if (seat.actor < 1 || seat.actor > 1000 || seat.actor == myActor) throw std::invalid_argument("bad actor");
        if (e.via.array.ptr[1].type != msgpack::type::STR || e.via.array.ptr[1].via.str.size > kMaxNicknameBytes)
            throw std::invalid_argument("bad nickname");
        seat.nickname = e.via.array.ptr[1].as<std::string>();
        seat.properties = propertiesFromObject(e.via.array.ptr[2], valueLimits_);
        seat.deadline = deadline;
        seats.push_back(std::move(seat));
    }
    if (s.room) return fail(s, Request::RestoreRoom, "already in a room");
    if (refuseWhileDraining(s, Request::RestoreRoom)) return;
    Room* room = registry_.restore(name, roomSecret, isPrivate, s.gameVersion);
    if (!room) return fail(s, Request::RestoreRoom, "the room exists");
    room->properties = std::move(props);
    room->away = std::move(seats);
    room->masterActor = static_cast<int>(myActor);
    s.rejoinSecret = memberSecret;
    registry_.takeSeat(*room, s, static_cast<int>(myActor));
    for (const auto& seat : room->away) room->nextActor = std::max(room->nextActor, seat.actor + 1);
    metrics_.roomCreated();
    log_.info("event=room_restored room={} actor={} session={} kept_seats={}", room->name, myActor, s.id,
              room->away.size());
    sendJoined(s, *room);
}

}  // namespace pitchflick::rooms
