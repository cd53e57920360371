#include "match/pitch_builder.h"

#include <string>

#include "match/aim_power_look.h"
#include "match/ball_manager.h"
#include "match/ball_trail.h"
#include "match/bumper_controller.h"
#include "match/collision_checker.h"
#include "match/formation_manager.h"
#include "match/goal_rescue.h"
#include "match/mouse_follow.h"
#include "match/opponent_ai.h"
#include "match/opponent_unit_controller.h"
#include "match/player_ai.h"
#include "match/player_collider_manager.h"
#include "match/player_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/world_renderers.h"

using namespace pf;
using namespace pitch;

namespace {

// Draw order of the placeholder looks.
constexpr int kOrderAimUnder = 4;
// The neighbouring values are in use too: unit rims take 10 + 1 = 11, the ball's trail 12 - 1 = 11
// and its seam 12 + 1 = 13. A new layer has to fit around those.
constexpr int kOrderRing = 5;
constexpr int kOrderUnit = 10;
constexpr int kOrderBall = 12;
constexpr int kOrderAimOver = 14;

// Holds only until line-up, when PlayerAI::dressUnits dresses the human sides.
constexpr Color kUnitNeutral{0.85f, 0.85f, 0.85f, 1};
constexpr Color kSelection{1, 0.92f, 0.25f, 0.95f};

// Takes the four edges and derives centre and size, so x0 < x1 and y0 < y1 must hold or the size
// turns negative. WallTop, for example, spans x -17.1 to 17.1 and y 7.3 to 8.3, giving centre (0,
// 7.8) and size 34.2 by 1. No Rigidbody is added, which is what keeps the box static.
GameObject& staticBox(const char* name, Transform* parent, float x0, float x1, float y0, float y1, float bounce,
                      const char* tag = nullptr) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setPosition({(x0 + x1) / 2, (y0 + y1) / 2, kTableZ});
    auto& box = go.AddComponent<BoxCollider>();
    box.setSize({x1 - x0, y1 - y0, 1});
    box.setBounciness(bounce);
    box.setFriction(kWallFriction);
    if (tag) go.setTag(tag);
    return go;
}

// Adds a new renderer on every call, so calling it twice on one object layers two shapes, as the
// ball does with its disc and seam. The caller sets the radius or end points through the returned
// reference.
ShapeRenderer& shape(GameObject& go, ShapeKind kind, Color colour, int order) {
    auto& s = go.AddComponent<ShapeRenderer>();
    s.kind = kind;
    s.color = colour;
    s.sortingOrder = order;
    return s;
}

Vector3 initialSpot(UnitSide side, int i) {
    switch (side) {
        case UnitSide::Player: return FormationManager::getPositionInFormation(0, i);
        case UnitSide::Opponent: {
            // The formation table is written for the negative-x half, so x is negated to put the
            // CPU on the other side.
            Vector3 p = FormationManager::getPositionInFormation(3, i);
            return {-p.x, p.y, kTableZ};
        }
        // With five units y runs -6.75, -3.75, -0.75, 2.25, 5.25. Spots 3 apart leave 1.2 between
        // discs of radius 0.9, and all lie between the walls.
        case UnitSide::Player2:
            // Clear of the CPU's set: both stand in the scene until the match switches one off.
            return {5.5f, -6.75f + 3.0f * static_cast<float>(i), kTableZ};
    }
    // Reached only by a value outside the enum.
    return {};
}

// The tag also starts the object's name in buildUnits, and line-up finds the human sets by tag, so
// a change here must be matched there.
const char* tagOf(UnitSide side) {
    switch (side) {
        case UnitSide::Player: return "Player";
        case UnitSide::Player2: return "Player_2";
        case UnitSide::Opponent: return "Opponent";
    }
    return "";
}

}  // namespace

GameObject& buildPitchPhysics(const PitchOptions& options) {
    Engine::ConstructionScope scope;
    GameObject& root = GameObject::Create("Pitch");
    Transform* r = &root.transform();
    // With the current constants outer is 17.1 and back is 16.1: the far and near faces of the
    // wall behind the net.
    const float outer = kGoalLineX + kNetDepth + kWallThickness;
    const float back = kGoalLineX + kNetDepth;

    // Both walls run out to the same x as the end walls' far faces, which closes the corners.
    staticBox("WallTop", r, -outer, outer, kTop, kTop + kWallThickness, kWallBounciness);
    staticBox("WallBottom", r, -outer, outer, kBottom - kWallThickness, kBottom, kWallBounciness);
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "Left" : "Right";
        // Mirrors a range for the left side and swaps its ends, so the lower x still comes first
        // as staticBox needs: (14.5, 17.1) becomes (-17.1, -14.5).
        auto span = [&](float a, float b) { return side < 0 ? std::pair{-b, -a} : std::pair{a, b}; };
        // End walls beside the mouth, from the goal line outwards.
        auto [ex0, ex1] = span(kGoalLineX, outer);
        // These blocks reach from the goal line to behind the net, so their faces at y 2.7 and
        // -4.7 also form the sides of the goal box.
        staticBox(("EndWallUpper" + s).c_str(), r, ex0, ex1, kMouthTop, kTop, kWallBounciness);
        staticBox(("EndWallLower" + s).c_str(), r, ex0, ex1, kBottom, kMouthBottom, kWallBounciness);
        // The net: back and both sides of the goal box behind the mouth.
        auto [bx0, bx1] = span(back, outer);
        staticBox(("NetBack" + s).c_str(), r, bx0, bx1, kMouthBottom, kMouthTop, kNetBounciness);

        // Each post is centred on a corner of the mouth and juts 0.22 into it, so the 7.4 opening
        // is 6.96 clear.
        for (float y : {kMouthTop, kMouthBottom}) {
            GameObject& post = GameObject::Create("GatePost" + s, r);
            post.setTag("gatePost");
            post.transform().setPosition({side * kGoalLineX, y, kTableZ});
            auto& c = post.AddComponent<CircleCollider>();
            c.setRadius(kPostRadius);
            c.setBounciness(kPostBounciness);
            c.setFriction(kWallFriction);
            shape(post, ShapeKind::Disc, Color::white(), kOrderUnit).radius = kPostRadius;
        }

        // On the right this spans x 15.0 to 16.1. A ball of radius 0.45 first touches it with its
        // centre at 14.55, just past the line at 14.5.
        auto [tx0, tx1] = span(kGoalLineX + kTriggerInset, back);
        GameObject& trigger = staticBox(side < 0 ? "PlayerGoalTrigger" : "OpponentGoalTrigger", r, tx0, tx1,
                                        kMouthBottom, kMouthTop, 0, side < 0 ? "playerGoalTrigger" : "opponentGoalTrigger");
        // staticBox makes a solid box; without this flag it would block the goal.
        trigger.GetComponent<BoxCollider>()->setIsTrigger(true);
    }

    // A bare marker with no collider, in the middle of the negative-x goal box at (-15.3, -1).
    GameObject& centre = GameObject::Create("PlayerBasketCenter", r);
    centre.setTag("PlayerBasketCenter");
    centre.transform().setPosition({-(kGoalLineX + kNetDepth / 2), (kMouthTop + kMouthBottom) / 2, kTableZ});

    if (options.bumpers) {
        const Vector2 spots[] = {{0, 5.3f}, {-7.5f, -6.3f}, {7.5f, -6.3f}};
        int n = 1;
        for (Vector2 at : spots) {
            GameObject& b = GameObject::Create("Bumper-" + std::to_string(n++), r);
            b.setTag("bumper");
            b.transform().setPosition({at.x, at.y, kTableZ});
            auto& c = b.AddComponent<CircleCollider>();
            c.setRadius(kBumperRadius);
            c.setBounciness(kBumperBounciness);
            b.AddComponent<AudioSource>();
            b.AddComponent<BumperController>();
            shape(b, ShapeKind::Disc, {0.95f, 0.55f, 0.1f, 1}, kOrderUnit).radius = kBumperRadius;
            // A second renderer on the same object, one order higher so the rim shows over the
            // disc.
            auto& rim = shape(b, ShapeKind::Ring, Color::white(), kOrderUnit + 1);
            rim.radius = kBumperRadius;
            rim.thickness = 0.1f;
        }
    }
    return root;
}

GameObject& buildBall() {
    Engine::ConstructionScope scope;
    GameObject& ball = GameObject::Create("Ball");
    ball.setTag("ball");
    ball.transform().setPosition({0, -0.81f, kTableZ});
    auto& c = ball.AddComponent<CircleCollider>();
    c.setRadius(kBallRadius);
    c.setBounciness(kBallBounciness);
    c.setFriction(kBallFriction);
    auto& body = ball.AddComponent<Rigidbody>();
    body.setMass(kBallMass);
    body.setDrag(BallManager::kRollingDrag);
    body.setAngularDrag(kBallAngularDrag);
    body.setSlidingFriction(kBallSlidingFriction);
    body.setSpinFriction(kBallSpinFriction);
    body.setContinuousCollision(true);
    ball.AddComponent<AudioSource>();
    auto& manager = ball.AddComponent<BallManager>();
    manager.xmin = kBallXMin;
    manager.xmax = kBallXMax;
    manager.ymin = kBallYMin;
    manager.ymax = kBallYMax;
    ball.AddComponent<BallTrail>().sortingOrder = kOrderBall - 1;
    shape(ball, ShapeKind::Disc, Color::white(), kOrderBall).radius = kBallRadius;
    auto& seam = shape(ball, ShapeKind::Ring, {0.1f, 0.1f, 0.12f, 1}, kOrderBall + 1);
    seam.radius = kBallRadius;
    seam.thickness = 0.07f;
    return ball;
}

// Returns a factory, not an object: a probe exists only once the factory is called, and each call
// makes a new one. The lambda captures nothing, so it can outlive this call.
Prefab collisionCheckerPrefab() {
    return [](Transform* parent) -> GameObject& {
        GameObject& probe = GameObject::Create("CollisionChecker", parent);
        auto& c = probe.AddComponent<CircleCollider>();
        c.setRadius(kProbeRadius);
        // As a trigger the probe reports overlaps without pushing the ball or the discs.
        c.setIsTrigger(true);
        // Kinematic, so the probe also notices walls and posts, which are static.
        probe.AddComponent<Rigidbody>().setKinematic(true);
        probe.AddComponent<CollisionChecker>();
        return probe;
    };
}

std::vector<GameObject*> buildUnits(UnitSide side) {
    Engine::ConstructionScope scope;
    std::vector<GameObject*> units;
    const Prefab probe = collisionCheckerPrefab();
    for (int i = 0; i < FormationManager::unitsPerSide; ++i) {
        GameObject& unit = GameObject::Create(std::string(tagOf(side)) + "Unit");
        unit.setTag(tagOf(side));
        unit.transform().setPosition(initialSpot(side, i));
        auto& c = unit.AddComponent<CircleCollider>();
        c.setRadius(kUnitRadius);
        c.setBounciness(kUnitBounciness);
        c.setFriction(kUnitFriction);
        auto& body = unit.AddComponent<Rigidbody>();
        body.setMass(kUnitMass);
        body.setDrag(kUnitDrag);
        body.setAngularDrag(kUnitAngularDrag);
        body.setSlidingFriction(kUnitSlidingFriction);
        body.setSpinFriction(kUnitSpinFriction);
        unit.AddComponent<AudioSource>();
        shape(unit, ShapeKind::Disc, kUnitNeutral, kOrderUnit).radius = kUnitRadius;

        // First child: the selection ring (side B's human units get it tinted at line-up).
        GameObject& ring = GameObject::Create("SelectionCircle", &unit.transform());
        ring.transform().setLocalPosition({0, 0, 0.02f});
        auto& rs = shape(ring, ShapeKind::Ring, kSelection, kOrderRing);
        rs.radius = kUnitRadius + 0.22f;
        rs.thickness = 0.12f;
        ring.SetActive(false);

        GameObject& rim = GameObject::Create("Rim", &unit.transform());
        auto& rimShape = shape(rim, ShapeKind::Ring, {1, 1, 1, 0.9f}, kOrderUnit + 1);
        rimShape.radius = kUnitRadius;
        rimShape.thickness = 0.1f;

        if (side == UnitSide::Opponent) {
            unit.AddComponent<OpponentUnitController>().selectionCircle = &ring;
        } else {
            unit.AddComponent<playerController>().selectionCircle = &ring;
            // Every human disc sounds on the ball, side B's too: its player must hear the kick.
            unit.AddComponent<playerColliderManager>();
        }
        auto& rescue = unit.AddComponent<GoalRescue>();
        rescue.collisionChecker = probe;
        // The CPU's columns start a little further out than the human units'.
        rescue.lineX = side == UnitSide::Opponent ? 14.56f : 14.5f;
        units.push_back(&unit);
    }
    return units;
}

void buildAimHelpers() {
    Engine::ConstructionScope scope;
    GameObject& begin = GameObject::Create("MouseHelperBegin");
    begin.setTag("mouseHelperBegin");
    begin.transform().setPosition({0, 0, kTableZ});
    begin.AddComponent<mouseFollow>();

    GameObject& end = GameObject::Create("MouseHelperEnd");
    end.setTag("mouseHelperEnd");
    end.transform().setPosition({0, 0, kTableZ});

    // Flat arrow under the unit along the pull; grows with the scale the aim gives it.
    GameObject& arrow = GameObject::Create("HelperArrow");
    arrow.setTag("helperArrow");
    auto& a = shape(arrow, ShapeKind::Arrow, {1, 1, 1, 0.55f}, kOrderAimUnder);
    a.from = {0, 0};
    a.to = {-0.32f, 0};
    a.thickness = 0.05f;
    a.headWidth = 0.12f;
    // Hidden until an aim is shown; this, the shoot circle and the arrow body are switched
    // together.
    arrow.SetActive(false);

    GameObject& circle = GameObject::Create("ShootCircle");
    circle.setTag("shootCircle");
    auto& c = shape(circle, ShapeKind::Ring, {1, 1, 1, 0.45f}, kOrderAimUnder);
    c.radius = 0.3f;
    c.thickness = 0.015f;
    circle.SetActive(false);

    GameObject& pivot = GameObject::Create("AimPivot");
    pivot.setTag("aimPivot");
    pivot.transform().setPosition({0, 0, kTableZ});

    // The pointing arrow is scaled by -7.5, so its body is drawn towards local +x and ends up
    // pointing the way the unit will go, clear of the disc.
    GameObject& aim = GameObject::Create("AimArrow");
    aim.setTag("aimArrow");
    aim.transform().setLocalScale({-7.5f, -7.5f, -0.01f});
    GameObject& body = GameObject::Create("AimArrowBody", &aim.transform());
    body.setTag("aimArrowBody");
    auto& b = shape(body, ShapeKind::Arrow, {1, 0.85f, 0.2f, 0.95f}, kOrderAimOver);
    // Scaled by -7.5, the body runs from -1.125 to -2.4 along x, so it starts 0.225 beyond the
    // edge of a 0.9 disc.
    b.from = {0.15f, 0};
    b.to = {0.32f, 0};
    b.thickness = 0.025f;
    b.headWidth = 0.07f;
    // Only the body is hidden. Its parent stays active, so it can be placed and turned while
    // nothing shows.
    body.SetActive(false);
    buildAimPowerLook();
}

void buildSideControllers() {
    Engine::ConstructionScope scope;
    GameObject& player = GameObject::Create("PlayerAI");
    player.setTag("playerAI");
    player.AddComponent<PlayerAI>();
    GameObject& cpu = GameObject::Create("OpponentAI");
    cpu.setTag("opponentAI");
    cpu.AddComponent<OpponentAI>();
}

// PlayerAI looks up the units and aim objects by tag when it starts, so all of them have to be
// built by then.
void buildMatchContent(const PitchOptions& options) {
    Engine::ConstructionScope scope;
    buildPitchPhysics(options);
    buildBall();
    buildUnits(UnitSide::Player);
    buildUnits(UnitSide::Player2);
    buildUnits(UnitSide::Opponent);
    buildAimHelpers();
    buildSideControllers();
}
