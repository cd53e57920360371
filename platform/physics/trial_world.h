#pragma once
// A copy of the physics world's solid bodies that can be stepped on its own, on any thread: for
// trying moves out before making one. Triggers are left out, and nothing done to the copy
// reaches the scene.
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace pf {

class GameObject;

// The bodies as they stand at one instant. Cheap to copy; safe to hand to another thread.
class PhysicsSnapshot {
public:
    // Main thread: every body of the live world with its shapes, pose, velocities and material.
    static PhysicsSnapshot capture();
    bool empty() const { return !data_; }

private:
    friend class TrialWorld;
    struct Data;
    std::shared_ptr<const Data> data_;
};

class TrialWorld {
public:
    explicit TrialWorld(const PhysicsSnapshot& snapshot);
    ~TrialWorld();
    TrialWorld(const TrialWorld&) = delete;
    TrialWorld& operator=(const TrialWorld&) = delete;

    // The body that stood for `owner` in the snapshot, or -1. `owner` is only compared, never
    // read, so it may be gone by the time this runs.
    int bodyOf(const GameObject* owner) const;
    // An instant push at the body's centre, in mass x units per second.
    void applyImpulse(int body, Vector2 impulse);
    // Linear damping per second, as Rigidbody::setDrag.
    void setDrag(int body, float drag);
    // One step of `dt` seconds, solved as the live world solves its fixed steps.
    void step(float dt);

    Vector2 position(int body) const;
    Vector2 velocity(int body) const;
    float angularSpeed(int body) const;  // radians per second, unsigned

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
