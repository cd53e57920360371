#include "server/rooms/room_registry.h"

#include <algorithm>
#include <cctype>

#include "server/rooms/protocol/messages.h"
#include "server/rooms/secure_random.h"
#include "server/rooms/secure_token.h"
#include "server/rooms/session.h"

namespace pitchflick::rooms {

namespace {
// No 0/O or 1/I, so a code read aloud or off a screen is typed right.
constexpr char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
}

Session* Room::member(int actor) const {
    for (Session* s : members)
        if (s->actor == actor) return s;
    return nullptr;
}

Room::AwaySeat* Room::awaySeat(int actor) {
    for (auto& seat : away)
        if (seat.actor == actor) return &seat;
    return nullptr;
}

RoomRegistry::RoomRegistry(uint64_t seed) : random_(seed) {}

std::string normaliseCode(std::string code) {
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

std::string RoomRegistry::newCode() {
    constexpr uint32_t letters = sizeof(kCodeAlphabet) - 1;
    for (;;) {
        std::string code(kRoomCodeLength, ' ');
        for (char& c : code) c = kCodeAlphabet[secureRandomBelow(letters)];
        if (!byCode_.count(code)) return code;
    }
}

Room& RoomRegistry::create(const std::string& gameVersion, bool isPrivate) {
    auto room = std::make_unique<Room>();
    room->id = nextId_++;
    room->isPrivate = isPrivate;
    room->gameVersion = gameVersion;
    Room& r = *room;
    if (isPrivate) {
        r.name = newCode();
        byCode_[r.name] = &r;
    } else {
        r.name = "room-" + std::to_string(r.id);
        // A room restored from an earlier process may hold the name.
        while (byName_.count(r.name)) r.name = "room-" + std::to_string(r.id = nextId_++);
        waiting_[gameVersion].insert(r.id);
    }
    byName_.emplace(r.name, &r);
    rooms_[r.id] = std::move(room);
    return r;
}

Room* RoomRegistry::restore(const std::string& name, const std::string& secret, bool isPrivate,
                            const std::string& gameVersion) {
    if (name.empty() || findByName(name, secret)) return nullptr;
    auto room = std::make_unique<Room>();
    room->id = nextId_++;
    room->name = name;
    room->isPrivate = isPrivate;
    room->gameVersion = gameVersion;
    room->sealed = true;
    room->secret = secret;
    Room& r = *room;
    if (isPrivate) byCode_.emplace(name, &r);  // no new private room gets the same code
    byName_.emplace(name, &r);
    rooms_[r.id] = std::move(room);
    return &r;
}

Room* RoomRegistry::findByName(const std::string& name, const std::string& roomSecret) {
    auto [from, to] = byName_.equal_range(name);
    for (auto it = from; it != to; ++it)
        if (sameSecret(it->second->secret, roomSecret)) return it->second;
    return nullptr;
}

Room* RoomRegistry::findRandom(const std::string& gameVersion) {
    auto it = waiting_.find(gameVersion);
    if (it == waiting_.end() || it->second.empty()) return nullptr;
    // Ids only grow and the set is sorted, so its first id is the oldest room.
    return rooms_.at(*it->second.begin()).get();
}

Room* RoomRegistry::olderRoomFor(const Room& mine) {
    if (mine.isPrivate || mine.members.size() != 1) return nullptr;
    Room* oldest = findRandom(mine.gameVersion);
    if (!oldest || oldest == &mine) return nullptr;
    return mine.sealed || oldest->id < mine.id ? oldest : nullptr;
}

Room* RoomRegistry::findByCode(const std::string& code) {
    auto it = byCode_.find(normaliseCode(code));
    return it == byCode_.end() ? nullptr : it->second;
}

void RoomRegistry::closeWaiting(Room& r) {
    auto it = waiting_.find(r.gameVersion);
    if (it == waiting_.end()) return;
    it->second.erase(r.id);
    if (it->second.empty()) waiting_.erase(it);
}

// Tests neither capacity nor an earlier membership; both must be settled before the call.
void RoomRegistry::join(Room& room, Session& s) {
    s.room = &room;
    s.actor = room.nextActor++;
    room.members.push_back(&s);
    if (room.members.size() == 1) room.masterActor = s.actor;
    if (room.members.size() >= kRoomCapacity) {
        room.sealed = true;
        closeWaiting(room);
    }
}

RoomRegistry::LeaveResult RoomRegistry::leave(Session& s) {
    LeaveResult result;
    Room* room = s.room;
    if (!room) return result;
    std::erase(room->members, &s);
    int leftActor = s.actor;
    s.room = nullptr;
    s.actor = 0;
    closeIfEmpty(*room, result);
    if (result.closed) return result;
    if (room->masterActor == leftActor && !room->members.empty()) {
        room->masterActor = room->members.front()->actor;
        result.masterChanged = true;
        result.newMaster = room->masterActor;
    } else if (room->masterActor == leftActor) {
        room->masterActor = room->away.front().actor;  // told when it comes back
    }
    return result;
}

void RoomRegistry::closeIfEmpty(Room& r, LeaveResult& result) {
    if (!r.members.empty() || !r.away.empty()) return;
    closeWaiting(r);
    if (auto code = byCode_.find(r.name); r.isPrivate && code != byCode_.end() && code->second == &r)
        byCode_.erase(code);
    auto [from, to] = byName_.equal_range(r.name);
    for (auto it = from; it != to; ++it)
        if (it->second == &r) {
            byName_.erase(it);
            break;
        }
    rooms_.erase(r.id);
    result.closed = true;
}

void RoomRegistry::stepAway(Session& s, double deadline) {
    Room* room = s.room;
    if (!room) return;
    std::erase(room->members, &s);
    room->away.push_back({s.actor, s.nickname, s.properties, s.rejoinSecret, deadline});
    s.room = nullptr;
    s.actor = 0;
}

void RoomRegistry::takeSeat(Room& room, Session& s, int actor) {
    std::erase_if(room.away, [&](const Room::AwaySeat& seat) { return seat.actor == actor; });
    if (Session* old = room.member(actor)) {
        std::erase(room.members, old);
        old->room = nullptr;
        old->actor = 0;
        old->replaced = true;
    }
    s.room = &room;
    s.actor = actor;
    room.members.push_back(&s);
    room.nextActor = std::max(room.nextActor, actor + 1);
}

RoomRegistry::LeaveResult RoomRegistry::dropAwaySeat(Room& room, int actor) {
    LeaveResult result;
    std::erase_if(room.away, [&](const Room::AwaySeat& seat) { return seat.actor == actor; });
    closeIfEmpty(room, result);
    if (result.closed) return result;
    if (room.masterActor == actor && !room.members.empty()) {
        room.masterActor = room.members.front()->actor;
        result.masterChanged = true;
        result.newMaster = room.masterActor;
    }
    return result;
}

std::vector<Room*> RoomRegistry::withExpiredSeats(double now) {
    std::vector<Room*> out;
    for (auto& [id, r] : rooms_)
        for (const auto& seat : r->away)
            if (seat.deadline <= now) {
                out.push_back(r.get());
                break;
            }
    return out;
}

std::size_t RoomRegistry::runningMatches() const {
    std::size_t n = 0;
    for (const auto& [id, r] : rooms_)
        if (r->sealed && (!r->members.empty() || !r->away.empty())) ++n;
    return n;
}

}  // namespace pitchflick::rooms
