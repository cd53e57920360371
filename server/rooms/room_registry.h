#pragma once
// The open rooms: creation, random and code look-up, membership and the master client.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/rooms/protocol/room_value.h"

namespace pitchflick::rooms {

struct Session;

inline constexpr std::size_t kRoomCapacity = 2;

struct Room {
    uint64_t id = 0;
    std::string name;  // the share code of a private room, "room-N" otherwise
    bool isPrivate = false;
    std::string gameVersion;
    RoomProperties properties;
    std::string scene;  // last scene the master loaded; a late joiner loads it too
    int nextActor = 1;
    int masterActor = 0;
    // Once two players met here the room takes nobody new: a match was set up in it.
    bool sealed = false;
    std::vector<Session*> members;  // not owned
    std::string secret;  // the members' proof of the room when it is restored elsewhere

    // A member that lost its connection keeps its seat until `deadline` (service seconds).
    struct AwaySeat {
        int actor = 0;
        std::string nickname;
        RoomProperties properties;
        std::string secret;  // empty for a seat restored by the master: the room's secret proves it
        double deadline = 0;
    };
    std::vector<AwaySeat> away;

    Session* member(int actor) const;
    AwaySeat* awaySeat(int actor);
};

class RoomRegistry {
public:
    explicit RoomRegistry(uint64_t seed);

    Room& create(const std::string& gameVersion, bool isPrivate);
    // The oldest public room of this version waiting for a second player, or none.
    Room* findRandom(const std::string& gameVersion);
    Room* findByCode(const std::string& code);
    // Where the only member of `mine` should move: the oldest open room of its version that is
    // older than `mine` (any open one when `mine` is sealed, as nobody else can join it). One
    // rule for every searcher, so two never move past each other: the oldest room stays put.
    Room* olderRoomFor(const Room& mine);
    // The room of this name whose members were handed this secret, or none.
    Room* findByName(const std::string& name, const std::string& roomSecret);
    // A room its master brings back after the service restarted: sealed, under its old name
    // and secret (none when that room is here already). Another room may carry the same name
    // (someone restoring a guessed name first): the secret tells them apart.
    Room* restore(const std::string& name, const std::string& secret, bool isPrivate, const std::string& gameVersion);

    bool canJoin(const Room& room) const { return !room.sealed && room.members.size() < kRoomCapacity; }
    // Gives the session its actor number; the first member becomes the master client.
    void join(Room& room, Session& s);
    struct LeaveResult {
        bool closed = false;       // the room was empty and is gone
        bool masterChanged = false;
        int newMaster = 0;
    };
    LeaveResult leave(Session& s);
    // The member lost its connection: its seat is kept (the master stays the master).
    void stepAway(Session& s, double deadline);
    // Back to a kept seat, or into a live one whose old connection is not gone yet.
    void takeSeat(Room& room, Session& s, int actor);
    // A kept seat given up: the same as that member leaving.
    LeaveResult dropAwaySeat(Room& room, int actor);
    // Rooms with a seat kept past `now`.
    std::vector<Room*> withExpiredSeats(double now);
    // Sealed rooms that still have a member or a kept seat: the matches running.
    std::size_t runningMatches() const;

    std::size_t size() const { return rooms_.size(); }
    template <class Fn>
    void forEach(Fn&& fn) {
        for (auto& [id, r] : rooms_) fn(*r);
    }

private:
    std::string newCode();
    void closeWaiting(Room& r);
    void closeIfEmpty(Room& r, LeaveResult& result);

    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, Room*> byCode_;
    std::unordered_multimap<std::string, Room*> byName_;
    std::map<std::string, std::set<uint64_t>> waiting_;  // by game version, oldest first
    std::mt19937_64 random_;
};

// Upper-cases a code as typed by a player.
std::string normaliseCode(std::string code);

}  // namespace pitchflick::rooms
