#pragma once
// The records a room client hands out.
#include <string>
#include <vector>

#include "server/rooms/protocol/messages.h"
#include "server/rooms/protocol/room_value.h"

namespace pitchflick::online {

using rooms::ReceiverGroup;
using rooms::RoomProperties;
using rooms::RoomValue;

struct RoomPlayer {
    int actorNumber = 0;
    std::string nickName;
    RoomProperties customProperties;
    bool isLocal = false;
    bool away = false;  // lost its connection; its seat is kept for the service's grace period
};

struct RoomInfo {
    std::string name;  // the share code of a private room
    bool isPrivate = false;
    int masterActor = 0;
    RoomProperties customProperties;
    std::vector<RoomPlayer> players;  // in order of joining
};

struct RoomOptions {
    bool isPrivate = false;  // random join never finds it; share the room's name as its code
};

struct RaiseEventOptions {
    ReceiverGroup receivers = ReceiverGroup::Others;
    bool reliable = true;
};

}  // namespace pitchflick::online
