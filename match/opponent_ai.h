#pragma once
// The CPU side: line-up of its units, team lookup, formation moves and its kick.
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "match/shot_planner.h"

class MatchContext;

// Its shot permission, pacing gate, formation and units are the match's (MatchState, MatchTeams).
class OpponentAI : public pf::Component {
public:
    // Tuning of the kick.
    static constexpr float kThinkTime = 0.7f;
    static constexpr float kPenaltyWaitMin = 2.5f, kPenaltyWaitMax = 5.0f;
    static constexpr float kBehindBall = 1.5f;
    static constexpr float kPowerFactor = 1.73f;
    static constexpr float kCutFrom = 40, kCut = 0.82f;
    static constexpr float kPenaltyPowerFactor = 0.95f;
    static constexpr float kScatterDegrees = 4;  // Easy's; each level's is in cpu_levels.h
    static constexpr float kShotPower = 24;  // above this a kick counts as a shot

    pf::GameObject* gameController = nullptr;
    pf::GameObject* target = nullptr;              // the ball
    pf::GameObject* PlayerBasketCenter = nullptr;  // centre of side A's goal
    pf::GameObject* bestShooter = nullptr;
    pf::Vector3 directionToTarget;
    float forcedCrazyMoveDelay = kThinkTime;
    float shootPower = 60;
    int oppTeamId = 0;  // cached; 0 means none found yet

    void Awake() override;
    void Start() override;
    void Update() override;

    int findPlayerBTeamId();
    int getPlayerBTeamId();

    // Always mirrored to positive x.
    pf::Routine changeFormation(int formationIndex, float speed);
    pf::Routine goToPosition(std::vector<pf::GameObject*> units, pf::Vector3 pos, float speed);

    pf::Routine shoot();
    // Expert: tries flicks on a copy of the pitch off the main thread; `stop` ends it early.
    std::future<PlannedShot> startPlanning(std::shared_ptr<std::atomic<bool>> stop);

    // The pieces of the kick, free of the scene.
    // Index of the nearest unit standing more than 1.5 behind the ball (larger x); none when
    // no unit is there. A later unit at an equal distance wins.
    static std::optional<size_t> nearestBehindBall(const std::vector<pf::Vector3>& units, pf::Vector3 ball);
    // Where to hit the ball: its centre when the shooter, ball and goal line up or the shooter is
    // level with it, else off-centre on the far side so the ball turns towards the goal.
    // `u` is the shooter's size across the pitch.
    static pf::Vector3 aimPoint(pf::Vector3 shooter, pf::Vector3 ball, pf::Vector3 goal, float u);
    // The aim turned about z by `degrees`.
    static pf::Vector3 scatter(pf::Vector3 direction, float degrees);
    static pf::Vector3 kickForce(pf::Vector3 direction, float power);
    // Penalty kick: aim beside the ball centre by u / r on side `side` (+1 or -1).
    static pf::Vector3 penaltyAim(pf::Vector3 ball, float u, float side, float r);
    static pf::Vector3 penaltyForce(pf::Vector3 direction, float power);

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives this component
};
