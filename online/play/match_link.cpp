#include "online/play/match_link.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "match/ball_manager.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/online_messages.h"
#include "match/player_ai.h"
#include "match/player_controller.h"
#include "online/play/online_session.h"
#include "online/play/value_conversion.h"
#include "online/room_service.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace pitchflick::online {

namespace {
// A steady clock does not jump when the system time is changed, so differences between two
// readings are true durations.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void OnlineMatchLink::Awake() {
    match_ = &MatchContext::require();
    gm_ = gameObject().GetComponent<GlobalGameManager>();
    OnlineSession::get().matchState = [this](nlohmann::json& j) {
        const MatchOnlineLink& o = match_->online;
        j["snapshotsSent"] = o.snapshotsSent;
        j["snapshotsApplied"] = o.snapshotsApplied;
        j["snapshotsMissed"] = o.snapshotsMissed;
        j["lastSnapshotBallError"] = o.lastSnapshotBallError;
        j["maxSnapshotBallError"] = o.maxSnapshotBallError;
        j["goalsSent"] = o.goalsSent;
        j["goalsReceived"] = o.goalsReceived;
        j["held"] = o.held;
        j["resumesSent"] = o.resumesSent;
        j["resumesApplied"] = o.resumesApplied;
        const MatchState& s = match_->state;
        j["isServer"] = s.isServer;
        j["myShootTurn"] = s.myShootTurn;
        j["playerGoals"] = s.playerGoals;
        j["opponentGoals"] = s.opponentGoals;
        // The score as both devices show it: the host's goals first.
        j["hostGoals"] = s.isServer ? s.playerGoals : s.opponentGoals;
        j["guestGoals"] = s.isServer ? s.opponentGoals : s.playerGoals;
        j["gameIsFinished"] = s.gameIsFinished;
        j["opponentDisconnected"] = s.opponentDisconnected;
        j["disconnectedRelay"] = s.disconnectedRelay;
    };
}

void OnlineMatchLink::OnEnable() {
    // listening_ keeps repeated enabling from adding the listener twice, and tells OnDisable
    // whether there is one to remove.
    if (listening_ || !roomServiceRunning()) return;
    roomClient().addListener(this);
    listening_ = true;
}

void OnlineMatchLink::OnDisable() {
    if (!listening_) return;
    if (roomServiceRunning()) roomClient().removeListener(this);
    listening_ = false;
}

void OnlineMatchLink::OnDestroy() {
    // Harmless when OnDisable has already run, because listening_ is false by then.
    OnDisable();
    OnlineSession::get().matchState = nullptr;
}

void OnlineMatchLink::Start() {
    if (!gm_ || !roomServiceRunning()) return;
    RoomClient& c = roomClient();
    // What happened while the scene was loading: the host's clock, or nobody left to play.
    if (!c.inRoom()) {
        gm_->onConnectionLost();
        return;
    }
    if (!c.otherPlayer()) {
        gm_->onOtherPlayerLeft();
        return;
    }
    startClockFromRoom();
}

void OnlineMatchLink::startClockFromRoom() {
    OnlineSession& session = OnlineSession::get();
    auto timer = session.roomProperty("gameTimer");
    auto stored = session.roomProperty("storeTime");
    // The clock starts only when both properties are present and numeric. If they are not there
    // yet, onRoomPropertiesChanged tries again when "gameTimer" arrives. Callers have already
    // checked gm_.
    if (!timer || !stored || !timer->is_number() || !stored->is_number()) return;
    gm_->onOnlineClockStart(timer->get<float>(), stored->get<double>(), session.networkTime());
}

void OnlineMatchLink::onEvent(uint8_t code, const RoomValue& payload, int senderActor) {
    EventCounts& counts = OnlineSession::get().counts();
    // Counted before the sender check, so received includes dropped events. An event that
    // handleEvent turns down with false adds to neither applied nor dropped.
    ++counts.received[code];
    // The service stamps the sender; only the other player of this room speaks to the match.
    const RoomPlayer* other = roomClient().otherPlayer();
    if (!other || other->actorNumber != senderActor) {
        ++counts.dropped;
        return;
    }
    try {
        // Payload access below throws on a missing element or wrong type. Catching it here costs
        // one event and leaves the match running.
        if (handleEvent(code, toJson(payload))) ++counts.applied[code];
    } catch (const std::exception& e) {
        pf::log::errorf("Dropped event {} of the wrong shape: {}", code, e.what());
        ++counts.dropped;
    }
}

bool OnlineMatchLink::handleEvent(uint8_t code, const nlohmann::json& payload) {
    if (!gm_) return false;
    MatchContext& m = *match_;
    switch (code) {
    case online_codes::kShowArrow:
    case online_codes::kHideArrow: {
        auto* playerAI = m.scene.playerAI ? m.scene.playerAI->GetComponent<PlayerAI>() : nullptr;
        if (!playerAI) return false;
        if (code == online_codes::kShowArrow) playerAI->onShowArrowMessage(payload);
        else playerAI->onHideArrowMessage();
        return true;
    }
    case online_codes::kFixBall: {
        auto* ball = m.scene.ball ? m.scene.ball->GetComponent<BallManager>() : nullptr;
        return ball && ball->onBallStateMessage(payload, roomClient().roundTripTime());
    }
    case online_codes::kUnitPos: {
        // Every unit keeps its own counter and sees every message.
        bool applied = false;
        const int rtt = roomClient().roundTripTime();
        for (const auto* team : {&m.teams.playerTeam, &m.teams.player2Team})
            for (pf::GameObject* u : *team)
                if (auto* pc = u ? u->GetComponent<playerController>() : nullptr)
                    applied = pc->onUnitStateMessage(payload, rtt) || applied;
        return applied;
    }
    case online_codes::kPostShoot:
        if (payload.at(0).get<std::string>() != "Player_2") throw std::invalid_argument("post-shot names no side B");
        gm_->onPostShootMessage();
        return true;
    case online_codes::kTurnChange:
        gm_->onTurnChangeMessage(payload.at(0).get<bool>());
        return true;
    case online_codes::kGoal: {
        const auto scorer = payload.at(0).get<std::string>();
        if (scorer != "Player" && scorer != "Player_2") throw std::invalid_argument("unknown scorer " + scorer);
        gm_->onGoalMessage(scorer);
        return true;
    }
    case online_codes::kResumeState: return applyResumeState(payload);
    case online_codes::kResumeAsk:
        resume(/*askOther*/ false);
        return true;
    case online_codes::kShotSnapshot:
        if (!payload.is_array() || payload.size() != 3) throw std::invalid_argument("a snapshot has three parts");
        m.online.pendingSnapshot = std::make_shared<const nlohmann::json>(payload);
        return true;
    default:
        return false;
    }
}

void OnlineMatchLink::onRoomPropertiesChanged(const RoomProperties& changed) {
    if (!gm_) return;
    // The changed set only serves as the signal; the values themselves are read from the session's
    // room properties.
    if (changed.count("gameTimer")) startClockFromRoom();
    for (const char* key : {"serverFormation", "clientFormation"}) {
        auto it = changed.find(key);
        if (it == changed.end()) continue;
        // Caught per key, so an unusable value for one side does not keep the other side's
        // formation from being applied.
        try {
            applyFormation(key, it->second.asInt32());
        } catch (const std::invalid_argument& e) {
            pf::log::errorf("Ignored {}: {}", key, e.what());
        }
    }
}

// "serverFormation" is the host's own; each device keeps its own side's in playerFormation.
void OnlineMatchLink::applyFormation(const std::string& key, int formation) {
    MatchState& s = match_->state;
    const bool hostsFormation = key == "serverFormation";
    // Both true or both false means the formation is this device's own. On the guest,
    // "clientFormation" gives false == false and sets playerFormation, while "serverFormation"
    // gives true == false and sets player2Formation.
    if (hostsFormation == s.isServer) s.playerFormation = formation;
    else s.player2Formation = formation;
}

void OnlineMatchLink::onPlayerLeftRoom(const RoomPlayer& player, bool disconnected) {
    pf::log::infof("{} {} the room", player.nickName, disconnected ? "lost the connection to" : "left");
    if (gm_) gm_->onOtherPlayerLeft();
}

void OnlineMatchLink::onDisconnected(const std::string& reason) {
    pf::log::infof("Room service: {}", reason);
    if (gm_) gm_->onConnectionLost();
}

void OnlineMatchLink::Update() {
    measureShotTraffic();
    holdWhileReconnecting();
}

// Traffic from a kick until the next turn opens, by who kicked.
void OnlineMatchLink::measureShotTraffic() {
    if (!roomServiceRunning()) return;
    const MatchState& s = match_->state;
    // A goal or the end of the match closes the measurement too, even while shootHappened is still
    // set.
    const bool shot = s.shootHappened && !s.goalHappened && !s.gameIsFinished;
    const auto& now = roomClient().traffic();
    if (shot && !inShot_) {
        inShot_ = true;
        // Kept from the kick, because the turn may have changed hands by the time the shot is
        // booked.
        ownShot_ = s.myShootTurn;
        shotStart_ = now;
        shotStartedAt_ = steadySeconds();
    } else if (!shot && inShot_) {
        inShot_ = false;
        ShotTraffic& t = OnlineSession::get().shotTraffic(ownShot_);
        // The client's counters keep running, so the shot's share is the difference from its
        // start: 500 bytes at the kick and 620 at the end add 120. Totals build up over the shots
        // of the same side.
        t.seconds += steadySeconds() - shotStartedAt_;
        t.messagesSent += now.messagesSent - shotStart_.messagesSent;
        t.bytesSent += now.bytesSent - shotStart_.bytesSent;
        t.messagesReceived += now.messagesReceived - shotStart_.messagesReceived;
        t.bytesReceived += now.bytesReceived - shotStart_.bytesReceived;
    }
}

}  // namespace pitchflick::online
