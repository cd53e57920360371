/*
 * Watches a unit after each frame's updates and, once it lies still inside a goal, starts a
 * coroutine that tries spots on the pitch one probe at a time. The first probe that reports no
 * contact gives the target, and a second coroutine glides the unit there. The unit's collider is
 * the state they share: it goes off when the search starts and comes back on when the glide ends,
 * and PreventStuckInsideGates starts no new search while it is off.
 */
#include "match/goal_rescue.h"

#include <fmt/format.h>

#include "match/collision_checker.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {
constexpr float kTableZ = -0.5f;
}

bool GoalRescue::restsInsideGoal(const Rigidbody& body, const Vector3& position) {
    return body.velocity().magnitude() <= 0.05f && (position.x < -14.92f || position.x > 14.7f);
}

Vector3 GoalRescue::candidate(int row, int column, float lineX, float unitX) {
    const float side = unitX >= 0 ? -1.0f : 1.0f;
    return {(0.5f * static_cast<float>(column) - lineX) * side, 0.5f * static_cast<float>(row) - 1, kTableZ};
}

void GoalRescue::Start() {
    body_ = gameObject().GetComponent<Rigidbody>();
    collider_ = gameObject().GetComponent<Collider>();
}

void GoalRescue::LateUpdate() { PreventStuckInsideGates(); }

void GoalRescue::PreventStuckInsideGates() {
    if (!body_) return;
    if (!restsInsideGoal(*body_, transform().position())) {
        isInsideTheGate = false;
        return;
    }
    isInsideTheGate = true;
    // The search turns the collider off, so it runs once at a time.
    if (collider_ && collider_->enabled() && collisionChecker) StartRoutine(FindCollisionFreePosition());
}

Routine GoalRescue::FindCollisionFreePosition() {
    if (collider_) collider_->setEnabled(false);
    const float unitX = transform().position().x;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            const Vector3 at = candidate(i, j, lineX, unitX);
            GameObject& made = Instantiate(collisionChecker, at, {90, 0, 0});
            made.setName(fmt::format("CC-{}-{}", i, j));
            // Held as a reference that can be asked again, since the probe may be destroyed during
            // the wait; its spot is then skipped.
            GameObject::Ref ref = made.ref();
            // The probe needs this time to meet its neighbours before isInCollision is read. A
            // search through all 200 spots therefore waits at least 10 seconds.
            co_await wait(kProbeSeconds);
            GameObject* p = ref.get();
            if (!p) continue;
            auto* checker = p->GetComponent<CollisionChecker>();
            const bool free = checker && !checker->isInCollision;
            if (free) p->SetActive(false);
            GameObject::Destroy(p);
            if (free) {
                collisioFreePosition = at;
                StartRoutine(MoveUnitToFreePosition(at));
                co_return;
            }
        }
    }
}

Routine GoalRescue::MoveUnitToFreePosition(Vector3 target) {
    if (body_) {
        body_->setVelocity({});
        body_->setAngularVelocity({});
        // Kinematic for the glide, so that forces and contacts do not push the unit off the path
        // written below.
        body_->setKinematic(true);
    }
    if (collider_) collider_->setEnabled(false);
    const Vector3 start = transform().position();
    float t = 0;
    while (true) {
        t += Time::deltaTime() / kGlideSeconds;
        const float s = SmoothStep01(t);
        transform().setPosition({start.x + (target.x - start.x) * s, start.y + (target.y - start.y) * s, kTableZ});
        // Tested after the position is written, so the step that reaches t = 1 is still applied.
        if (t >= 1) break;
        co_await nextFrame();
    }
    if (body_) {
        body_->setKinematic(false);
        body_->setVelocity({});
    }
    if (collider_) collider_->setEnabled(true);
}
