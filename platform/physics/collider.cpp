/*
 * Connects a collider component to the physics world: enabling and disabling are reported to it,
 * and so are property changes while `impl_->host` is set. Without a host, setters only store their
 * value.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/physics/detail/physics_world.h"

namespace pf {

Collider::Collider() : impl_(new ColliderImpl(*this)) {}

Collider::~Collider() {
    // Any derived part is already destroyed by now, hence no notification; the world must let go
    // of `impl_` before it is deleted.
    if (impl_->host)
        if (auto* w = PhysicsWorld::existing()) w->colliderDisabled(*impl_, /*notify*/ false);
    delete impl_;
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setFriction(float f) {
    // Negative friction becomes 0, with no upper limit; bounciness below is held to 0..1, so 1.4
    // becomes 1.
    friction_ = std::max(f, 0.0f);
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    shapeChanged();
}

void Collider::setCenter(const Vector3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (impl_ && impl_->host) PhysicsWorld::get().colliderChanged(*impl_);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (impl_->host) return impl_->host->rigidbody;
    return PhysicsWorld::nearestRigidbody(*this);
}

bool Collider::containsPoint(Vector2 worldPoint) const {
    if (!impl_->host) return false;
    // Brings the world up to date with moved transforms first, otherwise the test could use old
    // positions.
    PhysicsWorld::get().syncTransforms();
    for (b2Fixture* f : impl_->fixtures)
        if (f->TestPoint({worldPoint.x, worldPoint.y})) return true;
    return false;
}

void Collider::OnEnable() { PhysicsWorld::get().colliderEnabled(*impl_); }

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::existing()) w->colliderDisabled(*impl_, /*notify*/ true);
}

void Collider::OnDestroy() {
    if (auto* w = PhysicsWorld::existing()) w->colliderDisabled(*impl_, /*notify*/ true);
}

}  // namespace pf
