#pragma once
// Lifts a unit that came to rest inside a goal back onto the pitch: it tests spots from its own
// goal line towards the centre with fresh probes and glides to the first free one.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pf {
class Collider;
class Rigidbody;
}  // namespace pf

class GoalRescue : public pf::Component {
public:
    // Distance of the first column from the centre line, in world units: 14.5 for human
    // units, 14.56 for the CPU's.
    float lineX = 14.5f;
    pf::Prefab collisionChecker;  // the probe template
    pf::Vector3 collisioFreePosition;
    bool isInsideTheGate = false;

    static constexpr int kRows = 10, kColumns = 20;
    static constexpr float kProbeSeconds = 0.05f;  // a probe's wait for its contacts
    static constexpr float kGlideSeconds = 1;

    // Resting (speed <= 0.05) inside a goal.
    static bool restsInsideGoal(const pf::Rigidbody& body, const pf::Vector3& position);
    // Spot (row i, column j) of the search: from the goal line of the unit's own half towards
    // the centre in 0.5 steps, rows from y = -1 to 3.5.
    static pf::Vector3 candidate(int row, int column, float lineX, float unitX);

    void PreventStuckInsideGates();
    // Leaves the unit's collider off when no spot is free (a formation move turns it back on).
    pf::Routine FindCollisionFreePosition();
    pf::Routine MoveUnitToFreePosition(pf::Vector3 target);

    void Start() override;
    void LateUpdate() override;

private:
    pf::Rigidbody* body_ = nullptr;
    pf::Collider* collider_ = nullptr;
};
