#pragma once
// What a room client tells the game. Every callback runs on the main thread, inside
// RoomClient::service(). Override only what you need.
#include <cstdint>
#include <string>

#include "online/room_types.h"

namespace pitchflick::online {

class RoomListener {
public:
    virtual ~RoomListener() = default;

    virtual void onConnectedToMaster() {}
    // Also the answer to a connect that never got through; `reason` says why.
    virtual void onDisconnected(const std::string& /*reason*/) {}

    virtual void onJoinedRoom() {}
    virtual void onJoinRandomFailed(const std::string& /*reason*/) {}
    virtual void onCreateRoomFailed(const std::string& /*reason*/) {}
    virtual void onJoinRoomFailed(const std::string& /*reason*/) {}
    virtual void onLeftRoom() {}
    // A request the service refused or that could not be sent (raise outside a room, a scene
    // load by the guest, ...).
    virtual void onOperationFailed(const std::string& /*operation*/, const std::string& /*reason*/) {}

    virtual void onPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
    // `disconnected`: the player lost its connection rather than leaving.
    virtual void onPlayerLeftRoom(const RoomPlayer& /*player*/, bool /*disconnected*/) {}
    virtual void onMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
    virtual void onRoomPropertiesChanged(const RoomProperties& /*changed*/) {}
    virtual void onPlayerPropertiesChanged(const RoomPlayer& /*player*/, const RoomProperties& /*changed*/) {}
    virtual void onEvent(uint8_t /*code*/, const RoomValue& /*payload*/, int /*senderActor*/) {}
    // The master client asked every member to load this scene (on joining too, when the master
    // already loaded one).
    virtual void onLoadScene(const std::string& /*scene*/) {}

    // This device lost its connection during a match and is trying to get back to its seat
    // (state Rejoining); the answer is onRejoinedRoom or, past the grace, onDisconnected.
    virtual void onConnectionInterrupted() {}
    virtual void onRejoinedRoom() {}
    // The other member lost its connection; its seat is kept for `graceSeconds`.
    virtual void onPlayerAway(const RoomPlayer& /*player*/, double /*graceSeconds*/) {}
    virtual void onPlayerReturned(const RoomPlayer& /*player*/) {}
};

}  // namespace pitchflick::online
