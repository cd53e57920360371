#pragma once
// The Expert CPU's shot: candidate flicks (unit, aim point, power) tried on a copy of the pitch's
// bodies, each outcome scored, the best one kept. Runs off the main thread; a frame never waits
// for it in a window.
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/trial_world.h"

namespace pf {
class GameObject;
}

struct ShotPlanInput {
    pf::PhysicsSnapshot pitch;
    // Identities only: the planner compares them against the snapshot and never reads them.
    std::vector<const pf::GameObject*> cpuUnits;    // side B, in team order
    std::vector<const pf::GameObject*> rivalUnits;  // side A
    const pf::GameObject* ball = nullptr;
    float fullKick = 85.116f;  // impulse of the CPU's full kick
};

struct ShotBudget {
    // A fixed number of candidates (repeatable runs), else tried until the deadline.
    int candidates = 0;
    std::chrono::steady_clock::time_point deadline{};
};

struct PlannedShot {
    int unit = -1;       // index into cpuUnits; -1 when nothing could be tried
    pf::Vector3 impulse;
    float score = 0;
    int tried = 0;       // candidates simulated
};

class ShotPlanner {
public:
    // Tuning of the search and of the judgement of an outcome.
    static constexpr float kStep = 0.02f;            // s, as the match's fixed step
    static constexpr float kHorizon = 3.5f;          // s of play simulated per candidate at most
    static constexpr float kRestSpeed = 0.05f;       // units/s: every body slower ends the trial
    static constexpr float kGoalScore = 1000;        // a goal, less a point per step it takes
    static constexpr float kProgressWeight = 3;      // per unit the ball moves towards side A's goal
    static constexpr float kNearGoalWeight = 1;      // per unit the ball ends from side A's goal
    static constexpr float kCounterWeight = 6;       // for a side A unit set to hit the ball back
    static constexpr float kCoverWeight = 1.5f;      // per CPU unit left between the ball and its goal
    static constexpr int kMostCover = 3;
    static constexpr float kOwnGoalRisk = 20;        // the ball left in front of the CPU's own goal
    static constexpr float kAimOffsets[] = {0, -0.12f, 0.12f, -0.3f, 0.3f, -0.5f, 0.5f};  // × contact distance
    static constexpr float kPowerShares[] = {1, 0.8f, 0.6f};

    // Any thread. Stops early, with the best so far, when `stop` is set.
    static PlannedShot plan(const ShotPlanInput& input, const ShotBudget& budget,
                            const std::atomic<bool>* stop = nullptr);
    // What one outcome is worth to the CPU (side B attacks towards negative x); exposed for tests.
    static float judge(pf::Vector2 ballFrom, pf::Vector2 ballTo, const std::vector<pf::Vector2>& cpuUnits,
                       const std::vector<pf::Vector2>& rivalUnits);
};
