#pragma once
// Queries against the physics world, and the world itself (a frame-loop system on Box2D).
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace pf {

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

}  // namespace pf
