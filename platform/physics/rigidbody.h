#pragma once
// A moving body: dynamic (pushed by forces and contacts) or kinematic (moved by code only).
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {

struct RigidbodyImpl;

enum class ForceMode {
    Force,           // continuous, mass-dependent, applied over the next fixed step
    Acceleration,    // continuous, ignores mass
    Impulse,         // instant, mass-dependent
    VelocityChange,  // instant, ignores mass
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    // Linear damping per second (drag) and angular damping.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Friction of the body sliding on the table, as a steady deceleration in units/s^2 against
    // its motion: with it a body comes to a stop, where drag alone only ever slows it.
    float slidingFriction() const { return slidingFriction_; }
    void setSlidingFriction(float deceleration);
    // The same for its spin, in radians/s^2.
    float spinFriction() const { return spinFriction_; }
    void setSpinFriction(float deceleration);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool k);
    // Continuous collision for fast bodies, so they don't tunnel through thin walls.
    bool continuousCollision() const { return continuous_; }
    void setContinuousCollision(bool c);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool f);

    // World units per second in x and y (z is always 0).
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // Spin in radians per second about z, reported as (0, 0, w).
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    // Teleports the body (x, y; z goes to the transform).
    void MovePosition(const Vector3& position);
    Vector3 position() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RigidbodyImpl* impl() const { return impl_; }

private:
    friend struct RigidbodyImpl;
    friend class PhysicsWorld;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float slidingFriction_ = 0;
    float spinFriction_ = 0;
    bool kinematic_ = false;
    bool continuous_ = false;
    bool freezeRotation_ = false;
    RigidbodyImpl* impl_ = nullptr;
};

}  // namespace pf
