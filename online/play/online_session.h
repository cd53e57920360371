#pragma once
// The game's side of the room service for the whole run: it loads the scenes the room's master
// asks for, leaves after a match's final whistle, counts the match messages and publishes the
// "online" automation state. It is also the room as the match sees it (MatchRoom).
#include <cstdint>
#include <functional>
#include <map>

#include <nlohmann/json_fwd.hpp>

#include "match/match_services.h"
#include "online/play/reconnect_watch.h"
#include "online/room_listener.h"

namespace pitchflick::online {

class RoomClient;

// Counts by event code.
struct EventCounts {
    std::map<int, uint64_t> sent, received, applied;
    uint64_t dropped = 0;  // malformed, or from someone who is not the other player
};

// Traffic during shots, split by who kicked: this device ("own") or the other ("theirs").
struct ShotTraffic {
    double seconds = 0;
    uint64_t messagesSent = 0, bytesSent = 0, messagesReceived = 0, bytesReceived = 0;
};

class OnlineSession : public MatchRoom, public RoomListener {
public:
    static OnlineSession& get();

    // Joins the room client of the run (startRoomService must have run) and the frame loop.
    void install();
    void uninstall();

    // ---- MatchRoom
    bool isConnected() const override;
    bool isMasterClient() const override;
    std::string localNickname() const override;
    std::string otherNickname() const override;
    std::optional<nlohmann::json> roomProperty(const std::string& key) const override;
    void setRoomProperty(const std::string& key, const nlohmann::json& value) override;
    std::optional<nlohmann::json> otherPlayerProperty(const std::string& key) const override;
    std::optional<nlohmann::json> localPlayerProperty(const std::string& key) const override;
    void raiseEvent(uint8_t code, const nlohmann::json& payload) override;
    void disconnect() override;
    void disconnectAfterMatch() override;
    // The lobby opens: a leave still due after the last match happens now.
    void finishPendingLeave();
    int roundTripTime() const override;
    double networkTime() const override;

    // ---- RoomListener
    void onLoadScene(const std::string& scene) override;

    // Seconds after the final whistle before this device leaves the room service.
    static constexpr double kLeaveAfterMatch = 2.0;

    EventCounts& counts() { return counts_; }
    ShotTraffic& shotTraffic(bool ownShot) { return ownShot ? ownShots_ : theirShots_; }
    // What the running match adds to the state (none outside a match).
    std::function<void(nlohmann::json&)> matchState;

    nlohmann::json snapshot() const;
    // Who is reconnecting in the running room, if anyone.
    const ReconnectWatch& reconnectWatch() const { return reconnect_; }
    // Called every frame by the engine hook.
    void frame();

private:
    RoomClient* client() const;

    bool installed_ = false;
    double leaveAt_ = -1;  // seconds on the steady clock; -1 when no leave is due
    EventCounts counts_;
    ShotTraffic ownShots_, theirShots_;
    ReconnectWatch reconnect_;
};

}  // namespace pitchflick::online
