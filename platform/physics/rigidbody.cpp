#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/physics/detail/physics_world.h"

namespace pf {

namespace {
b2Vec2 flat(const Vector3& v) { return {v.x, v.y}; }
}  // namespace

Rigidbody::Rigidbody() : impl_(new RigidbodyImpl) {}

Rigidbody::~Rigidbody() {
    // Must run before the delete, because the record lives inside impl_. With no existing world
    // the call is skipped.
    if (impl_->record.body)
        if (auto* w = PhysicsWorld::existing()) w->rigidbodyDisabled(*this, /*notify*/ false);
    delete impl_;
}

void Rigidbody::setMass(float m) {
    // Keeps the mass above zero: setMass(0) stores 0.0001.
    mass_ = std::max(m, 1e-4f);
    if (impl_->record.body) PhysicsWorld::get().updateMass(impl_->record);
}

void Rigidbody::setDrag(float d) {
    drag_ = std::max(d, 0.0f);
    if (impl_->record.body) PhysicsWorld::get().rigidbodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    if (impl_->record.body) PhysicsWorld::get().rigidbodySettingsChanged(*this);
}

void Rigidbody::setSlidingFriction(float deceleration) { slidingFriction_ = std::max(deceleration, 0.0f); }
void Rigidbody::setSpinFriction(float deceleration) { spinFriction_ = std::max(deceleration, 0.0f); }

void Rigidbody::setKinematic(bool k) {
    if (kinematic_ == k) return;
    kinematic_ = k;
    if (impl_->record.body) {
        PhysicsWorld::get().rigidbodySettingsChanged(*this);
    } else if (k) {
        // Without a body, turning kinematic drops the stored velocity and spin; turning it off
        // leaves them alone.
        impl_->velocity.SetZero();
        impl_->spin = 0;
    }
}

void Rigidbody::setContinuousCollision(bool c) {
    continuous_ = c;
    if (impl_->record.body) PhysicsWorld::get().rigidbodySettingsChanged(*this);
}

void Rigidbody::setFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (impl_->record.body) PhysicsWorld::get().rigidbodySettingsChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    b2Vec2 v = impl_->record.body ? impl_->record.body->GetLinearVelocity() : impl_->velocity;
    return {v.x, v.y, 0};
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (b2Body* b = impl_->record.body) {
        b->SetLinearVelocity(flat(v));
        // A zero velocity does not wake a sleeping body.
        if (v.x != 0 || v.y != 0) b->SetAwake(true);
    } else {
        impl_->velocity = flat(v);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    float w = impl_->record.body ? impl_->record.body->GetAngularVelocity() : impl_->spin;
    return {0, 0, w};
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (b2Body* b = impl_->record.body) {
        b->SetAngularVelocity(freezeRotation_ ? 0.0f : w.z);
        if (w.z != 0) b->SetAwake(true);
    } else {
        impl_->spin = w.z;
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    b2Body* b = impl_->record.body;
    if (!b) {
        // Queued with its mode; the last field is false for a force and true for a torque.
        impl_->pending.push_back({force, mode, false});
        return;
    }
    if (b->GetType() != b2_dynamicBody) return;  // kinematic bodies ignore pushes
    b2Vec2 f = flat(force);
    switch (mode) {
        case ForceMode::Force: b->ApplyForceToCenter(f, true); break;
        // Scaling by mass cancels the solver's division by it: mass 2 and acceleration 3 give
        // force 6.
        case ForceMode::Acceleration: b->ApplyForceToCenter(b->GetMass() * f, true); break;
        case ForceMode::Impulse: b->ApplyLinearImpulseToCenter(f, true); break;
        case ForceMode::VelocityChange: b->ApplyLinearImpulseToCenter(b->GetMass() * f, true); break;
    }
}

void Rigidbody::AddTorque(float torque, ForceMode mode) {
    b2Body* b = impl_->record.body;
    if (!b) {
        impl_->pending.push_back({{0, 0, torque}, mode, true});
        return;
    }
    if (b->GetType() != b2_dynamicBody || freezeRotation_) return;
    // Inertia about the centre of mass (Box2D reports it about the body origin).
    float inertia = b->GetInertia() - b->GetMass() * b->GetLocalCenter().LengthSquared();
    switch (mode) {
        case ForceMode::Force: b->ApplyTorque(torque, true); break;
        // Torques turn the body about its centre of mass, hence the shifted inertia. With mass 2,
        // centre 3 from the origin and reported inertia 20, it is 20 - 2 * 9 = 2.
        case ForceMode::Acceleration: b->ApplyTorque(inertia * torque, true); break;
        case ForceMode::Impulse: b->ApplyAngularImpulse(torque, true); break;
        case ForceMode::VelocityChange: b->ApplyAngularImpulse(inertia * torque, true); break;
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    transform().setPosition(position);
    if (b2Body* b = impl_->record.body) {
        b->SetTransform(flat(position), b->GetAngle());
        b->SetAwake(true);
        // Taken after setPosition, so the stamps match and position() reads the body again.
        impl_->record.stamp = transform().changeStamp();
    }
}

Vector3 Rigidbody::position() const {
    Vector3 p = transform().position();
    // A transform moved by code since the last sync is where the body is about to go.
    b2Body* b = impl_->record.body;
    // Equal stamps mean the transform has not changed since the last sync, so the body's x and y
    // are current; z exists only on the transform.
    if (b && impl_->record.stamp == transform().changeStamp()) return {b->GetPosition().x, b->GetPosition().y, p.z};
    return p;
}

void Rigidbody::OnEnable() { PhysicsWorld::get().rigidbodyEnabled(*this); }

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::existing()) w->rigidbodyDisabled(*this, /*notify*/ true);
}

void Rigidbody::OnDestroy() {
    // Set before the call, so the flag is already true when the world receives this object.
    impl_->destroyed = true;
    if (auto* w = PhysicsWorld::existing()) w->rigidbodyDisabled(*this, /*notify*/ true);
}

}  // namespace pf
