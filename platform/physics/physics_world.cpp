#include "platform/physics/detail/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace pf {

namespace {

// Shapes thinner than this are left out rather than handed to Box2D degenerate.
constexpr float kMinExtent = 1e-4f;
// Differences below this count as rounding and do not cause a rebuild. poseChanged compares it
// squared for scale and offset, and as radians for the angle.
constexpr float kPoseEpsilon = 1e-5f;

// Null until get() is first called; the public query functions take null as an empty world instead
// of creating one.
PhysicsWorld* gWorld = nullptr;

// buildFixtures stores the ColliderImpl's address in each fixture's user data, so the impl must
// stay at its address for as long as its fixtures exist.
ColliderImpl* implOf(b2Fixture* f) { return reinterpret_cast<ColliderImpl*>(f->GetUserData().pointer); }

b2Vec2 toB2(Vector2 v) { return {v.x, v.y}; }
Vector3 toV3(b2Vec2 v) { return {v.x, v.y, 0}; }

// The result lies from 0 up to but not including 360. fmod keeps the sign, so -450 becomes -90 and
// then 270. A tiny negative such as -1e-9 rounds to exactly 360 in the addition, which the last
// test turns into 0.
float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0;
    return r;
}

// Smallest difference between two angles in radians.
float angleGap(float a, float b) {
    constexpr float kTwoPi = 2.0f * b2_pi;
    // fmod leaves d within one turn either way, and the two corrections fold it into half a turn.
    // For 350 and 10 degrees, written in radians, the difference of 340 folds to -20, so the gap
    // is 20.
    float d = std::fmod(a - b, kTwoPi);
    if (d > b2_pi) d -= kTwoPi;
    if (d < -b2_pi) d += kTwoPi;
    return std::fabs(d);
}

// Counter-clockwise about the origin, angle in radians: (1, 0) by a quarter turn gives (0, 1).
b2Vec2 rotate(b2Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Kinematic bodies count as moving too, not just dynamic ones.
bool moves(const b2Body* b) { return b->GetType() != b2_staticBody; }

}  // namespace

PhysicsWorld& PhysicsWorld::get() {
    if (!gWorld) {
        // Never deleted: components may outlive any static destruction order at exit.
        gWorld = new PhysicsWorld();
        Engine::get().addSystem(gWorld, 0);
    }
    return *gWorld;
}

PhysicsWorld* PhysicsWorld::existing() { return gWorld; }

// World gravity is zero, so Box2D adds no pull of its own; any fall has to come from a force or
// velocity given to the body.
PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0, 0)) {
    world_.SetContactListener(this);
    // Bodies at rest may fall asleep. writeBack passes over those, so teleports and setting
    // changes have to wake the body explicitly.
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(true);
}

// The lower object id goes first; two colliders on one object share an id and fall back to their
// addresses. The same two colliders thus give the same Pair whichever way round they come, which
// comparing and looking up pairs relies on.
PhysicsWorld::Pair PhysicsWorld::ordered(Collider* x, Collider* y) {
    uint64_t ix = x->gameObject().id(), iy = y->gameObject().id();
    bool keep = ix != iy ? ix < iy : x < y;
    return keep ? Pair{x, y} : Pair{y, x};
}

// The address comparison at the end means two different pairs never rank as equal, so duplicates
// end up side by side for std::unique. It reads the colliders' objects, so both colliders of a
// pair must still exist.
bool PhysicsWorld::pairBefore(const Pair& x, const Pair& y) {
    const uint64_t xa = x.a->gameObject().id(), ya = y.a->gameObject().id();
    if (xa != ya) return xa < ya;
    const uint64_t xb = x.b->gameObject().id(), yb = y.b->gameObject().id();
    if (xb != yb) return xb < yb;
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}

// The list must be in pairBefore order. touching_ and triggerPairs_ are stored that way, and
// erasing from them keeps the order.
bool PhysicsWorld::sortedHas(const std::vector<Pair>& sorted, const Pair& p) {
    return std::binary_search(sorted.begin(), sorted.end(), p, pairBefore);
}

// ---- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::registerBody(BodyRecord& rec) {
    // The body was just created at the transform's present pose, so its stamp counts as seen and
    // the next sync does not teleport it.
    rec.stamp = rec.owner->transform().changeStamp();
    bodies_.push_back(&rec);
}

// DestroyBody takes the body's fixtures with it, so callers empty the colliders' fixture lists
// first or they would hold dangling pointers.
void PhysicsWorld::unregisterBody(BodyRecord& rec) {
    std::erase(bodies_, &rec);
    if (rec.body) world_.DestroyBody(rec.body);
    rec.body = nullptr;
}

Rigidbody* PhysicsWorld::nearestRigidbody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        // A disabled or dying Rigidbody does not end the search; the walk goes on to the next
        // ancestor, so the collider falls through to an outer body.
        if (rb && rb->isActiveAndEnabled() && !rb->impl()->destroyed && !t->gameObject().isDestroyed()) return rb;
    }
    return nullptr;
}

// Starts the body from the Rigidbody's settings and the velocity kept in the impl.
// rigidbodyDisabled saves that velocity, so switching a body off and on again carries its motion
// over.
void PhysicsWorld::ensureBody(Rigidbody& rb) {
    RigidbodyImpl& impl = *rb.impl();
    if (impl.record.body) return;
    Transform& t = rb.transform();
    b2BodyDef def;
    def.type = rb.isKinematic() ? b2_kinematicBody : b2_dynamicBody;
    def.position = toB2(t.position().xy());
    def.angle = t.eulerAngles().z * kDeg2Rad;
    def.linearVelocity = impl.velocity;
    def.angularVelocity = rb.freezeRotation() ? 0.0f : impl.spin;
    def.linearDamping = rb.drag();
    def.angularDamping = rb.angularDrag();
    def.bullet = rb.continuousCollision();
    def.fixedRotation = rb.freezeRotation();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&impl.record);
    // The owner must be set before registerBody, which reads the owner's transform.
    impl.record.owner = &rb.gameObject();
    impl.record.rigidbody = &rb;
    impl.record.body = world_.CreateBody(&def);
    registerBody(impl.record);
    // No collider is attached yet, so a dynamic body gets its mass with the stand-alone inertia;
    // each attach works it out again.
    updateMass(impl.record);
}

void PhysicsWorld::rigidbodyEnabled(Rigidbody& rb) {
    if (rb.impl()->destroyed) return;
    ensureBody(rb);
    // Colliders below that were static or carried by a farther body move onto this one.
    std::vector<Transform*> stack{&rb.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // An inactive object is skipped together with everything below it.
        if (!t->gameObject().activeInHierarchy()) continue;
        for (Collider* c : t->gameObject().GetComponents<Collider>()) {
            ColliderImpl& ci = *c->impl();
            // Colliders that are out of the world are left alone here: when they are enabled,
            // attach looks up the nearest Rigidbody itself.
            if (!ci.wanted || !ci.host || ci.host->rigidbody == &rb) continue;
            // A Rigidbody sitting between the collider and rb keeps its colliders.
            if (nearestRigidbody(*c) != &rb) continue;
            // detach does not touch the pair lists, so changing bodies sends no exit by itself;
            // the next step compares old and new pairs and an overlap that lasts goes on as a
            // stay.
            detach(ci);
            attach(ci);
        }
        for (Transform* child : t->children()) stack.push_back(child);
    }
}

void PhysicsWorld::rigidbodyDisabled(Rigidbody& rb, bool notify) {
    BodyRecord& rec = rb.impl()->record;
    if (!rec.body) return;
    // A copy, because the record's own list is emptied before the colliders look for new hosts.
    std::vector<ColliderImpl*> carried = rec.colliders;
    for (ColliderImpl* c : carried) {
        c->fixtures.clear();  // destroyed with the body
        c->host = nullptr;
    }
    rec.colliders.clear();
    b2Body* body = rec.body;
    // Must be read before unregisterBody destroys the body.
    rb.impl()->velocity = body->GetLinearVelocity();
    rb.impl()->spin = body->GetAngularVelocity();
    unregisterBody(rec);
    for (ColliderImpl* c : carried) {
        // A collider still in play falls back to an outer body or becomes static.
        if (notify && c->wanted && c->collider.isActiveAndEnabled() && !c->collider.gameObject().isDestroyed())
            attach(*c);
        else
            dropPairs(*c, notify);
    }
    // Sent last, when each carried collider has either a new host or none, since callbacks may
    // change the world again.
    if (notify) flushExits();
}

void PhysicsWorld::rigidbodySettingsChanged(Rigidbody& rb) {
    b2Body* b = rb.impl()->record.body;
    // Without a body there is nothing to update; ensureBody reads the same settings when it
    // creates one.
    if (!b) return;
    b2BodyType type = rb.isKinematic() ? b2_kinematicBody : b2_dynamicBody;
    if (b->GetType() != type) {
        b->SetType(type);
        // Kinematic bodies move only when code says so.
        if (type == b2_kinematicBody) {
            b->SetLinearVelocity({0, 0});
            b->SetAngularVelocity(0);
        }
    }
    b->SetLinearDamping(rb.drag());
    b->SetAngularDamping(rb.angularDrag());
    b->SetBullet(rb.continuousCollision());
    // Box2D stops the spin when this flag changes, so it is set only on a real difference.
    if (b->IsFixedRotation() != rb.freezeRotation()) b->SetFixedRotation(rb.freezeRotation());
    // Changing the type or the fixed rotation makes Box2D recompute the mass from the fixtures,
    // which would lose the mass set by hand on a body without solid area. This puts it back.
    updateMass(rb.impl()->record);
    b->SetAwake(true);
}

void PhysicsWorld::updateMass(BodyRecord& rec) {
    // Static bodies have no Rigidbody and need no mass.
    if (!rec.rigidbody || !rec.body) return;
    // Density is spread so the body weighs mass() whatever the shapes' sizes.
    float area = 0;
    for (ColliderImpl* c : rec.colliders)
        for (b2Fixture* f : c->fixtures) {
            if (f->IsSensor()) continue;
            b2MassData md;
            // At density 1 the mass of a shape equals its area; edges give 0.
            f->GetShape()->ComputeMass(&md, 1.0f);
            area += md.mass;
        }
    // The floor keeps the density positive even for a mass of zero or less.
    const float mass = std::max(rec.rigidbody->mass(), 1e-4f);
    // One density serves all solid shapes: with mass 8 and areas 1 and 3 it is 2, so the shapes
    // weigh 2 and 6. Sensors get 0 and add no weight.
    for (ColliderImpl* c : rec.colliders)
        for (b2Fixture* f : c->fixtures) f->SetDensity(f->IsSensor() || area <= 0 ? 0.0f : mass / area);
    // SetDensity alone does not change the body's mass; the sum is only taken here.
    rec.body->ResetMassData();
    if (area <= 0 && rec.body->GetType() == b2_dynamicBody) {
        // Only edges or triggers: give it the mass anyway, with the inertia of a half-unit disc.
        b2MassData md;
        md.mass = mass;
        md.center.SetZero();
        // A disc's inertia is half its mass times the radius squared, and a radius of 0.5 makes
        // that 0.125 times the mass.
        md.I = 0.125f * mass;
        rec.body->SetMassData(&md);
    }
}

// ---- colliders ---------------------------------------------------------------------------------

void PhysicsWorld::colliderEnabled(ColliderImpl& c) {
    // Stays true when the collider loses its host, so rigidbodyDisabled can tell which colliders
    // to attach again.
    c.wanted = true;
    if (!c.host) attach(c);
}

void PhysicsWorld::colliderDisabled(ColliderImpl& c, bool notify) {
    c.wanted = false;
    if (c.host) detach(c);
    // The pair lists hold plain pointers that sorting follows, so a collider that may be about to
    // go has to leave them now rather than at the next step.
    dropPairs(c, notify);
    if (notify) flushExits();
}

void PhysicsWorld::colliderChanged(ColliderImpl& c) {
    // Out of the world there are no fixtures to replace; attach will build them from the
    // collider's current values.
    if (!c.host) return;
    destroyFixtures(c);
    buildFixtures(c);
    // Needed after each rebuild, because new fixtures start with density 0.
    updateMass(*c.host);
}

// The collider must not have a host when this is called. Fixtures go onto the nearest Rigidbody's
// body, or onto a static body belonging to this collider alone, so two colliders on one plain
// object have two static bodies.
void PhysicsWorld::attach(ColliderImpl& c) {
    BodyRecord* host;
    if (Rigidbody* rb = nearestRigidbody(c.collider)) {
        // The Rigidbody may count as enabled before its body was made, so a collider that comes
        // first creates it.
        ensureBody(*rb);
        host = &rb->impl()->record;
    } else {
        host = &c.staticBody;
        Transform& t = c.collider.transform();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toB2(t.position().xy());
        def.angle = t.eulerAngles().z * kDeg2Rad;
        def.userData.pointer = reinterpret_cast<uintptr_t>(host);
        host->owner = &c.collider.gameObject();
        host->rigidbody = nullptr;
        host->body = world_.CreateBody(&def);
        registerBody(*host);
    }
    // Must be set before buildFixtures, which reads the host for the relative pose and creates the
    // fixtures on its body.
    c.host = host;
    host->colliders.push_back(&c);
    buildFixtures(c);
    updateMass(*host);
}

void PhysicsWorld::detach(ColliderImpl& c) {
    BodyRecord* host = c.host;
    if (!host) return;
    // Done while c.host is still set, as destroyFixtures finds the body through it.
    destroyFixtures(c);
    std::erase(host->colliders, &c);
    c.host = nullptr;
    if (host == &c.staticBody) {
        unregisterBody(*host);
        host->colliders.clear();
    } else {
        // The shapes left on the body now share its whole mass.
        updateMass(*host);
    }
}

void PhysicsWorld::destroyFixtures(ColliderImpl& c) {
    // If the body is already gone, its fixtures went with it and the pointers are only forgotten.
    if (c.host && c.host->body)
        for (b2Fixture* f : c.fixtures) c.host->body->DestroyFixture(f);
    c.fixtures.clear();
}

// Gives the collider's world scale and its pose in the body's frame. On the body's own object the
// offset and angle stay zero; only a collider on another object has them worked out.
void PhysicsWorld::computePose(const ColliderImpl& c, Vector3& scale, b2Vec2& relPos, float& relAngle) const {
    const Transform& t = c.collider.transform();
    scale = t.lossyScale();
    relPos.SetZero();
    relAngle = 0;
    if (c.host && c.host->owner != &c.collider.gameObject()) {
        const Transform& bt = c.host->owner->transform();
        float bodyAngle = bt.eulerAngles().z * kDeg2Rad;
        Vector3 d = t.position() - bt.position();
        // The world offset is turned back by the body's angle. A child 2 units above a body turned
        // by 90 degrees has d = (0, 2), which becomes (2, 0).
        relPos = rotate({d.x, d.y}, -bodyAngle);
        relAngle = t.eulerAngles().z * kDeg2Rad - bodyAngle;
    }
}

// Compares with what buildFixtures stored. A child that moved along with its body has the same
// relative pose and keeps its fixtures and contacts.
bool PhysicsWorld::poseChanged(const ColliderImpl& c) const {
    Vector3 scale;
    b2Vec2 relPos;
    float relAngle;
    computePose(c, scale, relPos, relAngle);
    return (scale - c.scale).sqrMagnitude() > kPoseEpsilon * kPoseEpsilon ||
           (relPos - c.relPosition).LengthSquared() > kPoseEpsilon * kPoseEpsilon ||
           angleGap(relAngle, c.relAngle) > kPoseEpsilon;
}

void PhysicsWorld::buildFixtures(ColliderImpl& c) {
    // Records the pose the fixtures are made from, for poseChanged to compare with later. The
    // fixture list must be empty and the host set at this point.
    computePose(c, c.scale, c.relPosition, c.relAngle);
    c.stamp = c.collider.transform().changeStamp();
    const Collider& col = c.collider;
    const Vector3 s = c.scale;
    // A local point of the collider's object, in the body's frame.
    auto toBody = [&](float x, float y) { return rotate({x * s.x, y * s.y}, c.relAngle) + c.relPosition; };
    // toBody scales this along with the shape: a centre of (1, 0) at scale 2 lies 2 units from the
    // object.
    const Vector3 off = col.center();

    b2FixtureDef def;
    def.friction = col.friction();
    def.restitution = col.bounciness();
    def.isSensor = col.isTrigger();
    def.density = 0;  // set by updateMass
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);

    // CreateFixture copies the shape, so shapes on the stack and one shared definition are enough.
    auto add = [&](const b2Shape& shape) {
        def.shape = &shape;
        c.fixtures.push_back(c.host->body->CreateFixture(&def));
    };

    if (auto* circle = dynamic_cast<const CircleCollider*>(&col)) {
        // Absolute values, because a mirrored object has a negative scale: radius 0.5 at scale (2,
        // -3) gives 1.5.
        float r = circle->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
        // The collider keeps its host but has no fixture; a later change of size or scale comes
        // back here and can build one.
        if (r < kMinExtent) return;
        b2CircleShape shape;
        shape.m_radius = r;
        shape.m_p = toBody(off.x, off.y);
        add(shape);
    } else if (auto* box = dynamic_cast<const BoxCollider*>(&col)) {
        // SetAsBox takes half extents: size 1 at scale 3 gives 1.5.
        float hx = std::fabs(box->size().x * s.x) * 0.5f, hy = std::fabs(box->size().y * s.y) * 0.5f;
        if (hx < kMinExtent || hy < kMinExtent) return;
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy, toBody(off.x, off.y), c.relAngle);
        add(shape);
    } else if (auto* edge = dynamic_cast<const EdgeCollider*>(&col)) {
        // Separate two-sided segments: Box2D chains collide from one side only.
        const auto& pts = edge->points();
        // Starting at the second point means a list of none or one gives no fixtures.
        for (size_t i = 1; i < pts.size(); ++i) {
            b2Vec2 a = toBody(pts[i - 1].x + off.x, pts[i - 1].y + off.y);
            b2Vec2 b = toBody(pts[i].x + off.x, pts[i].y + off.y);
            // Segments shorter than Box2D's linear slop are left out; the next one still starts at
            // its own stored point.
            if ((b - a).LengthSquared() < b2_linearSlop * b2_linearSlop) continue;
            b2EdgeShape shape;
            shape.SetTwoSided(a, b);
            add(shape);
        }
    }
}

void PhysicsWorld::dropPairs(ColliderImpl& c, bool notify) {
    Collider* me = &c.collider;
    // Solid pairs are dropped without a callback. Once forgotten, the same two colliders touching
    // again report an enter.
    std::erase_if(touching_, [&](const Pair& p) { return p.a == me || p.b == me; });
    // Exits are only queued here, so no callback runs while the lists are being changed;
    // flushExits sends them.
    for (const Pair& p : triggerPairs_)
        if ((p.a == me || p.b == me) && notify) pendingExits_.push_back(p);
    std::erase_if(triggerPairs_, [&](const Pair& p) { return p.a == me || p.b == me; });
}

void PhysicsWorld::flushExits() {
    while (!pendingExits_.empty()) {
        // A callback may disable more colliders and queue further exits, even through a nested
        // call of this method. Taking the batch out first keeps the loop off a growing list, and
        // the outer loop picks up what was added.
        std::vector<Pair> batch;
        batch.swap(pendingExits_);
        for (const Pair& p : batch) {
            deliverTrigger(TriggerKind::Exit, *p.a, *p.b);
            deliverTrigger(TriggerKind::Exit, *p.b, *p.a);
        }
    }
}

// ---- stepping ----------------------------------------------------------------------------------

void PhysicsWorld::teleportIfMoved(BodyRecord& rec) {
    const Transform& t = rec.owner->transform();
    Vector3 p = t.position();
    float angle = t.eulerAngles().z * kDeg2Rad;
    b2Vec2 bp = rec.body->GetPosition();
    // The stamp can change without any movement in the plane, for example through z. Leaving early
    // then keeps the body asleep if it was.
    if (bp.x == p.x && bp.y == p.y && angleGap(angle, rec.body->GetAngle()) < 1e-6f) return;
    rec.body->SetTransform({p.x, p.y}, angle);
    // SetTransform does not wake a body, and one left asleep would hang in its new place without
    // being simulated.
    if (moves(rec.body)) rec.body->SetAwake(true);
}

void PhysicsWorld::syncTransforms() {
    // Moving a collider to another body edits the lists being walked here, so those moves wait
    // until after the loop.
    std::vector<ColliderImpl*> reattach;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRecord& rec = *bodies_[i];
        uint32_t s = rec.owner->transform().changeStamp();
        if (s != rec.stamp) {
            rec.stamp = s;
            teleportIfMoved(rec);
        }
        bool massDirty = false;
        for (ColliderImpl* c : rec.colliders) {
            uint32_t cs = c->collider.transform().changeStamp();
            if (cs == c->stamp) continue;
            c->stamp = cs;
            // The search for a Rigidbody starts at the collider's own object, so when that is the
            // body's object the walk can be skipped. For a static collider rec.rigidbody is null,
            // which equals a search that finds none.
            bool ownBody = rec.rigidbody && rec.owner == &c->collider.gameObject();
            if (!ownBody && nearestRigidbody(c->collider) != rec.rigidbody) {
                reattach.push_back(c);  // reparented: another body carries it now
            } else if (poseChanged(*c)) {
                destroyFixtures(*c);
                buildFixtures(*c);
                massDirty = true;
            }
        }
        // Settled before the waiting pushes are applied, so they act on the mass of the rebuilt
        // shapes.
        if (massDirty) updateMass(rec);
        if (rec.rigidbody && !rec.rigidbody->impl()->pending.empty()) {
            // Moved out first, so a push queued while these are applied goes to a fresh list.
            auto pushes = std::move(rec.rigidbody->impl()->pending);
            rec.rigidbody->impl()->pending.clear();
            for (const auto& p : pushes) {
                if (p.torque)
                    rec.rigidbody->AddTorque(p.amount.z, p.mode);
                else
                    rec.rigidbody->AddForce(p.amount, p.mode);
            }
        }
    }
    for (ColliderImpl* c : reattach) {
        detach(*c);
        attach(*c);
    }
}

// Box2D calls this from inside Step for touching solid contacts, more than once for a contact that
// is handled again in a continuous sub-step. The world is locked at that time, so it only takes
// notes.
void PhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold*) {
    const b2Body* a = contact->GetFixtureA()->GetBody();
    const b2Body* b = contact->GetFixtureB()->GetBody();
    // Recorded before the solver changes the velocities, so impacts report their full speed.
    preSolveVelocity_.emplace_back(contact, b->GetLinearVelocity() - a->GetLinearVelocity());
}

void PhysicsWorld::writeBack() {
    for (BodyRecord* rec : bodies_) {
        // Static bodies follow their transforms and not the other way round.
        if (!rec->rigidbody || !rec->body->IsAwake()) continue;
        Transform& t = rec->owner->transform();
        b2Vec2 bp = rec->body->GetPosition();
        Vector3 p = t.position();
        // Written only on a difference, so a body that did not move leaves its transform
        // untouched; z is passed through unchanged.
        if (p.x != bp.x || p.y != bp.y) t.setPosition({bp.x, bp.y, p.z});
        Vector3 e = t.eulerAngles();
        if (angleGap(e.z * kDeg2Rad, rec->body->GetAngle()) > 1e-6f)
            t.setEulerAngles({e.x, e.y, wrapDegrees(rec->body->GetAngle() * kRad2Deg)});
        // Read after the writes. With the old stamps the next sync would take the step's own
        // motion for a move by game code.
        rec->stamp = t.changeStamp();
        for (ColliderImpl* c : rec->colliders) c->stamp = c->collider.transform().changeStamp();
    }
}

void PhysicsWorld::recordPoses(bool after) {
    for (BodyRecord* rec : bodies_) {
        if (!rec->rigidbody) continue;
        const Transform& t = rec->owner->transform();
        (after ? rec->posTo : rec->posFrom) = t.position();
        (after ? rec->angleTo : rec->angleFrom) = t.eulerAngles().z;
        // Cleared before the solve and set after it, so it is true only when both ends belong to
        // the same step. A newly created body has it false and is drawn where it stands until it
        // has been through a step.
        rec->posed = after;
    }
}

void PhysicsWorld::placeBetweenSteps(float progress, std::vector<PosesBetweenSteps::Saved>& saved) {
    const float p = std::clamp(progress, 0.0f, 1.0f);
    for (BodyRecord* rec : bodies_) {
        if (!rec->rigidbody || !rec->posed) continue;
        Transform& t = rec->owner->transform();
        // Code that moved or turned the body since the step has the last word.
        const Vector3 now = t.position();
        const Vector3 euler = t.eulerAngles();
        const bool slide = now.x == rec->posTo.x && now.y == rec->posTo.y &&
                           (rec->posFrom.x != rec->posTo.x || rec->posFrom.y != rec->posTo.y);
        // Exact comparison works because angleTo was read from this same transform, so any
        // difference means a later change. Sliding and turning are judged apart: a body that code
        // turned since the step can still slide.
        const bool turn = euler.z == rec->angleTo && rec->angleFrom != rec->angleTo;
        if (!slide && !turn) continue;
        // Has to be read before the transform is moved below, which changes the stamps.
        bool synced = rec->stamp == t.changeStamp();
        for (const ColliderImpl* c : rec->colliders) synced = synced && c->stamp == c->collider.transform().changeStamp();
        // Local values are saved, so putting them back needs no conversion through a parent that
        // may itself have been moved for drawing.
        saved.push_back({&t, t.localPosition(), t.localEulerAngles(), rec, synced});
        if (slide)
            t.setPosition({rec->posFrom.x + (rec->posTo.x - rec->posFrom.x) * p,
                           rec->posFrom.y + (rec->posTo.y - rec->posFrom.y) * p, now.z});
        if (turn) {
            // remainder takes the short way round: from 350 to 10 the difference of -340 becomes
            // 20, so halfway is 360, wrapped to 0.
            const float gap = std::remainder(rec->angleTo - rec->angleFrom, 360.0f);
            t.setEulerAngles({euler.x, euler.y, wrapDegrees(rec->angleFrom + gap * p)});
        }
    }
}

void PhysicsWorld::restorePoses(const std::vector<PosesBetweenSteps::Saved>& saved) {
    for (const auto& s : saved) {
        s.transform->setLocalPosition(s.localPosition);
        s.transform->setLocalEulerAngles(s.localEuler);
        // A body with a change it had not yet seen keeps its old stamp, so the next sync still
        // finds that change. The others take the stamp left by the restore itself.
        if (!s.wasSynced) continue;
        s.body->stamp = s.transform->changeStamp();
        for (ColliderImpl* c : s.body->colliders) c->stamp = c->collider.transform().changeStamp();
    }
}

void PhysicsWorld::collectCollisions() {
    collisions_.clear();
    points_.clear();
    // The last velocity reported for each contact, found by halving.
    std::stable_sort(preSolveVelocity_.begin(), preSolveVelocity_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // The stable sort keeps the reports of one contact in order of arrival, so the entry just
    // before the upper bound is the latest. Null when the contact had no report.
    auto velocityBefore = [&](b2Contact* c) -> const b2Vec2* {
        auto it = std::upper_bound(preSolveVelocity_.begin(), preSolveVelocity_.end(), c,
                                   [](b2Contact* v, const auto& e) { return v < e.first; });
        return it != preSolveVelocity_.begin() && std::prev(it)->first == c ? &std::prev(it)->second : nullptr;
    };
    for (b2Contact* contact = world_.GetContactList(); contact; contact = contact->GetNext()) {
        // The list also holds pairs whose boxes meet while the shapes do not.
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) continue;
        Collider* ca = &implOf(fa)->collider;
        Collider* cb = &implOf(fb)->collider;
        if (ca == cb) continue;
        Pair key = ordered(ca, cb);
        bool flipped = key.a != ca;  // the pair's a is the contact's fixture B

        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Box2D's normal points from the contact's fixture A to B, so it is turned round when the
        // pair has them the other way.
        b2Vec2 normal = flipped ? -wm.normal : wm.normal;

        // A handful of pairs touch at once: a linear look beats hashing them.
        size_t event = 0;
        while (event < collisions_.size() && !(collisions_[event].pair == key)) ++event;
        // The first contact of a pair creates its event and sets the velocity; further ones, such
        // as other segments of an edge, only add points.
        if (event == collisions_.size()) {
            b2Vec2 rel;
            if (const b2Vec2* v = velocityBefore(contact))
                rel = *v;
            else
                rel = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
            if (flipped) rel = -rel;
            // touching_ still holds the pairs of the previous step, so a pair missing there has
            // just begun to touch. That is why it is replaced only at the end.
            collisions_.push_back({key, !sortedHas(touching_, key), rel, 0, 0});
        }
        const int n = contact->GetManifold()->pointCount;
        for (int i = 0; i < n; ++i) rawPoints_.push_back({event, {wm.points[i], normal}});
        collisions_[event].pointCount += static_cast<size_t>(n);
    }
    // A pair's contacts can be spread across the list; gather its points together.
    size_t next = 0;
    // A running total gives each event its own stretch of points_: counts of 2, 1 and 2 start at
    // 0, 2 and 3.
    for (CollisionEvent& e : collisions_) {
        e.firstPoint = next;
        next += e.pointCount;
    }
    points_.resize(next);
    // Counts the points already placed for each event; with the counts above, the third event's
    // two points go to 3 and 4.
    scratchFill_.assign(collisions_.size(), 0);
    for (const auto& [event, tp] : rawPoints_)
        points_[collisions_[event].firstPoint + scratchFill_[event]++] = tp;
    rawPoints_.clear();
    touching_.clear();
    for (const CollisionEvent& e : collisions_) touching_.push_back(e.pair);
    // The events follow Box2D's contact list, so the pairs need sorting before the next step can
    // look them up.
    std::sort(touching_.begin(), touching_.end(), pairBefore);
}

void PhysicsWorld::considerTrigger(b2Fixture* f, b2Fixture* g) {
    ColliderImpl* self = implOf(f);
    ColliderImpl* other = implOf(g);
    // Colliders carried by one body move as one and do not trigger each other.
    if (other == self || g->GetBody() == f->GetBody()) return;
    // At least one side must be a moving body.
    if (!moves(f->GetBody()) && !moves(g->GetBody())) return;
    // Tested at the poses the step ended with, as everything else after a step.
    if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(), g->GetBody()->GetTransform()))
        return;
    // A pair can be added several times, once for each overlapping pair of fixtures;
    // collectTriggers removes the repeats.
    scratchPairs_.push_back(ordered(&self->collider, &other->collider));
}

void PhysicsWorld::collectTriggers() {
    triggers_.clear();
    scratchPairs_.clear();
    // With a dynamic body on either side Box2D keeps a contact for every sensor pair whose boxes
    // meet, found again after the step moved the bodies.
    for (b2Contact* contact = world_.GetContactList(); contact; contact = contact->GetNext()) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        // The sensor goes first. When both are sensors one call is enough, since the pair is
        // ordered anyway.
        if (fa->IsSensor()) considerTrigger(fa, fb);
        else if (fb->IsSensor()) considerTrigger(fb, fa);
    }
    // It makes none between bodies that are not dynamic: those of kinematic bodies are looked up.
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*>* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            found->push_back(f);
            return true;
        }
    } query;
    query.found = &scratchFixtures_;
    for (BodyRecord* rec : bodies_) {
        if (!rec->body || rec->body->GetType() != b2_kinematicBody) continue;
        for (ColliderImpl* c : rec->colliders)
            for (b2Fixture* f : c->fixtures) {
                scratchFixtures_.clear();
                // This only finds fixtures whose boxes meet; considerTrigger tests the real
                // shapes.
                world_.QueryAABB(&query, f->GetAABB(0));
                for (b2Fixture* g : scratchFixtures_) {
                    if (g->GetBody()->GetType() == b2_dynamicBody) continue;  // has its contact
                    if (f->IsSensor()) considerTrigger(f, g);
                    else if (g->IsSensor()) considerTrigger(g, f);
                }
            }
    }
    // Two kinematic bodies also find each other from both sides. Sorting brings repeats together
    // for unique, serves the lookups below and sets the order of the callbacks.
    std::sort(scratchPairs_.begin(), scratchPairs_.end(), pairBefore);
    scratchPairs_.erase(std::unique(scratchPairs_.begin(), scratchPairs_.end()), scratchPairs_.end());
    // triggerPairs_ still holds the previous step: pairs found only there have ended, pairs in
    // both lists stay and the rest are new. Exits are queued ahead of the others.
    for (const Pair& p : triggerPairs_)
        if (!sortedHas(scratchPairs_, p)) triggers_.push_back({p, TriggerKind::Exit});
    for (const Pair& p : scratchPairs_)
        triggers_.push_back({p, sortedHas(triggerPairs_, p) ? TriggerKind::Stay : TriggerKind::Enter});
    triggerPairs_.swap(scratchPairs_);
}

// Asked again between callbacks, because each of them may disable or destroy either side.
bool PhysicsWorld::live(const Collider* c) {
    return c->impl()->host && c->isActiveAndEnabled() && !c->gameObject().isDestroyed();
}

void PhysicsWorld::deliverTrigger(TriggerKind kind, Collider& receiver, Collider& other) {
    GameObject& go = receiver.gameObject();
    // Only the object is checked, not whether the receiving collider is live: exits are also sent
    // for colliders that have already left the world.
    if (go.isDestroyed()) return;
    // The components the object has now; any added by a callback wait for the next contact.
    const auto& comps = go.components();
    const size_t count = comps.size();
    // The starting count leaves out components added by a callback, while the second test covers a
    // list that has become shorter.
    for (size_t i = 0; i < count && i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        if (comp->isDestroyed() || go.isDestroyed() || !comp->isActiveAndEnabled()) continue;
        switch (kind) {
            case TriggerKind::Enter: Engine::guarded(*comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(other); }); break;
            case TriggerKind::Stay: Engine::guarded(*comp, "OnTriggerStay", [&] { comp->OnTriggerStay(other); }); break;
            case TriggerKind::Exit: Engine::guarded(*comp, "OnTriggerExit", [&] { comp->OnTriggerExit(other); }); break;
        }
    }
}

void PhysicsWorld::deliverCollision(const CollisionEvent& e, bool toA) {
    Collider& receiver = toA ? *e.pair.a : *e.pair.b;
    Collider& other = toA ? *e.pair.b : *e.pair.a;
    Collision& col = scratchCollision_;  // reused: its contact list keeps its room
    col.gameObject = &other.gameObject();
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    // Stored as b minus a, normals from a towards b; the receiver wants its own view.
    b2Vec2 rel = toA ? -e.relVelocity : e.relVelocity;
    // Say a rests and b falls at (0, -5). The stored value is (0, -5), so a is told (0, 5), its
    // own velocity minus b's.
    col.relativeVelocity = toV3(rel);
    col.contacts.clear();
    for (size_t i = 0; i < e.pointCount; ++i) {
        // Unlike the events, the points are read in place. They hold still during the callbacks
        // because step refuses to run inside a step.
        const TouchPoint& tp = points_[e.firstPoint + i];
        b2Vec2 n = toA ? -tp.normal : tp.normal;
        col.contacts.push_back({toV3(tp.point), toV3(n)});
    }
    GameObject& go = receiver.gameObject();
    const auto& comps = go.components();
    const size_t count = comps.size();
    for (size_t i = 0; i < count && i < comps.size(); ++i) {
        Component* comp = comps[i].get();
        // Once either collider is out, the remaining components hear nothing more of this contact.
        if (!live(&receiver) || !live(&other)) return;
        if (comp->isDestroyed() || !comp->isActiveAndEnabled()) continue;
        if (e.enter)
            Engine::guarded(*comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(col); });
        else
            Engine::guarded(*comp, "OnCollisionStay", [&] { comp->OnCollisionStay(col); });
    }
}

void PhysicsWorld::dispatch() {
    // Game code may change the world from here on; work from copies of this step's events.
    std::vector<TriggerEvent> triggers;
    triggers.swap(triggers_);
    std::vector<CollisionEvent> collisions;
    collisions.swap(collisions_);

    for (const TriggerEvent& t : triggers) {
        // Enter and stay need both sides live, and the test is repeated before the second side is
        // told. Exits go through regardless, since a side that has gone is often why they are
        // sent.
        if (t.kind != TriggerKind::Exit && (!live(t.pair.a) || !live(t.pair.b))) continue;
        deliverTrigger(t.kind, *t.pair.a, *t.pair.b);
        if (t.kind != TriggerKind::Exit && (!live(t.pair.a) || !live(t.pair.b))) continue;
        deliverTrigger(t.kind, *t.pair.b, *t.pair.a);
    }
    for (const CollisionEvent& e : collisions) {
        if (!live(e.pair.a) || !live(e.pair.b)) continue;
        deliverCollision(e, true);
        deliverCollision(e, false);
    }
    // Hand the buffers back so the next step reuses their capacity.
    triggers.clear();
    collisions.clear();
    if (triggers_.empty()) triggers_.swap(triggers);
    if (collisions_.empty()) collisions_.swap(collisions);
}

void PhysicsWorld::slowBySliding(b2Body& body, float deceleration, float spinDeceleration, float dt) {
    if (deceleration > 0) {
        const b2Vec2 v = body.GetLinearVelocity();
        const float speed = v.Length();
        const float slower = speed - deceleration * dt;
        if (speed > 0) body.SetLinearVelocity(slower > 0 ? (slower / speed) * v : b2Vec2_zero);
    }
    if (spinDeceleration > 0) {
        const float w = body.GetAngularVelocity();
        const float slower = std::fabs(w) - spinDeceleration * dt;
        if (w != 0) body.SetAngularVelocity(slower > 0 ? std::copysign(slower, w) : 0.0f);
    }
}

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        log::error("Physics step requested from inside a physics step; ignored");
        return;
    }
    stepping_ = true;
    syncTransforms();
    recordPoses(false);
    preSolveVelocity_.clear();
    for (BodyRecord* rec : bodies_)
        if (rec->rigidbody && rec->body && rec->body->GetType() == b2_dynamicBody)
            slowBySliding(*rec->body, rec->rigidbody->slidingFriction(), rec->rigidbody->spinFriction(), dt);
    world_.Step(dt, kVelocityIterations, kPositionIterations);
    writeBack();
    recordPoses(true);
    collectCollisions();
    collectTriggers();
    dispatch();
    stepping_ = false;
}

// ---- queries -----------------------------------------------------------------------------------

void PhysicsWorld::queryPoint(Vector2 p, bool includeTriggers, std::vector<Collider*>& out) {
    syncTransforms();
    struct Query : b2QueryCallback {
        b2Vec2 point;
        bool triggers;
        std::vector<Collider*>* out;
        bool ReportFixture(b2Fixture* f) override {
            if (f->IsSensor() && !triggers) return true;
            Collider* c = &implOf(f)->collider;
            // TestPoint decides on the exact shape; edges contain no point, so an EdgeCollider is
            // not found this way. The search keeps a collider from being listed twice.
            if (f->TestPoint(point) && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return true;
        }
    } q;
    q.point = toB2(p);
    q.triggers = includeTriggers;
    q.out = &out;
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(kMinExtent, kMinExtent);
    box.upperBound = q.point + b2Vec2(kMinExtent, kMinExtent);
    world_.QueryAABB(&q, box);
}

void PhysicsWorld::queryCircle(Vector2 center, float radius, bool includeTriggers, std::vector<Collider*>& out) {
    syncTransforms();
    struct Query : b2QueryCallback {
        b2CircleShape circle;
        // The circle's centre is already in world coordinates, so its own transform does nothing.
        b2Transform identity;
        bool triggers;
        std::vector<Collider*>* out;
        bool ReportFixture(b2Fixture* f) override {
            if (f->IsSensor() && !triggers) return true;
            Collider* c = &implOf(f)->collider;
            // A collider already found through another fixture skips the costlier shape test.
            if (std::find(out->begin(), out->end(), c) != out->end()) return true;
            if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
                out->push_back(c);
            return true;
        }
    } q;
    q.circle.m_p = toB2(center);
    // A negative radius is treated as a point.
    q.circle.m_radius = std::max(radius, 0.0f);
    q.identity.SetIdentity();
    q.triggers = includeTriggers;
    q.out = &out;
    float r = q.circle.m_radius + kMinExtent;
    b2AABB box;
    box.lowerBound = q.circle.m_p - b2Vec2(r, r);
    box.upperBound = q.circle.m_p + b2Vec2(r, r);
    world_.QueryAABB(&q, box);
}

void PhysicsWorld::raycast(Vector2 origin, Vector2 direction, float maxDistance, bool includeTriggers, bool all,
                           std::vector<RaycastHit>& out) {
    float len = direction.magnitude();
    // Written as a negation so that NaN is rejected as well; out is left as it was.
    if (len < 1e-8f || !(maxDistance > 0)) return;
    syncTransforms();
    // Box2D needs a finite segment.
    maxDistance = std::min(maxDistance, 1e6f);
    // With unit length, the fraction Box2D reports times the ray's length is a distance: 0.25 of 8
    // units is 2.
    b2Vec2 dir = toB2(direction / len);
    b2Vec2 p1 = toB2(origin);
    b2Vec2 p2 = p1 + maxDistance * dir;

    struct Cast : b2RayCastCallback {
        bool triggers, all;
        float length;
        std::vector<RaycastHit>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            // -1 tells Box2D to pass over this fixture and go on.
            if (f->IsSensor() && !triggers) return -1;
            Collider* c = &implOf(f)->collider;
            RaycastHit hit{c, toV3(point), toV3(normal), fraction * length};
            if (!all) {
                // Fixtures are not reported in order of distance. As each hit shortens the ray, a
                // later report is nearer and replaces the one held.
                out->assign(1, hit);
                return fraction;  // clip: only nearer hits matter now
            }
            // One hit per collider: a ray crossing several segments of an edge keeps only the
            // nearest.
            auto same = std::find_if(out->begin(), out->end(), [&](const RaycastHit& h) { return h.collider == c; });
            if (same == out->end())
                out->push_back(hit);
            else if (hit.distance < same->distance)
                *same = hit;
            // Keeps the ray at full length, so farther colliders are still reported.
            return 1;
        }
    } cast;
    cast.triggers = includeTriggers;
    cast.all = all;
    cast.length = maxDistance;
    cast.out = &out;
    world_.RayCast(&cast, p1, p2);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// ---- public query API --------------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapPointAll(Vector2 point, bool includeTriggers) {
    std::vector<Collider*> out;
    if (auto* w = PhysicsWorld::existing()) w->queryPoint(point, includeTriggers, out);
    return out;
}

std::vector<Collider*> Physics::OverlapCircleAll(Vector2 center, float radius, bool includeTriggers) {
    std::vector<Collider*> out;
    if (auto* w = PhysicsWorld::existing()) w->queryCircle(center, radius, includeTriggers, out);
    return out;
}

bool Physics::Raycast(Vector2 origin, Vector2 direction, float maxDistance, RaycastHit& hit, bool includeTriggers) {
    std::vector<RaycastHit> out;
    if (auto* w = PhysicsWorld::existing()) w->raycast(origin, direction, maxDistance, includeTriggers, false, out);
    // On a miss, or with no world yet, hit keeps whatever the caller had in it.
    if (out.empty()) return false;
    hit = out.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector2 origin, Vector2 direction, float maxDistance,
                                            bool includeTriggers) {
    std::vector<RaycastHit> out;
    if (auto* w = PhysicsWorld::existing()) w->raycast(origin, direction, maxDistance, includeTriggers, true, out);
    return out;
}

void Physics::Simulate(float dt) {
    // Does nothing until something has created the world through get().
    if (auto* w = PhysicsWorld::existing()) w->step(dt);
}

PosesBetweenSteps::PosesBetweenSteps(float progress) {
    // The saved entries point at transforms and body records, so both must outlive the scope.
    if (auto* w = PhysicsWorld::existing()) w->placeBetweenSteps(progress, saved_);
}

// With no world the list is empty and nothing is restored.
PosesBetweenSteps::~PosesBetweenSteps() { PhysicsWorld::restorePoses(saved_); }

}  // namespace pf
