#include "server/rooms/room_registry.h"

#include <algorithm>
#include <cctype>

#include "server/rooms/protocol/messages.h"
#include "server/rooms/secure_random.h"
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
        waiting_[gameVersion].insert(r.id);
    }
    rooms_[r.id] = std::move(room);
    return r;
}

Room* RoomRegistry::findRandom(const std::string& gameVersion) {
    auto it = waiting_.find(gameVersion);
    if (it == waiting_.end() || it->second.empty()) return nullptr;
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
    if (room->members.empty()) {
        closeWaiting(*room);
        if (room->isPrivate) byCode_.erase(room->name);
        rooms_.erase(room->id);
        result.closed = true;
        return result;
    }
    if (room->masterActor == leftActor) {
        room->masterActor = room->members.front()->actor;
        result.masterChanged = true;
        result.newMaster = room->masterActor;
    }
    return result;
}

}  // namespace pitchflick::rooms
