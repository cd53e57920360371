#pragma once
// Flick control of a human unit: press on the unit, pull away, let go. Also lifts a unit that
// came to rest inside a goal back onto the pitch.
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

// The goal rescue shared by human and CPU units.
struct GoalRescue {
    // Resting (speed <= 0.05) inside a goal.
    static bool restsInsideGoal(const pf::Rigidbody& body, const pf::Vector3& position);
    // Spot (row i, column j) of the search: from the goal line of the unit's own half towards the
    // centre in 0.5 steps, rows from y = -1 to 3.5. `lineX` is the column origin (14.5 or 14.56).
    static pf::Vector3 candidate(int row, int column, float lineX, float unitX);
    // Tests the 200 spots with fresh probes, 0.05 s each; `found` is set when one is free.
    // Leaves the unit's collider off either way.
    static pf::Routine search(pf::Component& unit, pf::Prefab probe, float lineX, pf::Vector3& spot, bool& found);
    // One-second smoothstep glide to the spot as a kinematic body, collider off.
    static pf::Routine glide(pf::Component& unit, pf::Vector3 target);
};

// Objects by tag, inactive ones included (the aim helpers are hidden between drags).
pf::GameObject* findTaggedObject(std::string_view tag);

class playerController : public pf::Component {
public:
    int unitIndex = 0;
    pf::GameObject* selectionCircle = nullptr;
    pf::Prefab collisionChecker;
    pf::Vector3 collisioFreePosition;
    bool isInsideTheGate = false;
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
    static inline bool canShoot = true;
    float shootTime = 0;
    bool is_online = false;
    uint8_t unit_pos_code = 5;
    int fixedCounter = 0;

    static constexpr float kMinPull = 0.75f;
    static constexpr float kPowerPerUnit = 9;
    static constexpr float kKickFactor = -3.5f;
    static constexpr float kCutFrom = 40, kCut = 0.85f;
    static constexpr float kShotPower = 24;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    void manageArrowTransform();
    void PreventStuckInsideGates();
    pf::Routine FindCollisionFreePosition();
    pf::Routine MoveUnitToFreePosition(pf::Vector3 target);

    // Online.
    void sendUnitVelocity();
    void raiseShowArrowEvent();
    void raiseHideArrowEvent();
    void updateOnlineSummary();
    // A received unit state message: [velocity, position, unit name, sender's round trip in ms].
    void onUnitStateMessage(const nlohmann::json& payload, int ownRoundTripMs);

private:
    GlobalGameManager* controller() const;
    bool mayPlayNow() const;
    void hideAim();

    pf::Rigidbody* body_ = nullptr;
    pf::Collider* collider_ = nullptr;
};
