#pragma once
// Position, Euler rotation (degrees, applied z, then x, then y) and scale, with a parent chain.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace pf {

class GameObject;

// A 3x3 rotation matrix; columns are the rotated right, up and forward axes.
struct Rotation3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static Rotation3 FromEuler(const Vector3& degrees);
    Vector3 toEuler() const;  // each angle in [0, 360)
    Rotation3 operator*(const Rotation3& o) const;
    Vector3 operator*(const Vector3& v) const;
    Rotation3 transposed() const;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    Vector3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(const Vector3& degrees);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);

    Vector3 position() const;
    void setPosition(const Vector3& world);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& worldDegrees);
    Vector3 lossyScale() const;
    Rotation3 worldRotation() const;

    Vector3 right() const { return worldRotation() * Vector3::right(); }
    Vector3 up() const { return worldRotation() * Vector3::up(); }
    Vector3 forward() const { return worldRotation() * Vector3::forward(); }

    // Turns by the given Euler degrees about the object's own axes.
    void Rotate(const Vector3& degrees);
    void Translate(const Vector3& delta) { setPosition(position() + delta); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world position (rotation and scale stay local).
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;
    bool isChildOf(const Transform& other) const;

    // Bumped by every change of this transform or an ancestor's, so physics can see code moves.
    uint32_t changeStamp() const;

private:
    friend class GameObject;
    friend class Engine;
    void detachFromParent();
    void touch() { ++stamp_; }

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Vector3 localEuler_;
    Vector3 localScale_ = Vector3::one();
    uint32_t stamp_ = 0;
};

}  // namespace pf
