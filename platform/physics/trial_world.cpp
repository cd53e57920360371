#include "platform/physics/trial_world.h"

#include <box2d/box2d.h>

#include <cmath>
#include <variant>

#include "platform/physics/detail/physics_world.h"

namespace pf {

struct PhysicsSnapshot::Data {
    struct Fixture {
        std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape> shape;
        float friction = 0, restitution = 0, density = 0;
    };
    struct Body {
        const GameObject* owner = nullptr;
        b2BodyDef def;
        b2MassData mass;
        float slidingFriction = 0, spinFriction = 0;
        std::vector<Fixture> fixtures;
    };
    std::vector<Body> bodies;
};

PhysicsSnapshot PhysicsSnapshot::capture() {
    PhysicsSnapshot snapshot;
    PhysicsWorld* live = PhysicsWorld::existing();
    if (!live) return snapshot;
    // Outstanding teleports and shape changes first, so the copy is what the next step would see.
    live->syncTransforms();
    auto data = std::make_shared<Data>();
    for (b2Body* b = live->world().GetBodyList(); b; b = b->GetNext()) {
        Data::Body body;
        const auto* record = reinterpret_cast<const BodyRecord*>(b->GetUserData().pointer);
        body.owner = record ? record->owner : nullptr;
        body.slidingFriction = record && record->rigidbody ? record->rigidbody->slidingFriction() : 0;
        body.spinFriction = record && record->rigidbody ? record->rigidbody->spinFriction() : 0;
        body.def.type = b->GetType();
        body.def.position = b->GetPosition();
        body.def.angle = b->GetAngle();
        body.def.linearVelocity = b->GetLinearVelocity();
        body.def.angularVelocity = b->GetAngularVelocity();
        body.def.linearDamping = b->GetLinearDamping();
        body.def.angularDamping = b->GetAngularDamping();
        body.def.bullet = b->IsBullet();
        body.def.fixedRotation = b->IsFixedRotation();
        body.def.awake = b->IsAwake();
        body.def.enabled = b->IsEnabled();
        b->GetMassData(&body.mass);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            Data::Fixture fixture;
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.density = f->GetDensity();
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_circle: fixture.shape = *static_cast<const b2CircleShape*>(s); break;
                case b2Shape::e_polygon: fixture.shape = *static_cast<const b2PolygonShape*>(s); break;
                case b2Shape::e_edge: fixture.shape = *static_cast<const b2EdgeShape*>(s); break;
                default: continue;  // the world builds no chains
            }
            body.fixtures.push_back(fixture);
        }
        data->bodies.push_back(std::move(body));
    }
    snapshot.data_ = std::move(data);
    return snapshot;
}

struct TrialWorld::Impl {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;
    std::vector<const GameObject*> owners;
    std::vector<float> slidingFriction, spinFriction;
};

TrialWorld::TrialWorld(const PhysicsSnapshot& snapshot) : impl_(std::make_unique<Impl>()) {
    if (!snapshot.data_) return;
    for (const auto& body : snapshot.data_->bodies) {
        b2Body* b = impl_->world.CreateBody(&body.def);
        for (const auto& fixture : body.fixtures) {
            b2FixtureDef def;
            def.friction = fixture.friction;
            def.restitution = fixture.restitution;
            def.density = fixture.density;
            std::visit([&](const auto& shape) { def.shape = &shape; }, fixture.shape);
            b->CreateFixture(&def);
        }
        // The live body's mass may not follow from the densities (edge-only bodies).
        if (body.def.type == b2_dynamicBody) b->SetMassData(&body.mass);
        impl_->bodies.push_back(b);
        impl_->owners.push_back(body.owner);
        impl_->slidingFriction.push_back(body.slidingFriction);
        impl_->spinFriction.push_back(body.spinFriction);
    }
}

TrialWorld::~TrialWorld() = default;

int TrialWorld::bodyOf(const GameObject* owner) const {
    for (std::size_t i = 0; i < impl_->owners.size(); ++i)
        if (impl_->owners[i] == owner) return static_cast<int>(i);
    return -1;
}

void TrialWorld::applyImpulse(int body, Vector2 impulse) {
    impl_->bodies.at(static_cast<std::size_t>(body))->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

void TrialWorld::setDrag(int body, float drag) {
    impl_->bodies.at(static_cast<std::size_t>(body))->SetLinearDamping(drag);
}

void TrialWorld::step(float dt) {
    for (std::size_t i = 0; i < impl_->bodies.size(); ++i)
        if (impl_->bodies[i]->GetType() == b2_dynamicBody)
            PhysicsWorld::slowBySliding(*impl_->bodies[i], impl_->slidingFriction[i], impl_->spinFriction[i], dt);
    impl_->world.Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
}

Vector2 TrialWorld::position(int body) const {
    const b2Vec2 p = impl_->bodies.at(static_cast<std::size_t>(body))->GetPosition();
    return {p.x, p.y};
}

Vector2 TrialWorld::velocity(int body) const {
    const b2Vec2 v = impl_->bodies.at(static_cast<std::size_t>(body))->GetLinearVelocity();
    return {v.x, v.y};
}

float TrialWorld::angularSpeed(int body) const {
    return std::fabs(impl_->bodies.at(static_cast<std::size_t>(body))->GetAngularVelocity());
}

}  // namespace pf
