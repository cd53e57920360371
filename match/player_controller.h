#pragma once
// Flick control of a human unit: press on the unit, pull away, let go. Whether the side may
// kick is the match's (MatchState::canShoot, one kick per turn for all of a side's units).
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pf {
class Collider;
class Rigidbody;
}  // namespace pf

class GlobalGameManager;
class MatchContext;

// Objects by tag, inactive ones included (the aim helpers are hidden between drags).
pf::GameObject* findTaggedObject(std::string_view tag);

class playerController : public pf::Component {
public:
    int unitIndex = 0;
    pf::GameObject* selectionCircle = nullptr;
    pf::GameObject* helperBegin = nullptr;
    pf::GameObject* helperEnd = nullptr;
    pf::GameObject* arrowPlane = nullptr;
    pf::GameObject* shootCircle = nullptr;
    pf::GameObject* aimPivot = nullptr;
    pf::GameObject* aimArrow = nullptr;
    pf::GameObject* aimArrowBody = nullptr;
    pf::GameObject* gameController = nullptr;
    float currentDistance = 0;
    float safeDistance = 0;
    float pwr = 0.1f;
    pf::Vector3 shootDirectionVector;
    float shootTime = 0;
    bool is_online = false;
    uint8_t unit_pos_code = 5;
    int fixedCounter = 0;

    static constexpr float kMinPull = 0.75f;
    static constexpr float kPowerPerUnit = 9;
    static constexpr float kKickFactor = -3.5f;
    static constexpr float kCutFrom = 40, kCut = 0.85f;
    static constexpr float kShotPower = 24;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    void manageArrowTransform();

    // Online.
    void sendUnitVelocity();
    void raiseShowArrowEvent();
    void raiseHideArrowEvent();
    void updateOnlineSummary();
    // A received unit state message: [velocity, position, unit name, sender's round trip in ms].
    // True when this message was the one in eleven applied.
    bool onUnitStateMessage(const nlohmann::json& payload, int ownRoundTripMs);

private:
    GlobalGameManager* controller() const;
    bool mayPlayNow() const;
    bool mayAimNow() const;
    void hideAim();
    // The turn ended under a held aim: it goes, and this press kicks nothing.
    void cancelAim();

    MatchContext* match_ = nullptr;  // the scene's; outlives this unit
    pf::Rigidbody* body_ = nullptr;
    bool aiming_ = false;        // this press shows an aim
    bool aimCancelled_ = false;  // the turn ended under this press
};
