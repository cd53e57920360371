#pragma once
// Queries against the physics world, and the world itself (a frame-loop system on Box2D).
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace pf {

class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class Physics {
public:
    // Every enabled collider containing the point.
    static std::vector<Collider*> OverlapPointAll(Vector2 point, bool includeTriggers = true);
    static std::vector<Collider*> OverlapCircleAll(Vector2 center, float radius, bool includeTriggers = true);
    // First collider hit by a ray in the plane.
    static bool Raycast(Vector2 origin, Vector2 direction, float maxDistance, RaycastHit& hit,
                        bool includeTriggers = false);
    static std::vector<RaycastHit> RaycastAll(Vector2 origin, Vector2 direction, float maxDistance,
                                              bool includeTriggers = false);
    // Runs one step outside the frame loop (tests); normally the engine steps every 0.02 s.
    static void Simulate(float dt);
};

// For the length of one drawing, moving bodies stand `progress` (0..1) of the way from their
// pose before the last physics step to the pose after it: steps come at 50 Hz and frames at
// the display's rate, and drawing the last step's pose as is makes motion judder. Bodies that
// code moved or turned since the step are drawn where they stand. On leaving the scope every
// transform gets back exactly what it held, so the simulation never sees the drawn poses.
// Draw only: nothing may move objects while a scope is open.
class PosesBetweenSteps {
public:
    explicit PosesBetweenSteps(float progress);
    ~PosesBetweenSteps();
    PosesBetweenSteps(const PosesBetweenSteps&) = delete;
    PosesBetweenSteps& operator=(const PosesBetweenSteps&) = delete;

    // What a transform held before the scope moved it.
    struct Saved {
        Transform* transform;
        Vector3 localPosition, localEuler;
        struct BodyRecord* body;
        bool wasSynced;  // the body had seen the transform's latest change
    };

private:
    std::vector<Saved> saved_;
};

}  // namespace pf
