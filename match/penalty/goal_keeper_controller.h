#pragma once
// The keeper of a penalty kick: the CPU's sweeps from side to side of the goal without pause,
// side A's follows the player's pointer along the goal line while held and snaps back to its spot
// when let go. A hint shows side A how until its first drag.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class Camera;
class GameObject;
}  // namespace pf

class MatchContext;
class PenaltyController;

enum class GoalKeeperModes { Automatic = 0, Manual = 1 };

class GoalKeeperController : public pf::Component {
public:
    // The goal line the keeper stands on and how far it reaches across the goal (world units).
    static constexpr float kLineX = 13;
    static constexpr float kMinY = -4.5f, kMaxY = 2.5f;

    GoalKeeperModes GkType = GoalKeeperModes::Manual;
    bool isGoalkeeper = false;  // keeps goal in the current kick
    float moveSpeed = 1.2f;     // automatic moves per second (a move takes 1 / moveSpeed s)
    bool canMove = false;       // a new automatic move may start
    float startDelay = 3;       // seconds after the scene starts before the keeper may move
    bool showOnceFlag = false;  // the player has dragged the keeper once
    pf::GameObject* penaltyHelperArrow = nullptr;  // tag "PenaltyHelperArrow"
    pf::Camera* cam = nullptr;                     // tag "MainCamera"
    pf::Vector3 _Pos;                              // drag target

    void Awake() override;
    void Start() override;
    void Update() override;

    void checkIsGoalKeeper();
    pf::Routine moveGoalkeeper();
    // The next automatic target from position `p`: to the other side of y = 0, a random depth.
    static pf::Vector3 getNewDestination(pf::Vector3 p);
    void manualGoalkeeper();
    pf::Routine dragGK();
    void resetGkPosition();

    bool dragging() const { return dragging_; }
    // Every unit that can keep goal in the running scene.
    static std::vector<pf::GameObject*> keeperUnits();

private:
    pf::Routine startAfterDelay();
    // A knock from the ball must not carry the keeper behind its line (or off the goal's ends).
    void holdOnLine();
    bool mayAct() const;
    void place(pf::Vector3 p);
    void showHint(bool visible);
    const PenaltyController* series() const;

    MatchContext* match_ = nullptr;  // the scene's; outlives this unit
    bool dragging_ = false;
    bool penaltyMode_ = false;
};
