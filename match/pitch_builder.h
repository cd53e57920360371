#pragma once
// The physical content of the match scene: walls, goals, posts, triggers, bumpers, the ball, the
// three unit sets, the aim helpers and the two side controllers. No art and no match controller:
// looks are placeholder shapes meant to be restyled.
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

struct PitchOptions {
    bool bumpers = false;
};

enum class UnitSide { Player, Player2, Opponent };

// Tuned values, with the reasons they were chosen.
namespace pitch {

// Geometry of the pitch frame. The walls' inner faces keep the whole ball within y -9.35 .. 7.3 and
// x within the goal lines; the goal mouths open between the posts.
constexpr float kGoalLineX = 14.5f;
constexpr float kMouthTop = 2.7f, kMouthBottom = -4.7f;
constexpr float kTop = 7.3f, kBottom = -9.35f;
constexpr float kNetDepth = 1.6f;
constexpr float kWallThickness = 1;  // thick walls: nothing tunnels through at the speed cap
constexpr float kPostRadius = 0.22f;
// The goal triggers start half a ball behind the line, so a goal needs the ball mostly over it.
constexpr float kTriggerInset = 0.5f;

constexpr float kTableZ = -0.5f;

// Discs. Mass 4 against the ball's 1 makes a disc hitting the ball send it off faster than the
// disc itself (about 1.7 x 4/5 of the disc's speed with the ball's restitution).
constexpr float kUnitRadius = 0.9f;
constexpr float kUnitMass = 4;
// Drag slows a body in proportion to its speed and the table's sliding friction takes a steady
// amount off it, so a disc stops instead of creeping for seconds: from v0 it stops after
// ln(1 + drag v0 / friction) / drag seconds, over (v0 - friction t) / drag units. A full kick
// (impulse 80.3, 20 u/s on mass 4) covers about 15 units, half the pitch, and stops after 1.9 s.
constexpr float kUnitDrag = 0.7f;
constexpr float kUnitSlidingFriction = 5;  // units/s^2
constexpr float kUnitSpinFriction = 3;     // rad/s^2: a knocked disc stops turning too
constexpr float kUnitAngularDrag = 2;
// Disc-to-disc knocks are softer than the ball's; against walls the wall's value wins (Box2D
// takes the larger restitution of a pair).
constexpr float kUnitBounciness = 0.5f;
constexpr float kUnitFriction = 0.2f;

// Ball: lighter and livelier than the discs. Its damping is switched by BallManager (2 below speed
// 0.5, else 0.9); 0.9 is also its starting value. Continuous collision, as it is the fastest body.
constexpr float kBallRadius = 0.45f;
constexpr float kBallMass = 1;
constexpr float kBallBounciness = 0.7f;
constexpr float kBallFriction = 0.15f;
constexpr float kBallAngularDrag = 1;
// A ball struck at 17 u/s rolls about 14 units and stops after 2.6 s (with its damping rule).
constexpr float kBallSlidingFriction = 1.6f;  // units/s^2
constexpr float kBallSpinFriction = 3;        // rad/s^2

// Walls and posts bounce things back briskly; the net swallows the ball.
constexpr float kWallBounciness = 0.65f;
constexpr float kPostBounciness = 0.7f;
constexpr float kNetBounciness = 0.15f;
constexpr float kWallFriction = 0.1f;

// Bumpers: round obstacles on the positive- and negative-y sides, clear of every formation spot.
constexpr float kBumperRadius = 0.6f;
constexpr float kBumperBounciness = 0.5f;

// The collision probe matches a disc, so a free spot fits the unit that moves there.
constexpr float kProbeRadius = kUnitRadius;

// The rectangle outside which the ball is put back: the inner faces plus a ball, nets included.
constexpr float kBallXMin = -(kGoalLineX + kNetDepth + kBallRadius), kBallXMax = kGoalLineX + kNetDepth + kBallRadius;
constexpr float kBallYMin = kBottom - kBallRadius, kBallYMax = kTop + kBallRadius;

}  // namespace pitch

// Walls, goal nets, posts ("gatePost"), the goal triggers ("playerGoalTrigger" at negative x,
// "opponentGoalTrigger" at positive x), optional bumpers ("bumper") and the goal centre of side A
// ("PlayerBasketCenter"). Returns the root object "Pitch".
pf::GameObject& buildPitchPhysics(const PitchOptions& options);
// The ball (object "Ball", tag "ball") on its start spot.
pf::GameObject& buildBall();
// Five units of one side, tagged "Player", "Player_2" or "Opponent", in line-up order.
std::vector<pf::GameObject*> buildUnits(UnitSide side);
// The pull follower ("mouseHelperBegin") and the aim graphics ("mouseHelperEnd", "helperArrow",
// "shootCircle", "aimPivot", "aimArrow" with its child "aimArrowBody").
void buildAimHelpers();
// The template of the free-spot probe: a trigger circle with CollisionChecker.
pf::Prefab collisionCheckerPrefab();
// The side controllers "playerAI" (PlayerAI) and "opponentAI" (OpponentAI).
void buildSideControllers();
// All of the above, the three unit sets included, in one construction scope.
void buildMatchContent(const PitchOptions& options);
