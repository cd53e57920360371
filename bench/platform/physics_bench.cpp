/*
 * Runs the same miniature pitch twice, once through the engine and once in a bare Box2D world, so
 * the difference in time per step shows what the engine adds. Each iteration builds a fresh pitch
 * with the timer paused, then advances it 9000 fixed steps while a disc is kicked at the ball
 * every 50 steps. The two versions repeat the same sizes, masses, kick strength and random
 * sequence by hand, so a change to one has to be made in the other as well.
 */
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace {

using namespace pf;

constexpr float kPitchWidth = 29, kPitchHeight = 17;
constexpr int kSteps = 9000;

// Counts contact callbacks so the benchmark shows the pieces really meet.
struct ContactCounter : Component {
    // Borrowed from the benchmark function and dereferenced without a check, so it must be set
    // before the first contact.
    int64_t* contacts = nullptr;
    void OnCollisionEnter(const Collision&) override { ++*contacts; }
    void OnTriggerEnter(Collider&) override { ++*contacts; }
};

// Kicks one disc at a time towards the ball, like a turn of play.
struct Kicker : Component {
    // Borrowed pointers to the pieces' bodies. The list must not be empty, since its size is used
    // as a divisor, and the ball must be set before the 50th step.
    std::vector<Rigidbody*> discs;
    Rigidbody* ball = nullptr;
    uint32_t seed = 12345;
    int step = 0;
    void FixedUpdate() override {
        // Over 9000 steps this lets 180 kicks through.
        if (++step % 50 != 0) return;
        // The unsigned arithmetic wraps at 32 bits, which makes the sequence repeatable. From
        // 12345 the first value is 87628868, and % 10 picks disc 8, which starts at (9, 3).
        seed = seed * 1664525u + 1013904223u;
        Rigidbody* d = discs[seed % discs.size()];
        Vector3 toBall = (ball->position() - d->position()).normalized();
        d->AddForce(toBall * 18.0f, ForceMode::Impulse);
    }
};

// Takes the centre and the full size. It has a collider but no Rigidbody, so it is fixed scenery.
void wall(float x, float y, float w, float h) {
    GameObject& go = GameObject::Create("Wall");
    go.transform().setPosition({x, y, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.setSize({w, h, 1});
    box.setBounciness(0.7f);
}

Rigidbody& piece(const char* name, Vector2 at, float radius, float mass, float drag) {
    GameObject& go = GameObject::Create(name);
    go.transform().setPosition({at.x, at.y, 0});
    auto& c = go.AddComponent<CircleCollider>();
    c.setRadius(radius);
    c.setBounciness(0.6f);
    auto& rb = go.AddComponent<Rigidbody>();
    rb.setMass(mass);
    rb.setDrag(drag);
    rb.setAngularDrag(2);
    // Has the fast pieces swept along their path, so a hard kick does not carry one through a thin
    // wall between two steps; box2dPiece sets bullet for the same purpose.
    rb.setContinuousCollision(true);
    return rb;
}

void BM_PitchSteps(benchmark::State& state) {
    log::setConsoleEnabled(false);
    int64_t contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears the pieces of the previous iteration, which would otherwise be simulated along
        // with the new ones.
        Engine::get().reset();
        const float hw = kPitchWidth / 2, hh = kPitchHeight / 2;
        // Walls are half a unit thick and sit just outside the pitch: with hh = 8.5 the centre is
        // at 8.75 and the inner face at 8.5. The extra unit of width closes the corners, as 30
        // reaches from -15 to 15.
        wall(0, hh + 0.25f, kPitchWidth + 1, 0.5f);
        wall(0, -hh - 0.25f, kPitchWidth + 1, 0.5f);
        wall(hw + 0.25f, 0, 0.5f, kPitchHeight);
        wall(-hw - 0.25f, 0, 0.5f, kPitchHeight);
        for (float side : {-1.0f, 1.0f}) {
            GameObject& goal = GameObject::Create("Goal");
            // Centred at x = 14 and one unit wide, the right-hand goal area covers 13.5 to 14.5,
            // inside the end wall, and y from -2 to 2.
            goal.transform().setPosition({side * (hw - 0.5f), 0, 0});
            auto& box = goal.AddComponent<BoxCollider>();
            box.setSize({1, 4, 1});
            box.setIsTrigger(true);
            goal.AddComponent<ContactCounter>().contacts = &contacts;
        }
        GameObject& kickerObject = GameObject::Create("Kicker");
        auto& kicker = kickerObject.AddComponent<Kicker>();
        for (int i = 0; i < 10; ++i) {
            float side = i < 5 ? -1.0f : 1.0f;
            // Five discs a side on a diagonal: disc 0 starts at (-3, -6), disc 4 at (-11, 6) and
            // disc 9 at (11, 6).
            kicker.discs.push_back(&piece("Disc", {side * (3.0f + 2.0f * float(i % 5)), -6.0f + 3.0f * float(i % 5)},
                                          0.7f, 1.0f, 1.5f));
        }
        kicker.ball = &piece("Ball", {0, 0}, 0.35f, 0.3f, 0.8f);
        // Counters sit on the ball and the two goals, not on discs or walls, so a disc hitting
        // another disc leaves the total alone.
        kicker.ball->gameObject().AddComponent<ContactCounter>().contacts = &contacts;
        Engine::get().runFrame(0.0f);  // lets Start run before the timed steps
        state.ResumeTiming();

        for (int i = 0; i < kSteps; ++i) Engine::get().runFrame(Time::fixedDeltaTime());
    }
    state.counters["steps"] = kSteps;
    state.counters["contacts/run"] = benchmark::Counter(double(contacts) / double(state.iterations()));
    // A rate with its inverse taken gives time divided by steps: 2 iterations are 18000 steps, and
    // 0.9 s for them would show as 50 microseconds.
    state.counters["time/step"] =
        benchmark::Counter(double(kSteps) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
    // The counters on the ball and goals point at the local total, so they are cleared before it
    // goes out of scope.
    Engine::get().reset();
}
BENCHMARK(BM_PitchSteps)->Unit(benchmark::kMillisecond);

// The same pitch, bodies and kicks in a bare Box2D world with a listener that only counts: what
// the engine's own step work is measured against.
struct CountingListener : b2ContactListener {
    // Covers the whole world, disc against disc and disc against wall included, so this total is
    // wider than the one ContactCounter gathers.
    int64_t contacts = 0;
    void BeginContact(b2Contact*) override { ++contacts; }
};

void box2dWall(b2World& world, float x, float y, float w, float h) {
    b2BodyDef def;
    def.position.Set(x, y);
    b2PolygonShape shape;
    // SetAsBox takes half extents, hence the division; the caller passes full sizes as it does for
    // wall().
    shape.SetAsBox(w / 2, h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.restitution = 0.7f;
    fd.friction = 0.4f;
    // Box2D copies the shape into the fixture, so the local one may go out of scope. A body
    // definition is static unless told otherwise, which keeps the wall in place.
    world.CreateBody(&def)->CreateFixture(&fd);
}

b2Body* box2dPiece(b2World& world, b2Vec2 at, float radius, float mass, float drag) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    def.linearDamping = drag;
    def.angularDamping = 2;
    def.bullet = true;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.restitution = 0.6f;
    fd.friction = 0.4f;
    // Box2D derives mass from density times area, so this reverses it: a disc of mass 1 and radius
    // 0.7 needs about 0.65.
    fd.density = mass / (b2_pi * radius * radius);
    body->CreateFixture(&fd);
    return body;
}

void BM_PitchStepsBox2DAlone(benchmark::State& state) {
    int64_t contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, 0));
        CountingListener listener;
        world->SetContactListener(&listener);
        world->SetAllowSleeping(true);
        world->SetContinuousPhysics(true);
        const float hw = kPitchWidth / 2, hh = kPitchHeight / 2;
        box2dWall(*world, 0, hh + 0.25f, kPitchWidth + 1, 0.5f);
        box2dWall(*world, 0, -hh - 0.25f, kPitchWidth + 1, 0.5f);
        box2dWall(*world, hw + 0.25f, 0, 0.5f, kPitchHeight);
        box2dWall(*world, -hw - 0.25f, 0, 0.5f, kPitchHeight);
        for (float side : {-1.0f, 1.0f}) {
            b2BodyDef def;
            def.position.Set(side * (hw - 0.5f), 0);
            b2PolygonShape shape;
            shape.SetAsBox(0.5f, 2);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = true;
            world->CreateBody(&def)->CreateFixture(&fd);
        }
        std::vector<b2Body*> discs;
        for (int i = 0; i < 10; ++i) {
            float side = i < 5 ? -1.0f : 1.0f;
            discs.push_back(box2dPiece(*world, {side * (3.0f + 2.0f * float(i % 5)), -6.0f + 3.0f * float(i % 5)},
                                       0.7f, 1.0f, 1.5f));
        }
        b2Body* ball = box2dPiece(*world, {0, 0}, 0.35f, 0.3f, 0.8f);
        uint32_t seed = 12345;
        state.ResumeTiming();

        for (int i = 0; i < kSteps; ++i) {
            // Using i + 1 makes the first kick fall on the 50th step, as the pre-incremented
            // counter in Kicker does.
            if ((i + 1) % 50 == 0) {
                seed = seed * 1664525u + 1013904223u;
                b2Body* d = discs[seed % discs.size()];
                b2Vec2 toBall = ball->GetPosition() - d->GetPosition();
                toBall.Normalize();
                d->ApplyLinearImpulseToCenter(18.0f * toBall, true);
            }
            world->Step(Time::fixedDeltaTime(), 8, 3);
        }
        contacts += listener.contacts;
        state.PauseTiming();
        // Destroyed with the timer paused, and while the listener whose address it holds still
        // exists. Timing must resume afterwards because the next iteration begins by pausing it.
        world.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = kSteps;
    state.counters["contacts/run"] = benchmark::Counter(double(contacts) / double(state.iterations()));
    state.counters["time/step"] =
        benchmark::Counter(double(kSteps) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_PitchStepsBox2DAlone)->Unit(benchmark::kMillisecond);

}  // namespace
