/*
 * Drives the 2D physics through the engine's frame loop and checks velocities, contact callbacks,
 * and overlap and ray queries against numbers worked out by hand. The fixture builds discs that
 * carry a body and boxes that don't, so a box acts as static scenery. Time moves in frames of 0.02
 * s, and many expected positions rest on that: fifty frames make one second. ContactLog turns
 * callbacks into strings, whose order and number the tests then read. Tests that loop over
 * variants reset the engine and build their objects anew in each round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/engine_test.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

using namespace pf;

namespace {

// Records every contact callback as "kind:OtherName".
struct ContactLog : Component {
    // Kept in order of arrival, so front and back are the first and the last callback.
    std::vector<std::string> events;
    // Copies, so that the contact details can be examined after the callback has returned.
    std::vector<Collision> enters;
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("enter:" + c.gameObject->name());
        enters.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { events.push_back("stay:" + c.gameObject->name()); }
    // The leading "t" keeps trigger events apart from solid contacts with the same object.
    void OnTriggerEnter(Collider& o) override { events.push_back("tenter:" + o.gameObject().name()); }
    void OnTriggerStay(Collider& o) override { events.push_back("tstay:" + o.gameObject().name()); }
    void OnTriggerExit(Collider& o) override { events.push_back("texit:" + o.gameObject().name()); }
    // Compares whole strings, so "enter:Ball" does not also count "tenter:Ball".
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

class PhysicsTest : public EngineTest {
protected:
    static GameObject& disc(const char* name, Vector2 at, float radius = 0.5f, float mass = 1) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition({at.x, at.y, 0});
        go.AddComponent<CircleCollider>().setRadius(radius);
        go.AddComponent<Rigidbody>().setMass(mass);
        return go;
    }
    // Gets no Rigidbody, which is why a collision with it reports a null body.
    static GameObject& box(const char* name, Vector2 at, Vector2 size, bool trigger = false) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition({at.x, at.y, 0});
        auto& b = go.AddComponent<BoxCollider>();
        b.setSize({size.x, size.y, 1});
        b.setIsTrigger(trigger);
        return go;
    }
    // Dereferences without a check: call it only for objects that have a Rigidbody.
    static Rigidbody& rb(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(0.02f);
    }
    // Sorted, so a test does not depend on the order a query returns. Duplicates stay in, so a
    // collider reported twice fails the comparison.
    static std::vector<std::string> names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PhysicsTest, ForceModesChangeVelocityByMassWhateverTheShapeSize) {
    struct Case {
        ForceMode mode;
        float amount;
        float expectedDv;  // mass 2, one 0.02 s step
    };
    // Force gives 10 * 0.02 / 2 = 0.1 and Acceleration 10 * 0.02 = 0.2, as mass plays no part.
    // Impulse gives 2 / 2 = 1, and VelocityChange is added as it is.
    const Case cases[] = {
        {ForceMode::Force, 10, 0.1f},
        {ForceMode::Acceleration, 10, 0.2f},
        {ForceMode::Impulse, 2, 1.0f},
        {ForceMode::VelocityChange, 3, 3.0f},
    };
    for (const Case& c : cases) {
        for (bool beforeWake : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (beforeWake ? " before wake" : ""));
            Engine::get().reset();
            Rigidbody* body;
            {
                // A force added inside the scope comes before the body wakes. It has to be held
                // until then and have the same effect as one added later, so the scope must close
                // before the first step.
                Engine::ConstructionScope scope;
                // A circle of radius 0.3 has an area of about 0.28, so a mass derived from the
                // shape instead of the 2 set here would miss the Force and Impulse figures.
                body = &rb(disc("Disc", {0, 0}, 0.3f, 2));
                if (beforeWake) body->AddForce({c.amount, 0, 0}, c.mode);
            }
            if (!beforeWake) body->AddForce({c.amount, 0, 0}, c.mode);
            steps(1);
            EXPECT_NEAR(body->velocity().x, c.expectedDv, 1e-4f);
            EXPECT_NEAR(body->velocity().y, 0, 1e-6f);
            // Continuous forces last one step only.
            steps(1);
            EXPECT_NEAR(body->velocity().x, c.expectedDv, 1e-4f);
        }
    }
}

TEST_F(PhysicsTest, ImpulseMovesBodyAndDragSlowsIt) {
    GameObject& free = disc("Free", {0, 0});
    GameObject& damped = disc("Damped", {0, 5});
    rb(damped).setDrag(3);
    rb(free).AddForce({4, 0, 0}, ForceMode::Impulse);
    rb(damped).AddForce({4, 0, 0}, ForceMode::Impulse);
    steps(1);
    // Taken after one step, when the impulse already shows in the velocity, so the later
    // comparison measures drag alone.
    float dampedSpeed = rb(damped).velocity().x;
    steps(49);
    EXPECT_NEAR(rb(free).velocity().x, 4, 1e-4f);
    EXPECT_NEAR(free.transform().position().x, 4, 0.01f);  // written back: 1 s at 4 u/s
    // Drag 3 over the remaining 0.98 s leaves roughly exp(-2.94), about 5 % of the speed, well
    // under the tenth allowed.
    EXPECT_LT(rb(damped).velocity().x, dampedSpeed * 0.1f);
    // Under that drag the distance tends to about 4 / 3, so the bounds 0.5 and 2 leave room for
    // how the drag is integrated.
    EXPECT_LT(damped.transform().position().x, 2);
    EXPECT_GT(damped.transform().position().x, 0.5f);
}

TEST_F(PhysicsTest, FastBallDoesNotTunnelThroughThinWalls) {
    for (bool edge : {false, true}) {
        for (float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << (edge ? "edge" : "box") << " from " << side);
            Engine::get().reset();
            GameObject& wall = GameObject::Create("Wall");
            wall.transform().setPosition({3, 0, 0});
            if (edge)
                wall.AddComponent<EdgeCollider>().setPoints({{0, -3}, {0, 3}});
            else
                wall.AddComponent<BoxCollider>().setSize({0.05f, 6, 1});
            // Starts at x = 0 or 6, three units from the wall, and the velocity below points it at
            // the wall from either side.
            GameObject& ball = disc("Ball", {3 + 3 * side, 0}, 0.1f, 0.1f);
            rb(ball).setContinuousCollision(true);
            rb(ball).setVelocity({-60 * side, 0, 0});
            steps(20);
            // Multiplying by side makes a positive result mean "still on the side it came from".
            // Unhindered, the ball would have travelled 24 units by now.
            EXPECT_GT(side * (ball.transform().position().x - 3), 0) << ball.transform().position().x;
        }
    }
}

TEST_F(PhysicsTest, CollisionEnterThenStayWithOtherAndNormalTowardsReceiver) {
    GameObject& wall = box("Wall", {3, 0}, {0.2f, 4});
    auto& wallLog = wall.AddComponent<ContactLog>();
    GameObject& ball = disc("Ball", {0, 0});
    auto& ballLog = ball.AddComponent<ContactLog>();
    // The wall's near face is at 2.9 and the ball's radius is 0.5, so they touch at x = 2.4, after
    // about 12 of the 40 steps. The rest is time for stay events.
    rb(ball).setVelocity({10, 0, 0});
    steps(40);

    ASSERT_EQ(ballLog.count("enter:Wall"), 1);
    EXPECT_GT(ballLog.count("stay:Wall"), 5);
    EXPECT_EQ(ballLog.events.front(), "enter:Wall");
    const Collision& hit = ballLog.enters.front();
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.GetContact(0).normal.x, -1, 1e-4f);
    EXPECT_NEAR(hit.GetContact(0).point.x, 2.9f, 0.05f);
    // Relative velocity is the receiver's minus the other's: 10 - 0 for the ball here, and 0 - 10
    // for the wall below.
    EXPECT_NEAR(hit.relativeVelocity.x, 10, 0.5f);  // before the impact was resolved

    ASSERT_EQ(wallLog.count("enter:Ball"), 1);
    const Collision& seen = wallLog.enters.front();
    EXPECT_EQ(seen.rigidbody, &rb(ball));
    EXPECT_NEAR(seen.GetContact(0).normal.x, 1, 1e-4f);
    EXPECT_NEAR(seen.relativeVelocity.x, -10, 0.5f);
}

TEST_F(PhysicsTest, TriggerEnterStayExitReachBothSidesWithoutPushing) {
    GameObject& goal = box("Goal", {5, 0}, {1, 4}, /*trigger*/ true);
    auto& goalLog = goal.AddComponent<ContactLog>();
    GameObject& ball = disc("Ball", {0, 0});
    auto& ballLog = ball.AddComponent<ContactLog>();
    rb(ball).setVelocity({10, 0, 0});
    // The ball overlaps the goal while its centre is between 4 and 6, which takes about 10 steps
    // at 0.2 a step. After 100 steps it is far beyond, so the exit must have come.
    steps(100);

    EXPECT_NEAR(rb(ball).velocity().x, 10, 1e-3f);
    for (auto [log, other] : {std::pair{&goalLog, "Ball"}, std::pair{&ballLog, "Goal"}}) {
        SCOPED_TRACE(other);
        std::string o = other;
        EXPECT_EQ(log->count("tenter:" + o), 1);
        EXPECT_GE(log->count("tstay:" + o), 5);
        EXPECT_EQ(log->count("texit:" + o), 1);
        EXPECT_EQ(log->events.front(), "tenter:" + o);
        EXPECT_EQ(log->events.back(), "texit:" + o);
        EXPECT_EQ(log->count("enter:" + o), 0);
    }
}

// Neither object moves, so the exits here can come only from switching something off and not from
// the shapes parting.
TEST_F(PhysicsTest, TriggerExitWhenTriggerDisabledOrOtherDeactivated) {
    GameObject& goal = box("Goal", {0, 0}, {2, 2}, true);
    auto& goalLog = goal.AddComponent<ContactLog>();
    GameObject& ball = disc("Ball", {0, 0}, 0.3f);
    auto& ballLog = ball.AddComponent<ContactLog>();
    steps(2);
    ASSERT_EQ(ballLog.count("tenter:Goal"), 1);

    goal.GetComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(ballLog.count("texit:Goal"), 1);  // at once, not at the next step
    EXPECT_EQ(goalLog.count("texit:Ball"), 1);
    ballLog.events.clear();
    steps(3);
    // After the exit there is silence: no further stay events and no second exit.
    EXPECT_TRUE(ballLog.events.empty());

    goal.GetComponent<Collider>()->setEnabled(true);
    steps(1);
    // The ball's log was cleared above, so this counts only the new entry.
    EXPECT_EQ(ballLog.count("tenter:Goal"), 1);
    ball.SetActive(false);
    // The goal's log was not cleared, so 2 is the earlier exit plus this one.
    EXPECT_EQ(goalLog.count("texit:Ball"), 2);
}

// One contact has two receivers. When the first removes the second from inside its callback, the
// second must not be called any more, whether it was destroyed or just deactivated.
TEST_F(PhysicsTest, ContactNotDeliveredToObjectRemovedByEarlierCallback) {
    struct Remover : Component {
        GameObject* victim = nullptr;
        bool destroy = false;
        void OnCollisionEnter(const Collision&) override {
            if (destroy)
                GameObject::Destroy(victim);
            else
                victim->SetActive(false);
        }
    };
    struct Tally : Component {
        // Points to a counter outside the component, because the component may be destroyed with
        // its object before the test reads the result.
        int* hits = nullptr;
        void OnCollisionEnter(const Collision&) override { ++*hits; }
    };
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        Engine::get().reset();
        GameObject& wall = box("Wall", {1, 0}, {0.2f, 4});  // created first, so told first
        GameObject& ball = disc("Ball", {0, 0}, 0.5f);
        auto& remover = wall.AddComponent<Remover>();
        remover.victim = &ball;
        remover.destroy = destroy;
        int ballHits = 0;
        ball.AddComponent<Tally>().hits = &ballHits;
        rb(ball).setVelocity({5, 0, 0});
        // The loop and the check after it go through this handle, which turns false once the
        // object is destroyed; the plain reference could not be used then.
        GameObject::Ref ref = ball.ref();
        // Contact comes at x = 0.4, after about 4 steps of 0.1. The limit of 20 ends the loop if
        // it never happens.
        for (int i = 0; i < 20 && ref && ref->activeSelf(); ++i) Engine::get().runFrame(0.02f);
        // Shows that the contact did take place; without this, zero hits would also pass if the
        // ball had never reached the wall.
        EXPECT_TRUE(!ref || !ref->activeSelf());
        EXPECT_EQ(ballHits, 0);
    }
}

TEST_F(PhysicsTest, DisabledColliderIsNeitherHitNorFound) {
    GameObject& wall = box("Wall", {2, 0}, {0.2f, 4});
    GameObject& ball = disc("Ball", {0, 0}, 0.3f);
    auto& ballLog = ball.AddComponent<ContactLog>();
    Collider& wallCollider = *wall.GetComponent<Collider>();
    wallCollider.setEnabled(false);
    RaycastHit hit;
    EXPECT_TRUE(Physics::OverlapPointAll({2, 0}).empty());
    // The ray runs at y = 0.5, above the disc of radius 0.3, so the wall is the only thing it
    // could have hit.
    EXPECT_FALSE(Physics::Raycast({-1, 0.5f}, {1, 0}, 10, hit));

    rb(ball).setVelocity({10, 0, 0});
    steps(30);
    // Thirty steps at 0.2 carry the ball about 6 units, straight through the place of the wall at
    // 2.
    EXPECT_GT(ball.transform().position().x, 4);
    EXPECT_TRUE(ballLog.events.empty());

    wallCollider.setEnabled(true);
    EXPECT_EQ(names(Physics::OverlapPointAll({2, 0})), std::vector<std::string>{"Wall"});
}

TEST_F(PhysicsTest, KinematicBodyMovesByVelocityOnlyUntilMadeDynamic) {
    GameObject& paddle = disc("Paddle", {0, 0}, 0.5f, 1);
    Rigidbody& p = rb(paddle);
    p.setKinematic(true);
    // Set after the switch to kinematic, since switching drops the velocity a body had, as the end
    // of this test shows.
    p.setVelocity({1, 0, 0});
    p.AddForce({100, 0, 0}, ForceMode::Impulse);
    GameObject& ball = disc("Ball", {3, 0}, 0.5f, 1);
    rb(ball).setVelocity({-10, 0, 0});
    steps(50);
    EXPECT_NEAR(p.velocity().x, 1, 1e-5f);  // neither the impulse nor the ball changed it
    EXPECT_NEAR(paddle.transform().position().x, 1, 0.01f);
    EXPECT_GT(rb(ball).velocity().x, 0);  // bounced off it

    p.setKinematic(false);
    p.setVelocity({0, 0, 0});
    p.AddForce({0, 2, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(p.velocity().y, 2, 1e-4f);

    // The upward speed of 2 gained as a dynamic body must not carry over: velocity reads zero and
    // y stays put.
    p.setKinematic(true);
    float y = paddle.transform().position().y;
    steps(10);
    EXPECT_EQ(p.velocity(), Vector3::zero());
    EXPECT_FLOAT_EQ(paddle.transform().position().y, y);
}

TEST_F(PhysicsTest, QueriesFindStaticCollidersWithoutBodiesAndRespectTriggers) {
    box("Button", {2, 2}, {1, 1});
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().setPosition({-2, 0, 0});
    auto& zoneCircle = zone.AddComponent<CircleCollider>();
    zoneCircle.setRadius(1);
    zoneCircle.setIsTrigger(true);
    disc("Disc", {0, 0});

    // The button spans 1.5 to 2.5 on both axes, so 2.4 lies inside and 2.6 outside.
    EXPECT_EQ(names(Physics::OverlapPointAll({2.4f, 2.4f})), std::vector<std::string>{"Button"});
    EXPECT_TRUE(Physics::OverlapPointAll({2.6f, 2.6f}).empty());
    // Point queries include triggers unless told otherwise, whereas the single Raycast below
    // leaves them out unless asked.
    EXPECT_TRUE(Physics::OverlapPointAll({-2, 0}, /*includeTriggers*/ false).empty());
    EXPECT_EQ(names(Physics::OverlapPointAll({-2, 0})), std::vector<std::string>{"Zone"});
    EXPECT_EQ(names(Physics::OverlapCircleAll({1, 0}, 0.6f)), std::vector<std::string>{"Disc"});
    // The button's nearest corner is 0.71 away, inside the query's radius of 1. The disc's centre
    // is 1.41 away, less than the two radii together, 1.5.
    EXPECT_EQ(names(Physics::OverlapCircleAll({1, 1}, 1)), (std::vector<std::string>{"Button", "Disc"}));

    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come back in world units, 4.5
    // from -5 to the disc's edge at -0.5, and not halved.
    ASSERT_TRUE(Physics::Raycast({-5, 0}, {2, 0}, 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Disc");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({-5, 0}, {1, 0}, 20, hit, /*includeTriggers*/ true));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    // A reach of 4 ends at x = -1, short of the disc, and the zone on the way is a trigger and so
    // skipped.
    EXPECT_FALSE(Physics::Raycast({-5, 0}, {1, 0}, 4, hit));
    auto all = Physics::RaycastAll({-5, 0}, {1, 0}, 20, true);
    ASSERT_EQ(all.size(), 2u);
    // Hits come nearest first: the zone's edge at distance 2, then the disc's at 4.5.
    EXPECT_EQ(all[0].collider->gameObject().name(), "Zone");
    EXPECT_EQ(all[1].collider->gameObject().name(), "Disc");
}

// No frame runs in this test, so each query has to take account of transform changes made since
// the last one.
TEST_F(PhysicsTest, QueriesFollowCodeMovesScaleAndRotationBeforeAnyStep) {
    GameObject& bar = box("Bar", {0, 0}, {2, 0.2f});
    disc("Disc", {10, 0});
    bar.transform().setPosition({5, 5, 0});
    EXPECT_TRUE(Physics::OverlapPointAll({0, 0}).empty());
    EXPECT_EQ(names(Physics::OverlapPointAll({5.9f, 5})), std::vector<std::string>{"Bar"});

    // A quarter turn swaps the extents: the bar now reaches from 4 to 6 in y and only 0.1 to
    // either side in x.
    bar.transform().setEulerAngles({0, 0, 90});
    EXPECT_TRUE(Physics::OverlapPointAll({5.9f, 5}).empty());
    EXPECT_EQ(names(Physics::OverlapPointAll({5, 5.9f})), std::vector<std::string>{"Bar"});

    // Scale applies along the bar's own x axis, which now points up, so it reaches y = 7.
    bar.transform().setLocalScale({2, 1, 1});
    EXPECT_EQ(names(Physics::OverlapPointAll({5, 6.9f})), std::vector<std::string>{"Bar"});

    GameObject& d = *GameObject::Find("Disc");
    d.transform().setLocalScale({1, 3, 1});  // circles take the larger scale
    // A radius of 0.5 times 3 reaches x = 11.5; with the x scale of 1 it would end at 10.5.
    EXPECT_EQ(names(Physics::OverlapPointAll({11.4f, 0})), std::vector<std::string>{"Disc"});
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsBodyAndStepKeepsZ) {
    GameObject& d = disc("Disc", {0, 0});
    rb(d).setVelocity({1, 0, 0});
    d.transform().setPosition({10, 5, 3});
    d.transform().setEulerAngles({10, 0, 90});
    // The body reports the new place at once, before a step has run.
    EXPECT_EQ(rb(d).position(), Vector3(10, 5, 3));
    steps(1);
    Vector3 p = d.transform().position();
    // One step of 0.02 at speed 1 from the new spot: the move replaced the position but kept the
    // velocity.
    EXPECT_NEAR(p.x, 10.02f, 1e-4f);
    EXPECT_NEAR(p.y, 5, 1e-5f);
    EXPECT_EQ(p.z, 3);
    EXPECT_NEAR(rb(d).velocity().x, 1, 1e-5f);

    rb(d).setAngularVelocity({0, 0, 1});
    steps(10);
    Vector3 e = d.transform().eulerAngles();
    // The simulation turns the body about z only, so the tilt about x set by code must survive the
    // write-back.
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_GT(e.z, 90 + 5);  // about 11 degrees of spin in 0.2 s
    EXPECT_LT(e.z, 90 + 12);

    rb(d).MovePosition({-4, -4, 1});
    steps(1);
    // The body is placed at -4 and then carried 0.02 by its velocity, which the move leaves alone.
    EXPECT_NEAR(d.transform().position().x, -3.98f, 1e-4f);
    EXPECT_EQ(d.transform().position().z, 1);
}

TEST_F(PhysicsTest, ChildColliderRidesParentBodyAndTurnsStaticWhenBodyDisabled) {
    GameObject& parent = disc("Parent", {0, 0}, 0.5f, 2);
    GameObject& child = GameObject::Create("Child", &parent.transform());
    child.transform().setLocalPosition({2, 0, 0});
    auto& childCircle = child.AddComponent<CircleCollider>();
    // The body is found through the parent, as the child has none of its own.
    EXPECT_EQ(childCircle.attachedRigidbody(), &rb(parent));

    rb(parent).AddForce({2, 0, 0}, ForceMode::Impulse);
    steps(1);
    // An impulse of 2 on mass 2 gives 1. If each collider added the full mass, the result would be
    // 0.5.
    EXPECT_NEAR(rb(parent).velocity().x, 1, 1e-3f);  // two colliders share the mass
    steps(49);
    EXPECT_NEAR(child.transform().position().x, 3, 0.02f);
    EXPECT_EQ(names(Physics::OverlapPointAll({3, 0})), std::vector<std::string>{"Child"});

    // With the body disabled its speed no longer moves the parent, yet the child's collider
    // remains and can still be found where it stopped.
    rb(parent).setEnabled(false);
    EXPECT_EQ(childCircle.attachedRigidbody(), nullptr);
    float x = parent.transform().position().x;
    steps(5);
    EXPECT_FLOAT_EQ(parent.transform().position().x, x);
    EXPECT_EQ(names(Physics::OverlapPointAll({x + 2, 0})), std::vector<std::string>{"Child"});
}

}  // namespace
