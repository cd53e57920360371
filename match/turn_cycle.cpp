// Turn cycle and shot clock: whose turn it is, the five-second bars and the step after a flick.
#include "match/turn_cycle.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "match/ball_trail.h"
#include "match/online_messages.h"
#include "match/global_game_manager.h"
#include "match/opponent_ai.h"
#include "match/pitch_rest.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {
// The other device's name of a side in the post-shot event.
const char* wireName(Side side) { return side == Side::A ? unit_tags::kPlayer : unit_tags::kPlayer2; }
}  // namespace

void TurnCycle::roundTurnManager() {
    MatchState& s = m_.state;
    if (s.gameIsFinished || s.goalHappened) return;
    s.shootHappened = false;
    if (!s.isPenaltyKick) {
        fillTimeBar(1);
        fillTimeBar(2);
    }
    s.playersTurn = s.round % 2 == 1;
    s.opponentsTurn = !s.playersTurn;
    s.myShootTurn = s.playersTurn;
    s.canShoot = s.playersTurn;
    s.opponentCanShoot = s.opponentsTurn;
    if (s.gameMode == GameMode::TwoPlayers) s.canShoot = true;  // both players use the same control
    if (s.isOnline) setRoundChanged();
    if (m_.settings.crazyMode) {
        s.playersTurn = s.opponentsTurn = true;
        s.canShoot = s.opponentCanShoot = true;
    }
    // A shot counts on goal only within its own side's turn.
    if (!s.playersTurn) s.shotOnGoalPendingA = false;
    if (!s.opponentsTurn) s.shotOnGoalPendingB = false;
}

// Any other n keeps round as it is and opens the same turn again.
void TurnCycle::setNewRound(int n) {
    if (n == 2) m_.state.round = 1;
    else if (n == 1) m_.state.round = 2;
    roundTurnManager();
}

void TurnCycle::updateTimeBars() {
    MatchState& s = m_.state;
    if (s.goalHappened || s.shootHappened) return;
    // Player 1's bar is the host's. On the guest the host is side B, so an empty first bar opens
    // side A's turn there, and the bar that drains is picked the other way round.
    if (!s.guest()) {
        if (s.p1TimeBarCurrentScale <= 0) {
            s.p1TimeBarCurrentScale = 0;
            setNewRound(1);
        } else if (s.p2TimeBarCurrentScale <= 0) {
            s.p2TimeBarCurrentScale = 0;
            setNewRound(2);
        } else {
            drainTimeBar(s.playersTurn);
        }
    } else {
        if (s.p1TimeBarCurrentScale <= 0) {
            s.p1TimeBarCurrentScale = 0;
            setNewRound(2);
        } else if (s.p2TimeBarCurrentScale <= 0) {
            s.p2TimeBarCurrentScale = 0;
            setNewRound(1);
        } else {
            drainTimeBar(!s.playersTurn);
        }
    }
}

void TurnCycle::drainTimeBar(bool isPlayer1) {
    MatchState& s = m_.state;
    float& amount = isPlayer1 ? s.p1TimeBarCurrentScale : s.p2TimeBarCurrentScale;
    const float shootTime = isPlayer1 ? s.p1ShootTime : s.p2ShootTime;
    // A bar of 1 lasts shootTime seconds: at 5 seconds, a frame of 0.02 s takes 0.004.
    amount -= Time::deltaTime() / shootTime;
    if (GameObject* bar = isPlayer1 ? m_.scene.p1TimeBar : m_.scene.p2TimeBar) {
        Vector3 scale = bar->transform().localScale();
        // The amount may dip below zero, which updateTimeBars takes as empty; the drawn bar is
        // held at 0 so that it does not flip over.
        bar->transform().setLocalScale({std::max(0.0f, amount), scale.y, scale.z});
    }
    fillTimeBar(isPlayer1 ? 2 : 1);
}

void TurnCycle::fillTimeBar(int n) {
    MatchState& s = m_.state;
    if (n == 1) {
        s.p1TimeBarCurrentScale = s.p1TimeBarInitScale;
        if (m_.scene.p1TimeBar) m_.scene.p1TimeBar->transform().setLocalScale({1, 1, 1});
        if (s.isOnline) s.p1ShootTime = s.p1ShootInitTime;
    } else {
        s.p2TimeBarCurrentScale = s.p2TimeBarInitScale;
        if (m_.scene.p2TimeBar) m_.scene.p2TimeBar->transform().setLocalScale({1, 1, 1});
        if (s.isOnline) s.p2ShootTime = s.p2ShootInitTime;
    }
}

Routine TurnCycle::managePostShoot(Side shootBy) {
    MatchState& s = m_.state;
    log::infof("Shoot by {}", sideName(shootBy));
    s.shootHappened = true;
    float t = 0;
    // The step time stays the upper bound; with quick turns the turn passes once the pitch rests.
    // Online the kicking device decides that, and the other opens the turn on its snapshot.
    const bool quick = quickTurnsApply(m_);
    const bool kickedHere = !s.isOnline || shootBy == Side::A;
    PitchRest rest;
    while (t < s.timeStepToAdvanceRound) {
        t += Time::deltaTime();
        if (s.goalHappened) co_return;  // the goal decides the next turn
        if (quick && (kickedHere ? rest.settled(m_, Time::deltaTime()) : bool(m_.online.pendingSnapshot))) {
            log::infof("The pitch rests {:.2f} s after the flick", t);
            break;
        }
        co_await nextFrame();
    }
    // Online the kicker's pitch is the truth at the end of its shot: it sends its positions,
    // and the other device puts them in place before the next turn opens.
    if (s.isOnline && !s.isPenaltyKick) {
        if (shootBy == Side::A) {
            if (MatchRoom* room = m_.services().room; room && room->isConnected()) {
                room->raiseEvent(shotSnapshot_evCode, captureShotSnapshot(m_));
                ++m_.online.snapshotsSent;
            }
        } else {
            float waited = 0;
            while (!m_.online.pendingSnapshot && waited < kSnapshotWait) {
                waited += Time::deltaTime();
                if (s.goalHappened) co_return;
                co_await nextFrame();
            }
            if (auto snap = std::move(m_.online.pendingSnapshot)) {
                m_.online.pendingSnapshot.reset();
                try {
                    const float drift = applyShotSnapshot(m_, *snap);
                    m_.online.lastSnapshotBallError = drift;
                    m_.online.maxSnapshotBallError = std::max(m_.online.maxSnapshotBallError, drift);
                    ++m_.online.snapshotsApplied;
                } catch (const std::exception& e) {
                    log::errorf("Dropped a shot snapshot: {}", e.what());
                    ++m_.online.snapshotsMissed;
                }
            } else {
                ++m_.online.snapshotsMissed;
            }
        }
    }
    s.round = shootBy == Side::A ? 2 : 1;
    if (s.isPenaltyKick) {
        if (m_.penalties) {
            m_.penalties->updateResultArray(shootBy, false);
            m_.penalties->setDestinationForPenaltyMode();
        }
        resetPenaltyKickers();
        setBallTrailVisible(false);
        stopBallAt(s.penaltyKickBallPosition);
    }
    co_await wait(0.5f);
    roundTurnManager();
}

void TurnCycle::resetPenaltyKickers() {
    MatchState& s = m_.state;
    auto* playerAI = m_.scene.playerAI ? m_.scene.playerAI->GetComponent<PlayerAI>() : nullptr;
    // The move runs as a routine on the AI's own component, so managePostShoot goes on without
    // waiting for it.
    if (playerAI) playerAI->StartRoutine(playerAI->goToPosition(m_.teams.playerTeam, s.playerDestination, 1));
    auto* opponentAI = m_.scene.opponentAI ? m_.scene.opponentAI->GetComponent<OpponentAI>() : nullptr;
    if (s.gameMode != GameMode::TwoPlayers && opponentAI && opponentAI->isActiveAndEnabled())
        opponentAI->StartRoutine(opponentAI->goToPosition(m_.teams.myTeam, s.AIDestination, 1));
}

void TurnCycle::setBallTrailVisible(bool visible) {
    if (!m_.scene.ball) return;
    if (auto* trail = m_.scene.ball->GetComponent<BallTrail>()) trail->setEmitting(visible);
}

void TurnCycle::stopBallAt(const Vector3& position) {
    GameObject* ball = m_.scene.ball;
    if (!ball) return;
    if (auto* body = ball->GetComponent<Rigidbody>()) {
        // With its old speed the ball would roll off the spot.
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    ball->transform().setPosition(position);
}

Routine TurnCycle::EnableCrazyMoveForAI(float delay) {
    co_await wait(delay);
    m_.state.canPerformCrazyMove = true;
}

void TurnCycle::setRoundChanged() {
    MatchRoom* room = m_.services().room;
    if (!room || !room->isConnected()) return;
    room->raiseEvent(turnChange_evCode, nlohmann::json::array({m_.state.myShootTurn}));
}

void TurnCycle::sendPostShootEvent(Side shootBy) {
    MatchRoom* room = m_.services().room;
    if (!room || !room->isConnected()) return;
    // The side is already the receiver's view: after its own kick a device passes Side::B.
    room->raiseEvent(postShoot_evCode, nlohmann::json::array({wireName(shootBy)}));
}

void TurnCycle::onTurnChangeMessage(bool senderHasTurn) {
    MatchState& s = m_.state;
    // A shot playing out or a goal sequence opens the next turn itself, from the kicker's pitch.
    if (s.shootHappened || s.goalHappened || s.gameIsFinished) return;
    // Each fix goes through roundTurnManager, which sends this device's turn message in reply when
    // online; None sends nothing.
    switch (reconcileTurn(s.isServer, s.myShootTurn, senderHasTurn)) {
    case TurnFix::GiveWay: setNewRound(1); break;
    case TurnFix::Take: setNewRound(2); break;
    case TurnFix::None: break;
    }
}

namespace {
nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
// Throws on a short array or a wrong type; applyShotSnapshot relies on this to reject bad data.
Vector3 readVec(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }
Vector3 velocityOf(GameObject& go) {
    auto* body = go.GetComponent<Rigidbody>();
    return body ? body->velocity() : Vector3{};
}
void place(GameObject& go, const Vector3& position, const Vector3& velocity) {
    if (auto* body = go.GetComponent<Rigidbody>()) {
        body->setVelocity(velocity);
        body->setAngularVelocity({});
        body->MovePosition(position);
    }
    go.transform().setPosition(position);
}
}  // namespace

// Entries are read by position: ball position, ball velocity, then the units as name, position and
// velocity. Change applyShotSnapshot along with it.
nlohmann::json TurnCycle::captureShotSnapshot(const MatchContext& match) {
    nlohmann::json units = nlohmann::json::array();
    for (const auto* team : {&match.teams.playerTeam, &match.teams.player2Team})
        for (GameObject* u : *team)
            if (u && !u->isDestroyed())
                units.push_back(nlohmann::json::array({u->name(), vec(u->transform().position()), vec(velocityOf(*u))}));
    nlohmann::json out = nlohmann::json::array();
    if (GameObject* ball = match.scene.ball) {
        out.push_back(vec(ball->transform().position()));
        out.push_back(vec(velocityOf(*ball)));
    } else {
        // Zero vectors hold the places, so the units stay at index 2.
        out.push_back(vec({}));
        out.push_back(vec({}));
    }
    out.push_back(std::move(units));
    return out;
}

float TurnCycle::applyShotSnapshot(MatchContext& match, const nlohmann::json& snapshot) {
    // Read everything first, so a malformed snapshot moves nothing.
    const Vector3 ballAt = readVec(snapshot.at(0)), ballVelocity = readVec(snapshot.at(1));
    struct Placed {
        GameObject* unit;
        Vector3 at, velocity;
    };
    std::vector<Placed> placed;
    for (const auto& u : snapshot.at(2)) {
        // Null for a name this scene lacks; its vectors are still read, so bad ones reject the
        // snapshot.
        GameObject* unit = GameObject::Find(mirroredUnitName(u.at(0).get<std::string>()));
        placed.push_back({unit, readVec(u.at(1)), readVec(u.at(2))});
    }
    float drift = 0;
    if (GameObject* ball = match.scene.ball) {
        // Taken before the ball is moved: from (1, 0, 0) to (1.3, 0.4, 0) is 0.5. Without a ball
        // the result stays 0.
        drift = Vector3::Distance(ball->transform().position(), ballAt);
        place(*ball, ballAt, ballVelocity);
    }
    for (const Placed& p : placed)
        if (p.unit) place(*p.unit, p.at, p.velocity);
    return drift;
}
