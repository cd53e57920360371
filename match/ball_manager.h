#pragma once
// The ball: goals through the goal triggers, shots on goal, damping by speed, staying on the
// table and inside the pitch, the speed limit, the post-hit sound and the spin effect.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pf {
class AudioClip;
class AudioSource;
class Rigidbody;
}  // namespace pf

class GlobalGameManager;
class MatchContext;

class BallManager : public pf::Component {
public:
    uint8_t fixBallCode = 4;
    float threshold = 8;
    float ballSpeed = 0;
    int rotationSpeed = 15;
    pf::Vector3 ballStartingPosition{0, -0.81f, -0.7f};
    // The pitch rectangle; set by the pitch builder.
    float xmin = -16.5f, xmax = 16.5f, ymin = -10, ymax = 8;
    float timeOutsideBoundary = 0;
    float timeLimit = 1;
    bool canCheck = true;  // shot-on-goal detection armed
    float distanceToPlayerGate = 0, distanceToOpponentGate = 0;
    bool frFlag = false;
    int fixedCounter = 0;
    std::shared_ptr<pf::AudioClip> ballHitPost;

    static constexpr float kSlowSpeed = 0.5f;
    static constexpr float kSlowDrag = 2, kRollingDrag = 0.9f;
    static constexpr float kSpeedLimit = 60;
    static constexpr float kTableZ = -0.5f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnTriggerEnter(pf::Collider& other) override;
    void OnCollisionEnter(const pf::Collision& collision) override;

    // Counts a shot on goal for the side whose shot (MatchState::shotOnGoalPending*) nears the
    // goal it attacks, once per shot.
    void checkForShootToGoal();
    void manageBallFriction();
    void moveTheBallAwayFromBorders();
    pf::Routine fakeRotation();
    void playSfx(const std::shared_ptr<pf::AudioClip>& clip);

    // Online: the ball state stream of the device on turn, and the shot-on-goal count.
    void sendBallVelocity();
    void updateRoomProp();
    // A received ball state message: [velocity, position, sender's round trip in ms].
    // True when this message was the one in eleven applied.
    bool onBallStateMessage(const nlohmann::json& payload, int ownRoundTripMs);

private:
    GlobalGameManager* controller() const;
    bool onlineGuest() const;
    pf::GameObject* attackedGoalOfSideA() const;
    pf::GameObject* attackedGoalOfSideB() const;

    bool connectedToRoom() const;

    MatchContext* match_ = nullptr;  // the scene's; outlives the ball
    pf::Rigidbody* body_ = nullptr;
    pf::AudioSource* audio_ = nullptr;
    pf::GameObject::Ref gameController_;
    pf::GameObject::Ref playerGate_, opponentGate_;
};
