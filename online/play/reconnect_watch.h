#pragma once
// Who is reconnecting in the running room, and for how much longer: this device after it lost
// its connection, or the other player while the service keeps its seat. Published in the
// "online" state as "reconnecting": {"who": "me"|"opponent", "secondsLeft": N}, or null.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "online/room_listener.h"

namespace pitchflick::online {

class RoomClient;

class ReconnectWatch : public RoomListener {
public:
    enum class Who { Me, Opponent };
    struct Reconnecting {
        Who who;
        int secondsLeft;
    };
    // `client` outlives the watch's use of it (the run's room client).
    void watch(RoomClient* client) { client_ = client; }

    std::optional<Reconnecting> reconnecting() const;
    nlohmann::json state() const;

    void onConnectionInterrupted() override;
    void onRejoinedRoom() override;
    void onPlayerAway(const RoomPlayer& player, double graceSeconds) override;
    void onPlayerReturned(const RoomPlayer& player) override;
    void onPlayerLeftRoom(const RoomPlayer& player, bool disconnected) override;
    void onDisconnected(const std::string& reason) override;
    void onJoinedRoom() override;

private:
    RoomClient* client_ = nullptr;
    bool opponentAway_ = false;
    double opponentDeadline_ = 0;  // steady-clock seconds
};

}  // namespace pitchflick::online
