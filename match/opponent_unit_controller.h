#pragma once
// Per-unit companion of the CPU's units: selection ring, ball-hit sound and the goal rescue.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace pf {
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace pf

class OpponentUnitController : public pf::Component {
public:
    int unitIndex = 0;
    bool canShowSelectionCircle = true;
    pf::GameObject* selectionCircle = nullptr;
    std::shared_ptr<pf::AudioClip> unitsBallHit;
    bool isInsideTheGate = false;
    pf::Vector3 collisioFreePosition;
    pf::Prefab collisionChecker;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const pf::Collision& collision) override;

    void PreventStuckInsideGates();
    pf::Routine FindCollisionFreePosition();
    pf::Routine MoveUnitToFreePosition(pf::Vector3 target);

private:
    pf::Rigidbody* body_ = nullptr;
    pf::Collider* collider_ = nullptr;
    pf::AudioSource* audio_ = nullptr;
};
