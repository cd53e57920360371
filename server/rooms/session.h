#pragma once
// One connected client as the server sees it.
#include <cstdint>
#include <string>

#include <enet/enet.h>

#include "server/rooms/protocol/room_value.h"
#include "server/rooms/token_bucket.h"

namespace pitchflick::rooms {

struct Room;
class RoomHost;

struct Session {
    uint64_t id = 0;
    RoomHost* owner = nullptr;  // the loop whose socket this client talks to; only it sends
    ENetPeer* peer = nullptr;   // owned by the owner's ENet host; valid until its disconnect event
    std::string address;       // "ip:port", for logs
    uint32_t host = 0;         // the source address, as the per-address limits count it
    double connectedAt = 0;
    double lastRequestAt = 0;  // ENet's own pings do not count: they keep a silent client alive
    int wrongCodes = 0;        // private codes tried that named no room
    bool helloed = false;
    bool kicked = false;  // disconnect sent; whatever it still sends is ignored
    std::string gameVersion;
    std::string nickname;
    RoomProperties properties;
    Room* room = nullptr;  // owned by the registry; cleared when the session leaves it
    int actor = 0;         // number in the current room, 0 outside one
    std::string rejoinSecret;  // handed over with the seat; proves the seat after a lost connection
    bool replaced = false;     // its seat went to a newer connection of the same player

    TokenBucket messages;
    TokenBucket bytes;
    TokenBucket events;
    TokenBucket propertyWrites;
};

}  // namespace pitchflick::rooms
