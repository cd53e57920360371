#pragma once
// Colliders live in the x-y plane (z stays on the transform). An object with a collider and no
// Rigidbody is a static body; with one, the collider is a fixture of that body.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {

class Rigidbody;
struct ColliderImpl;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Trigger volumes report enter/stay/exit and never push bodies.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    float friction() const { return friction_; }
    void setFriction(float f);
    // Restitution, 0 (dead) .. 1 (fully elastic).
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // Offset from the object's position, in local units (scaled with the object).
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);

    Rigidbody* attachedRigidbody() const;
    bool containsPoint(Vector2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ColliderImpl* impl() const { return impl_; }

protected:
    // Rebuild the shape after a size change.
    void shapeChanged();

private:
    friend struct ColliderImpl;
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    Vector3 center_;
    ColliderImpl* impl_ = nullptr;
};

class CircleCollider : public Collider {
public:
    // Radius in local units; the world radius is scaled by the larger of the x and y scales.
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; shapeChanged(); }
private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    // Size in local units; x and y are used (scaled by the object's scale), z is kept for reports.
    Vector3 size() const { return size_; }
    void setSize(const Vector3& s) { size_ = s; shapeChanged(); }
private:
    Vector3 size_ = Vector3::one();
};

class EdgeCollider : public Collider {
public:
    // A chain of segments through these local points.
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> p) { points_ = std::move(p); shapeChanged(); }
private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

struct ContactPoint {
    Vector3 point;
    // Points from the other collider towards the receiving one.
    Vector3 normal;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, when dynamic or kinematic
    // The receiver's velocity minus the other's, taken before the step resolved the impact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace pf
