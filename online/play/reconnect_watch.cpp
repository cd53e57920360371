#include "online/play/reconnect_watch.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "online/room_client.h"

namespace pitchflick::online {

namespace {
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
int wholeSeconds(double s) { return s <= 0 ? 0 : static_cast<int>(std::ceil(s)); }
// The service answers twice a second in a match: this much silence means the link is gone,
// though the connection may take a few seconds more to be given up.
constexpr double kStallSeconds = 1.5;
}  // namespace

std::optional<ReconnectWatch::Reconnecting> ReconnectWatch::reconnecting() const {
    if (client_ && client_->state() == RoomClientState::Rejoining)
        return Reconnecting{Who::Me, wholeSeconds(client_->rejoinSecondsLeft())};
    if (client_ && client_->inRoom() && client_->rejoinGraceSeconds() > 0 && client_->room()->players.size() >= 2 &&
        client_->silentSeconds() > kStallSeconds)
        return Reconnecting{Who::Me, wholeSeconds(client_->rejoinSecondsLeft())};
    if (opponentAway_ && client_ && client_->inRoom())
        return Reconnecting{Who::Opponent, wholeSeconds(opponentDeadline_ - steadySeconds())};
    return std::nullopt;
}

nlohmann::json ReconnectWatch::state() const {
    auto r = reconnecting();
    if (!r) return nullptr;
    return {{"who", r->who == Who::Me ? "me" : "opponent"}, {"secondsLeft", r->secondsLeft}};
}

void ReconnectWatch::onConnectionInterrupted() { opponentAway_ = false; }

void ReconnectWatch::onRejoinedRoom() {
    // Back in a room brought back after a restart, before the other player: its seat waits.
    const RoomPlayer* other = client_ ? client_->otherPlayer() : nullptr;
    opponentAway_ = other && other->away;
    if (opponentAway_) opponentDeadline_ = steadySeconds() + client_->rejoinGraceSeconds();
}

void ReconnectWatch::onPlayerAway(const RoomPlayer&, double graceSeconds) {
    opponentAway_ = true;
    opponentDeadline_ = steadySeconds() + graceSeconds;
}

void ReconnectWatch::onPlayerReturned(const RoomPlayer&) { opponentAway_ = false; }
void ReconnectWatch::onPlayerLeftRoom(const RoomPlayer&, bool) { opponentAway_ = false; }
void ReconnectWatch::onDisconnected(const std::string&) { opponentAway_ = false; }
void ReconnectWatch::onJoinedRoom() { opponentAway_ = false; }

}  // namespace pitchflick::online
