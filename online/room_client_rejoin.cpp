// Coming back to the room after a lost connection: attempts with back-off until the grace the
// service announced has passed, the rejoin itself, and the master bringing its room back to a
// service that restarted.
#include <algorithm>
#include <cmath>

#include <enet/enet.h>

#include "online/room_client.h"
#include "platform/log/log.h"
#include "server/rooms/protocol/wire.h"

namespace pitchflick::online {

using namespace rooms;

namespace {
// The first attempt waits a little: a link that flickers is often back by then.
constexpr double kFirstRetrySeconds = 0.25;
// A little beyond the service's grace, which counts from when the service noticed the loss.
constexpr double kRejoinMarginSeconds = 1.0;
}  // namespace

bool RoomClient::mayRejoin(uint32_t disconnectData) const {
    if (!settings_.rejoinRooms || !room_ || memberSecret_.empty() || rejoinGraceSeconds_ <= 0) return false;
    // Only a match keeps seats; a room still waiting for its second player is simply gone.
    if (room_->players.size() < 2) return false;
    // A lost link, or a service that stops (a new one may come up on the same port); not a kick.
    const auto reason = static_cast<DisconnectReason>(disconnectData);
    return reason == DisconnectReason::None || reason == DisconnectReason::ServerStopping;
}

double RoomClient::rejoinSecondsLeft() const {
    if (state_ == RoomClientState::Rejoining) return std::max(0.0, rejoinUntil_ - localTime());
    if (!inRoom()) return 0;
    // Still connected, but maybe not for long: what would be left if the link is gone.
    return std::max(0.0, lastHeardAt_ + settings_.peerTimeoutMs / 1000.0 + rejoinGraceSeconds_ - localTime());
}

void RoomClient::startRejoining() {
    dropConnection();
    state_ = RoomClientState::Rejoining;
    // The service keeps the seat for the grace from when it noticed the silence, which it does
    // after about the same timeout as this client.
    rejoinUntil_ = std::max(localTime() + kRejoinMarginSeconds,
                            lastHeardAt_ + settings_.peerTimeoutMs / 1000.0 + rejoinGraceSeconds_ + kRejoinMarginSeconds);
    rejoinAttempts_ = 0;
    restoring_ = false;
    nextAttemptAt_ = localTime() + kFirstRetrySeconds;
    for (auto& p : room_->players) p.away = false;  // learnt again from the service
    pf::log::infof("Lost the room service; coming back to room {} within {:.0f} s", room_->name, rejoinGraceSeconds_);
    notifyAll([](RoomListener& l) { l.onConnectionInterrupted(); });
}

void RoomClient::retryRejoinLater() {
    if (peer_ && transportUp_) enet_peer_disconnect_now(peer_, 0);
    dropConnection();
    restoring_ = false;
    ++rejoinAttempts_;
    const double wait = std::min(settings_.rejoinBackoffMaxSeconds, kFirstRetrySeconds * std::pow(2.0, rejoinAttempts_ - 1));
    nextAttemptAt_ = localTime() + wait;
}

void RoomClient::serviceRejoin() {
    const double now = localTime();
    if (now >= rejoinUntil_) {
        pf::log::info("Gave up coming back to the room");
        return finishDisconnect("connection to the room service lost");
    }
    if (host_) {
        // An attempt that got no answer in time is abandoned for a fresh one.
        if (now >= attemptDeadline_) retryRejoinLater();
        return;
    }
    if (now < nextAttemptAt_) return;
    if (settings_.beforeConnect) {
        // The embedded default: the copy of the game that ran the service may be gone; this
        // one then starts it on the same port.
        std::string error = settings_.beforeConnect();
        if (!error.empty()) return retryRejoinLater();
    }
    attemptDeadline_ = now + settings_.rejoinAttemptSeconds;
    startEnet(serviceIp_.empty() ? settings_.host : serviceIp_);
    if (state_ != RoomClientState::Rejoining) return;  // could not even open a socket
}

void RoomClient::sendRejoin() {
    // Welcomed: the answer to the rejoin itself may take a round trip or two.
    attemptDeadline_ = localTime() + settings_.rejoinAttemptSeconds;
    msgpack::sbuffer b(256);
    Packer p(b);
    p.pack_array(5);
    p.pack(static_cast<uint8_t>(Request::Rejoin));
    p.pack(room_->name);
    p.pack(localActor_);
    p.pack(memberSecret_);
    p.pack(roomSecret_);
    sendRaw(b.data(), b.size(), true);
}

void RoomClient::sendRestoreRoom() {
    restoring_ = true;
    attemptDeadline_ = localTime() + settings_.rejoinAttemptSeconds;
    msgpack::sbuffer b(512);
    Packer p(b);
    p.pack_array(8);
    p.pack(static_cast<uint8_t>(Request::RestoreRoom));
    p.pack(room_->name);
    p.pack(room_->isPrivate);
    packProperties(p, room_->customProperties);
    p.pack(roomSecret_);
    p.pack(memberSecret_);
    p.pack(localActor_);
    uint32_t others = 0;
    for (const auto& pl : room_->players) others += pl.actorNumber != localActor_;
    p.pack_array(others);
    for (const auto& pl : room_->players) {
        if (pl.actorNumber == localActor_) continue;
        p.pack_array(3);
        p.pack(pl.actorNumber);
        p.pack(pl.nickName);
        packProperties(p, pl.customProperties);
    }
    sendRaw(b.data(), b.size(), true);
    pf::log::infof("Bringing room {} back to the room service", room_->name);
}

void RoomClient::readJoined(const void* message, RoomInfo& info) {
    const auto& m = *static_cast<const DecodedMessage*>(message);
    ValueLimits limits;
    limits.maxStringBytes = 65536;
    info.name = std::string(m.string(1, 64));
    info.isPrivate = m.boolean(2);
    localActor_ = static_cast<int>(m.integer(3));
    info.masterActor = static_cast<int>(m.integer(4));
    info.customProperties = propertiesFromObject(m.at(5), limits);
    const auto& players = m.at(6);
    if (players.type != msgpack::type::ARRAY) throw std::invalid_argument("players is not an array");
    for (uint32_t i = 0; i < players.via.array.size; ++i) {
        const auto& e = players.via.array.ptr[i];
        if (e.type != msgpack::type::ARRAY || e.via.array.size != 3) throw std::invalid_argument("bad player");
        RoomPlayer p;
        p.actorNumber = static_cast<int>(e.via.array.ptr[0].as<int64_t>());
        p.nickName = e.via.array.ptr[1].as<std::string>();
        p.customProperties = propertiesFromObject(e.via.array.ptr[2], limits);
        p.isLocal = p.actorNumber == localActor_;
        info.players.push_back(std::move(p));
    }
    // A service of the same protocol that keeps no seats sends only the first eight.
    if (m.count >= 12) {
        memberSecret_ = std::string(m.string(8, kSecretLength));
        roomSecret_ = std::string(m.string(9, kSecretLength));
        rejoinGraceSeconds_ = static_cast<double>(m.integer(10)) / 1000.0;
        const auto& away = m.at(11);
        if (away.type != msgpack::type::ARRAY) throw std::invalid_argument("away is not an array");
        for (uint32_t i = 0; i < away.via.array.size; ++i) {
            const int actor = static_cast<int>(away.via.array.ptr[i].as<int64_t>());
            for (auto& p : info.players)
                if (p.actorNumber == actor) p.away = true;
        }
    }
}

void RoomClient::rejoined(RoomInfo info, const std::string& scene) {
    // Whoever left for good while this device was away is told of now.
    std::vector<RoomPlayer> gone;
    for (const auto& before : room_->players) {
        const bool still = std::any_of(info.players.begin(), info.players.end(),
                                       [&](const RoomPlayer& p) { return p.actorNumber == before.actorNumber; });
        if (!still) gone.push_back(before);
    }
    room_ = std::move(info);
    serviceInstance_ = rejoinInstance_;  // a restored room lives on the new run
    state_ = RoomClientState::InRoom;
    restoring_ = false;
    deadline_ = 0;
    sendTimeRequest();
    pf::log::infof("Back in room {}", room_->name);
    notifyAll([](RoomListener& l) { l.onRejoinedRoom(); });
    for (const auto& p : gone) notifyAll([&](RoomListener& l) { l.onPlayerLeftRoom(p, /*disconnected*/ false); });
    // Usually the scene running here already; a load asked for while this device was away is
    // caught up now. (A room brought back after a restart knows no scene.)
    if (!scene.empty() && scene != roomScene_) {
        roomScene_ = scene;
        notifyAll([&](RoomListener& l) { l.onLoadScene(scene); });
    }
}

}  // namespace pitchflick::online
