/*
 * Stores local position, Euler angles and scale, and works out world values on demand by walking
 * up the parents. Nothing is cached, so a parent's move shows in its children at once, and each
 * world read costs a walk. World setters convert back to local values through the parent.
 * Rotations are combined as matrices and stored again as angles, and changes bump a stamp that
 * changeStamp() combines along the chain.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace pf {

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which would break the [0, 360)
    // range.
    if (r >= 359.9999f) r = 0.0f;
    return r;
}
}  // namespace

Rotation3 Rotation3::FromEuler(const Vector3& d) {
    float cx = std::cos(d.x * kDeg2Rad), sx = std::sin(d.x * kDeg2Rad);
    float cy = std::cos(d.y * kDeg2Rad), sy = std::sin(d.y * kDeg2Rad);
    float cz = std::cos(d.z * kDeg2Rad), sz = std::sin(d.z * kDeg2Rad);
    // R = Ry * Rx * Rz
    Rotation3 r;
    r.m[0][0] = cy * cz + sy * sx * sz;
    r.m[0][1] = -cy * sz + sy * sx * cz;
    r.m[0][2] = sy * cx;
    r.m[1][0] = cx * sz;
    r.m[1][1] = cx * cz;
    r.m[1][2] = -sx;
    r.m[2][0] = -sy * cz + cy * sx * sz;
    r.m[2][1] = sy * sz + cy * sx * cz;
    r.m[2][2] = cy * cx;
    return r;
}

Vector3 Rotation3::toEuler() const {
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float s = std::clamp(-m[1][2], -1.0f, 1.0f);
    float x = std::asin(s);
    float y, z;
    if (std::fabs(s) < 0.99999f) {
        // Both arguments carry the factor cos x, which atan2 cancels; the same holds for z.
        y = std::atan2(m[0][2], m[2][2]);
        z = std::atan2(m[1][0], m[1][1]);
    } else {
        // Within about a quarter degree of x = 90 or -90, y and z turn about the same axis and
        // can't be told apart. All of the turn goes to y: (90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[2][0], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Rotation3 Rotation3::operator*(const Rotation3& o) const {
    Rotation3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

Vector3 Rotation3::operator*(const Vector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// For a pure rotation this is also the inverse, which the world-to-local conversions rely on.
Rotation3 Rotation3::transposed() const {
    Rotation3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalEulerAngles(const Vector3& d) {
    localEuler_ = d;
    touch();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    touch();
}

Rotation3 Transform::worldRotation() const {
    Rotation3 local = Rotation3::FromEuler(localEuler_);
    // The right-hand factor applies first: the local turn, then the parent's.
    return parent_ ? parent_->worldRotation() * local : local;
}

Vector3 Transform::lossyScale() const {
    // Multiplies scales axis by axis and ignores rotations between levels, so skew from a rotated
    // child under an uneven scale isn't represented.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scales, then rotates, then moves. With an unrotated parent at x = 10 and scale 2, local x =
    // 1 lands at 12.
    Vector3 p = worldRotation() * Vector3::Scale(lossyScale(), local);
    return p + position();
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 d = worldRotation().transposed() * (world - position());
    Vector3 s = lossyScale();
    // An axis scaled to zero can't be inverted, so it yields 0 instead of infinity.
    auto safe = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void Transform::setPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    touch();
}

Vector3 Transform::eulerAngles() const {
    // A root returns its angles as they were set, so 370 stays 370; a child's are wrapped into [0,
    // 360).
    if (!parent_) return localEuler_;
    return worldRotation().toEuler();
}

void Transform::setEulerAngles(const Vector3& worldDegrees) {
    if (!parent_) {
        localEuler_ = worldDegrees;
    } else {
        // Removes the parent's rotation from the left, so that worldRotation() puts it back.
        Rotation3 local = parent_->worldRotation().transposed() * Rotation3::FromEuler(worldDegrees);
        localEuler_ = local.toEuler();
    }
    touch();
}

void Transform::Rotate(const Vector3& degrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would use the
    // parent's.
    localEuler_ = (Rotation3::FromEuler(localEuler_) * Rotation3::FromEuler(degrees)).toEuler();
    touch();
}

void Transform::detachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // Read before detaching, because position() depends on the current parent.
    Vector3 world = position();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) setPosition(world);
    touch();
    owner_.onParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_.name() == name) return c;
    return nullptr;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

uint32_t Transform::changeStamp() const {
    uint32_t s = stamp_;
    // The odd multiplier gives an ancestor's change a different weight from the transform's own.
    // The sum wraps, so compare stamps only for equality.
    for (const Transform* t = parent_; t; t = t->parent_) s += t->stamp_ * 2654435761u;
    return s;
}

}  // namespace pf
