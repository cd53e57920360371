#include "match/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "match/ball_manager.h"
#include "match/pitch_builder.h"

using namespace pf;

namespace {

Vector2 unitVector(Vector2 v) {
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : Vector2{};
}

struct Candidate {
    int unit;
    Vector2 impulse;
};

// Where a ball centre counts as in a goal: the trigger behind the line, touched by the ball.
constexpr float kInGoalX = pitch::kGoalLineX + pitch::kTriggerInset - pitch::kBallRadius;
bool inMouth(Vector2 p) { return p.y > pitch::kMouthBottom && p.y < pitch::kMouthTop; }

// Nearest units to the ball first, full power first, straight aims first: a search cut short
// by its deadline has tried the likeliest shots.
std::vector<Candidate> candidatesFor(const ShotPlanInput& input, const TrialWorld& world, int ball) {
    const Vector2 b = world.position(ball);
    std::vector<int> order(input.cpuUnits.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<float> distance(order.size(), 1e9f);
    for (int i : order)
        if (int body = world.bodyOf(input.cpuUnits[size_t(i)]); body >= 0)
            distance[size_t(i)] = (world.position(body) - b).magnitude();
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return distance[size_t(x)] < distance[size_t(y)]; });

    const float contact = pitch::kUnitRadius + pitch::kBallRadius;
    std::vector<Candidate> out;
    for (int i : order) {
        const int body = world.bodyOf(input.cpuUnits[size_t(i)]);
        if (body < 0) continue;
        const Vector2 from = world.position(body);
        const Vector2 toBall = b - from;
        if (toBall.magnitude() < 1e-4f) continue;
        const Vector2 across = unitVector({-toBall.y, toBall.x});
        for (float share : ShotPlanner::kPowerShares)
            for (float offset : ShotPlanner::kAimOffsets) {
                const Vector2 aim = b + across * (offset * contact) - from;
                out.push_back({i, unitVector(aim) * (input.fullKick * share)});
            }
    }
    return out;
}

bool resting(const TrialWorld& world, const std::vector<int>& moving) {
    for (int body : moving)
        if (world.velocity(body).magnitude() >= ShotPlanner::kRestSpeed) return false;
    return true;
}

}  // namespace

float ShotPlanner::judge(Vector2 ballFrom, Vector2 ballTo, const std::vector<Vector2>& cpuUnits,
                         const std::vector<Vector2>& rivalUnits) {
    const Vector2 attackedGoal{-pitch::kGoalLineX, (pitch::kMouthTop + pitch::kMouthBottom) / 2};
    float score = kProgressWeight * (ballFrom.x - ballTo.x) - kNearGoalWeight * (ballTo - attackedGoal).magnitude();
    // Side A hits the ball back from behind it (smaller x); the nearer the CPU's goal, the worse.
    const float towardsOwnGoal = 0.5f + (ballTo.x + pitch::kGoalLineX) / (2 * pitch::kGoalLineX);
    for (Vector2 rival : rivalUnits)
        if (rival.x < ballTo.x - 1.5f) score -= kCounterWeight * towardsOwnGoal / (1 + (rival - ballTo).magnitude());
    int cover = 0;
    for (Vector2 unit : cpuUnits) cover += unit.x > ballTo.x;
    score += kCoverWeight * static_cast<float>(std::min(cover, kMostCover));
    if (ballTo.x > pitch::kGoalLineX - 4 && inMouth(ballTo)) score -= kOwnGoalRisk;
    return score;
}

PlannedShot ShotPlanner::plan(const ShotPlanInput& input, const ShotBudget& budget, const std::atomic<bool>* stop) {
    PlannedShot best;
    if (input.pitch.empty()) return best;
    std::vector<Candidate> candidates;
    std::vector<int> moving, cpuBodies, rivalBodies;
    int ball = -1;
    {
        const TrialWorld probe(input.pitch);
        ball = probe.bodyOf(input.ball);
        if (ball < 0) return best;
        candidates = candidatesFor(input, probe, ball);
        for (const auto* u : input.cpuUnits)
            if (int b = probe.bodyOf(u); b >= 0) cpuBodies.push_back(b);
        for (const auto* u : input.rivalUnits)
            if (int b = probe.bodyOf(u); b >= 0) rivalBodies.push_back(b);
        moving = cpuBodies;
        moving.insert(moving.end(), rivalBodies.begin(), rivalBodies.end());
        moving.push_back(ball);
    }
    const int steps = static_cast<int>(kHorizon / kStep);
    for (const Candidate& c : candidates) {
        if (budget.candidates > 0 ? best.tried >= budget.candidates
                                  : std::chrono::steady_clock::now() >= budget.deadline)
            break;
        if (stop && stop->load(std::memory_order_relaxed)) break;
        TrialWorld world(input.pitch);
        const Vector2 ballFrom = world.position(ball);
        world.applyImpulse(world.bodyOf(input.cpuUnits[size_t(c.unit)]), c.impulse);
        float score = 0;
        bool decided = false;
        for (int s = 0; s < steps; ++s) {
            // The ball's damping follows its speed, as BallManager sets it every frame.
            const float speed = world.velocity(ball).magnitude();
            world.setDrag(ball, speed < BallManager::kSlowSpeed ? BallManager::kSlowDrag : BallManager::kRollingDrag);
            world.step(kStep);
            const Vector2 p = world.position(ball);
            if (inMouth(p) && std::fabs(p.x) > kInGoalX) {
                score = (p.x < 0 ? 1.0f : -1.0f) * (kGoalScore - static_cast<float>(s));
                decided = true;
                break;
            }
            if (s > 10 && resting(world, moving)) break;
        }
        if (!decided) {
            std::vector<Vector2> cpu, rivals;
            for (int b : cpuBodies) cpu.push_back(world.position(b));
            for (int b : rivalBodies) rivals.push_back(world.position(b));
            score = judge(ballFrom, world.position(ball), cpu, rivals);
        }
        ++best.tried;
        if (best.unit < 0 || score > best.score) {
            best.unit = c.unit;
            best.impulse = {c.impulse.x, c.impulse.y, 0};
            best.score = score;
        }
    }
    return best;
}
