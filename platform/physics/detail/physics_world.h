#pragma once
// The Box2D world behind the physics components. Bodies move in x-y; z stays on the transform.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace pf {

struct ColliderImpl;

// One Box2D body and the object whose transform it follows.
struct BodyRecord {
    b2Body* body = nullptr;
    GameObject* owner = nullptr;
    Rigidbody* rigidbody = nullptr;  // null: the static body of a single collider
    std::vector<ColliderImpl*> colliders;
    uint32_t stamp = 0;  // transform change stamp at the last sync
    // The transform's pose before and after the last step, for drawing in between.
    bool posed = false;
    Vector3 posFrom, posTo;
    float angleFrom = 0, angleTo = 0;  // degrees about z
};

struct ColliderImpl {
    explicit ColliderImpl(Collider& c) : collider(c) {}
    Collider& collider;
    bool wanted = false;          // between OnEnable and OnDisable
    BodyRecord* host = nullptr;   // the body holding the fixtures; null when out of the world
    BodyRecord staticBody;        // used when no rigidbody carries the collider
    std::vector<b2Fixture*> fixtures;
    uint32_t stamp = 0;
    // What the fixtures were built from, to notice scale and offset changes.
    Vector3 scale;
    b2Vec2 relPosition{0, 0};
    float relAngle = 0;
};

struct RigidbodyImpl {
    BodyRecord record;
    // Values set before the body exists.
    b2Vec2 velocity{0, 0};
    float spin = 0;
    // Pushes asked for before the body had its shapes; applied at the next sync.
    struct Push {
        Vector3 amount;  // force, or (0, 0, torque)
        ForceMode mode;
        bool torque;
    };
    std::vector<Push> pending;
    bool destroyed = false;
};

class PhysicsWorld final : public EngineSystem, private b2ContactListener {
public:
    // Solver passes per step; a trial copy of the world solves with the same.
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // Takes `deceleration` x dt off the body's speed, stopping it rather than turning it back.
    static void slowBySliding(b2Body& body, float deceleration, float spinDeceleration, float dt);

    // Created and registered with the engine on first use; lives for the whole process.
    static PhysicsWorld& get();
    static PhysicsWorld* existing();

    void fixedStep(float dt) override { step(dt); }
    void step(float dt);
    // Teleports bodies whose transforms code moved, rebuilds shapes whose scale or offset changed.
    void syncTransforms();

    void colliderEnabled(ColliderImpl& c);
    // notify: send OnTriggerExit for the triggers the collider was inside.
    void colliderDisabled(ColliderImpl& c, bool notify);
    void colliderChanged(ColliderImpl& c);

    void ensureBody(Rigidbody& rb);
    void rigidbodyEnabled(Rigidbody& rb);
    void rigidbodyDisabled(Rigidbody& rb, bool notify);
    void rigidbodySettingsChanged(Rigidbody& rb);
    void updateMass(BodyRecord& rec);

    // The nearest enabled Rigidbody on the collider's object or an ancestor.
    static Rigidbody* nearestRigidbody(const Collider& c);

    void queryPoint(Vector2 p, bool includeTriggers, std::vector<Collider*>& out);
    void queryCircle(Vector2 center, float radius, bool includeTriggers, std::vector<Collider*>& out);
    void raycast(Vector2 origin, Vector2 direction, float maxDistance, bool includeTriggers, bool all,
                 std::vector<RaycastHit>& out);

    // Transforms of moving bodies put between their last two step poses; `saved` gets what
    // they held.
    void placeBetweenSteps(float progress, std::vector<PosesBetweenSteps::Saved>& saved);
    // Puts the saved values back; the bodies take no notice of the round trip.
    static void restorePoses(const std::vector<PosesBetweenSteps::Saved>& saved);

    b2World& world() { return world_; }
    size_t bodyCount() const { return bodies_.size(); }

private:
    PhysicsWorld();

    struct Pair {
        Collider* a;
        Collider* b;
        bool operator==(const Pair&) const = default;
    };
    // Pairs are ordered by object creation so callbacks run in the same order every run.
    static Pair ordered(Collider* x, Collider* y);
    // Sorts pair lists for lookups by halving: by object, then by collider.
    static bool pairBefore(const Pair& x, const Pair& y);
    static bool sortedHas(const std::vector<Pair>& sorted, const Pair& p);

    struct CollisionEvent {
        Pair pair;
        bool enter;
        b2Vec2 relVelocity;  // velocity of b minus velocity of a, before the step solved the contact
        size_t firstPoint;
        size_t pointCount;
    };
    struct TouchPoint {
        b2Vec2 point;
        b2Vec2 normal;  // from a towards b
    };
    enum class TriggerKind { Enter, Stay, Exit };
    struct TriggerEvent {
        Pair pair;
        TriggerKind kind;
    };

    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void attach(ColliderImpl& c);
    // Removes the fixtures (and the collider's own static body); contact pairs are left alone.
    void detach(ColliderImpl& c);
    void buildFixtures(ColliderImpl& c);
    void destroyFixtures(ColliderImpl& c);
    bool poseChanged(const ColliderImpl& c) const;
    void computePose(const ColliderImpl& c, Vector3& scale, b2Vec2& relPos, float& relAngle) const;
    void dropPairs(ColliderImpl& c, bool notify);
    void registerBody(BodyRecord& rec);
    void unregisterBody(BodyRecord& rec);
    void teleportIfMoved(BodyRecord& rec);
    void writeBack();
    void recordPoses(bool after);
    void collectCollisions();
    void collectTriggers();
    // Adds the pair of trigger fixture `f` and fixture `g` when they overlap now.
    void considerTrigger(b2Fixture* f, b2Fixture* g);
    void dispatch();
    void flushExits();
    void deliverTrigger(TriggerKind kind, Collider& receiver, Collider& other);
    void deliverCollision(const CollisionEvent& e, bool toA);
    static bool live(const Collider* c);

    b2World world_;
    std::vector<BodyRecord*> bodies_;
    bool stepping_ = false;

    // Relative velocity of each contact before the solver ran (the last report wins).
    std::vector<std::pair<b2Contact*, b2Vec2>> preSolveVelocity_;
    std::vector<Pair> touching_;      // solid pairs touching after the last step, sorted
    std::vector<Pair> triggerPairs_;  // trigger overlaps after the last step, sorted

    std::vector<CollisionEvent> collisions_;
    std::vector<TouchPoint> points_;
    std::vector<TriggerEvent> triggers_;
    std::vector<Pair> pendingExits_;

    // Scratch for a step, kept so a step allocates nothing once warmed up.
    std::vector<Pair> scratchPairs_;
    std::vector<b2Fixture*> scratchFixtures_;
    Collision scratchCollision_;
    std::vector<std::pair<size_t, TouchPoint>> rawPoints_;
    std::vector<size_t> scratchFill_;
};

}  // namespace pf
