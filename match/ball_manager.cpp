#include "match/ball_manager.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/online_messages.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// at() throws on a missing element and get() on text or null, so a malformed vector raises an
// exception instead of yielding a partial value.
Vector3 readVec(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

bool isUnitTag(const GameObject& go) {
    return go.CompareTag("Player") || go.CompareTag("Player_2") || go.CompareTag("Opponent");
}

}  // namespace

void BallManager::Awake() { match_ = &MatchContext::require(); }

bool BallManager::connectedToRoom() const {
    MatchRoom* room = match_->services().room;
    return room && room->isConnected();
}

void BallManager::Start() {
    body_ = gameObject().GetComponent<Rigidbody>();
    audio_ = gameObject().GetComponent<AudioSource>();
    if (GameObject* gc = GameObject::FindWithTag("GameController")) gameController_ = gc->ref();
    if (GameObject* g = GameObject::FindWithTag("playerGoalTrigger")) playerGate_ = g->ref();
    if (GameObject* g = GameObject::FindWithTag("opponentGoalTrigger")) opponentGate_ = g->ref();
}

GlobalGameManager* BallManager::controller() const {
    GameObject* gc = gameController_.get();
    return gc ? gc->GetComponent<GlobalGameManager>() : nullptr;
}

// The guest's own units stand at positive x, so the world-fixed goals swap meaning there.
bool BallManager::onlineGuest() const { return controller() && match_->state.guest(); }

GameObject* BallManager::attackedGoalOfSideA() const {
    return onlineGuest() ? playerGate_.get() : opponentGate_.get();
}

GameObject* BallManager::attackedGoalOfSideB() const {
    return onlineGuest() ? opponentGate_.get() : playerGate_.get();
}

void BallManager::OnTriggerEnter(Collider& other) {
    const GameObject& go = other.gameObject();
    const bool intoOpponentGoal = go.CompareTag("opponentGoalTrigger");
    if (!intoOpponentGoal && !go.CompareTag("playerGoalTrigger")) return;
    // The inequality flips the result for the guest: the opponent trigger scores for side A
    // normally, but for side B when onlineGuest() is true.
    const Side scorer = intoOpponentGoal != onlineGuest() ? Side::A : Side::B;
    GlobalGameManager* gm = controller();
    if (!gm) return;
    MatchState& s = match_->state;
    if (s.isOnline) {
        // Only the device on turn decides a goal, and tells the other: two pitches that drifted
        // apart between corrections must not count two different scores.
        if (!s.myShootTurn || s.goalHappened || s.gameIsFinished) return;
        gm->StartRoutine(gm->managePostGoal(scorer));
        if (MatchRoom* room = match_->services().room; room && room->isConnected()) {
            room->raiseEvent(TurnCycle::goal_evCode,
                             nlohmann::json::array({scorer == Side::A ? unit_tags::kPlayer : unit_tags::kPlayer2}));
            ++match_->online.goalsSent;
        }
        return;
    }
    gm->StartRoutine(gm->managePostGoal(scorer));
}

void BallManager::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->CompareTag("gatePost")) {
        playSfx(ballHitPost);
    } else if (isUnitTag(*other) && !frFlag) {
        // frFlag stays set while the spin runs, so further unit contacts do not stack a second
        // routine on top of it.
        StartRoutine(fakeRotation());
    }
}

void BallManager::Update() {
    manageBallFriction();
    const Vector3 p = transform().position();
    if (GameObject* g = playerGate_.get()) distanceToPlayerGate = Vector3::Distance(p, g->transform().position());
    if (GameObject* g = opponentGate_.get()) distanceToOpponentGate = Vector3::Distance(p, g->transform().position());
    checkForShootToGoal();
}

void BallManager::manageBallFriction() {
    if (!body_) return;
    ballSpeed = body_->velocity().magnitude();
    const float drag = ballSpeed < kSlowSpeed ? kSlowDrag : kRollingDrag;
    // Drag depends on speed, with one value below kSlowSpeed and another from there up, and is
    // written just when the ball crosses between them.
    if (body_->drag() != drag) body_->setDrag(drag);
}

void BallManager::checkForShootToGoal() {
    MatchState& s = match_->state;
    const bool online = controller() && s.isOnline;
    // Offline every match counts them; online only while the room is there.
    if (!canCheck || s.goalHappened || s.gameIsFinished || (online && !connectedToRoom())) return;
    const Vector3 p = transform().position();
    auto near = [&](GameObject* goal) {
        return goal && Vector3::Distance(p, goal->transform().position()) < threshold;
    };
    // Only a flick counted as a shot counts, once: a pass, or a ball left lying near the goal,
    // is no shot on goal, so there are never more shots on goal than shots.
    if (s.playersTurn && s.shotOnGoalPendingA && near(attackedGoalOfSideA())) {
        s.shotOnGoalPendingA = false;
        ++s.playerShootToGate;
        if (online) updateRoomProp();
    } else if (s.opponentsTurn && s.shotOnGoalPendingB && near(attackedGoalOfSideB()) && !online) {
        // Online the other device counts its own attacks.
        s.shotOnGoalPendingB = false;
        ++s.opponentShootToGate;
    }
}

void BallManager::LateUpdate() {
    const Vector3 p = transform().position();
    if (p.z != kTableZ) transform().setPosition({p.x, p.y, kTableZ});
    moveTheBallAwayFromBorders();
}

void BallManager::moveTheBallAwayFromBorders() {
    if (!body_) return;
    const Vector3 p = transform().position();
    // The sideways push is skipped for y from -4.7 to 2.7 so the ball can pass into the goal. At x
    // = 15 a ball at y = 0 is left alone, while one at y = 3 is pushed back.
    const bool besideMouth = p.y > 2.7f || p.y < -4.7f;
    Vector3 push;
    if (p.y < -9.35f) push.y += 1;
    if (p.y > 7.3f) push.y -= 1;
    if (p.x > 14.45f && besideMouth) push.x -= 1;
    if (p.x < -14.45f && besideMouth) push.x += 1;
    if (push.x != 0 || push.y != 0) body_->AddForce(push, ForceMode::Force);
}

void BallManager::FixedUpdate() {
    if (!body_) return;
    const Vector3 v = body_->velocity();
    // floor drops the fraction, so with a whole-number limit the cap acts only from one full unit
    // above it, then cuts the speed back to the limit itself and keeps the direction.
    if (std::floor(v.magnitude()) > kSpeedLimit) body_->setVelocity(v.normalized() * kSpeedLimit);

    const Vector3 p = transform().position();
    if (p.x < xmin || p.x > xmax || p.y < ymin || p.y > ymax) {
        timeOutsideBoundary += Time::fixedDeltaTime();
        // Fifty steps of 0.02 s add up to a hair under 1 in floats.
        if (timeOutsideBoundary + 1e-4f >= timeLimit) {
            log::info("Ball is outside the boundary. Resetting position.");
            // Both velocities are cleared so the ball comes to rest at the starting position
            // instead of carrying on with its old motion.
            body_->setVelocity({});
            body_->setAngularVelocity({});
            body_->MovePosition(ballStartingPosition);
            timeOutsideBoundary = 0;
        }
    } else {
        // A single step back inside clears the count, so only an unbroken stay outside leads to a
        // reset.
        timeOutsideBoundary = 0;
    }
    sendBallVelocity();
}

Routine BallManager::fakeRotation() {
    frFlag = true;
    float t = 0;
    while (t < 1 && !match_->state.goalHappened) {
        // t grows by 0.4 per second, so the spin fades linearly over about 2.5 seconds; at t = 0.5
        // it turns at half of rotationSpeed. A goal ends it early.
        t += Time::deltaTime() * 0.4f;
        const float r = static_cast<float>(rotationSpeed) * (1 - t);
        transform().Rotate({r / 3, r, r / 3});
        co_await nextFrame();
    }
    frFlag = false;
}

void BallManager::playSfx(const std::shared_ptr<AudioClip>& clip) {
    // A sound still playing is not cut off; the new request is dropped.
    if (!audio_ || !clip || audio_->isPlaying()) return;
    audio_->clip = clip;
    audio_->Play();
}

void BallManager::sendBallVelocity() {
    const MatchState& s = match_->state;
    MatchRoom* room = match_->services().room;
    if (!controller() || !s.isOnline || !s.myShootTurn || !room || s.goalHappened || !body_) return;
    const Vector3 v = body_->velocity();
    // A ball almost at rest in x and y sends nothing, which spares the room a message on every
    // physics step.
    if (std::fabs(v.x) <= 0.05f && std::fabs(v.y) <= 0.05f) return;
    // The order is a contract with onBallStateMessage, which reads velocity, position and round
    // trip by index.
    room->raiseEvent(fixBallCode, nlohmann::json::array({vec(v), vec(transform().position()), room->roundTripTime()}));
}

void BallManager::updateRoomProp() {
    MatchRoom* room = match_->services().room;
    if (!room || !controller()) return;
    // The key follows the device's role, so the server's count and the client's land in separate
    // properties, though both come from playerShootToGate.
    room->setRoomProperty(match_->state.isServer ? "serverShootToGate" : "clientShootToGate",
                          match_->state.playerShootToGate);
}

bool BallManager::onBallStateMessage(const nlohmann::json& payload, int ownRoundTripMs) {
    // Every message is read, applied or not, so one of the wrong shape is refused whole and
    // does not count.
    const Vector3 v = readVec(payload.at(0));
    const Vector3 p = readVec(payload.at(1));
    const float lead = correctionLead(ownRoundTripMs, payload.at(2).get<int>());
    const bool onTurn = controller() && match_->state.myShootTurn;
    bool applied = false;
    // Off turn, the counter runs from 0 to 10 and wraps, so one message in eleven is applied. On
    // turn it stands still and the local ball is left alone.
    if (fixedCounter == 1 && !onTurn && body_) {
        body_->setVelocity(v);
        // Moves the target ahead by the distance covered during the lead: a velocity of 10 along x
        // and a lead of 0.05 place the ball 0.5 further on.
        body_->MovePosition(p + v * lead);
        applied = true;
    }
    if (!onTurn && ++fixedCounter > 10) fixedCounter = 0;
    return applied;
}
