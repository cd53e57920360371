#include "match/opponent_ai.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>

#include "match/cpu_levels.h"
#include "match/formation_manager.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/opponent_unit_controller.h"
#include "match/player_ai.h"
#include "platform/core/random.h"
#include "platform/core/run_mode.h"
#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trial_world.h"
#include "platform/threads/worker_pool.h"

using namespace pf;

void OpponentAI::Awake() { match_ = &MatchContext::require(); }

void OpponentAI::Start() {
    MatchState& s = match_->state;
    auto& myTeam = match_->teams.myTeam;
    gameController = GameObject::FindWithTag("GameController");
    target = GameObject::FindWithTag("ball");
    PlayerBasketCenter = GameObject::FindWithTag("PlayerBasketCenter");
    s.opponentCanShoot = true;
    s.canPerformCrazyMove = true;
    s.opponentCanChangeFormation = true;
    s.opponentFormation = match_->settings.opponentFormation;

    // myTeam is a reference, so this fills the list in the match context. Its order also decides
    // which formation slot each unit takes.
    myTeam = GameObject::FindGameObjectsWithTag(unit_tags::kOpponent);
    int n = 1;
    for (GameObject* unit : myTeam) {
        unit->setName("Opponent-Player-" + std::to_string(n));
        if (auto* c = unit->GetComponent<OpponentUnitController>()) c->unitIndex = n;
        ++n;
    }
    PlayerAI::dressUnits(*match_, myTeam, getPlayerBTeamId(), false);

    if (s.isPenaltyKick) {
        StartRoutine(goToPosition(myTeam, s.AIDestination, 1));
    } else {
        StartRoutine(changeFormation(s.opponentFormation, 1));
        // Stays closed while the units glide; changeFormation opens it again at the end.
        s.opponentCanChangeFormation = false;
    }
}

// The permission is closed before the routine starts, otherwise the next frame would start a
// second shot. shoot does not reopen it.
void OpponentAI::Update() {
    MatchState& s = match_->state;
    if (!s.opponentsTurn || !s.opponentCanShoot) return;
    s.opponentCanShoot = false;
    StartRoutine(shoot());
}

// Behind means a larger x than the ball by more than kBehindBall, as side B plays towards negative
// x. On equal distances the later unit wins; the result is empty when no unit qualifies within
// 1000 units.
std::optional<size_t> OpponentAI::nearestBehindBall(const std::vector<Vector3>& units, Vector3 ball) {
    std::optional<size_t> best;
    float bestDistance = 1000;
    for (size_t i = 0; i < units.size(); ++i) {
        if (!(units[i].x > ball.x + kBehindBall)) continue;
        float d = Vector3::Distance(units[i], ball);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

Vector3 OpponentAI::aimPoint(Vector3 shooter, Vector3 ball, Vector3 goal, float u) {
    const float theta = Vector3::Angle(goal - shooter, ball - shooter);
    const float dy = shooter.y - ball.y;
    const float ady = std::fabs(dy);
    if (theta <= 10 || ady <= 0.5f) return ball;
    const float sigma = dy > 0 ? -1.0f : 1.0f;
    float offset;
    if (ady <= 1) offset = u / 2.5f;
    else if (ady <= 2) offset = u * 0.5f;
    else if (ady <= 3) offset = u / 1.6f;
    else offset = u / 1.25f;
    return ball + Vector3{0, sigma * offset, 0};
}

Vector3 OpponentAI::scatter(Vector3 d, float degrees) {
    const float a = degrees * kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
}

// The direction is normalized, so distance to the ball does not change the strength. A force that
// reaches kCutFrom is multiplied by kCut.
Vector3 OpponentAI::kickForce(Vector3 direction, float power) {
    Vector3 f = direction.normalized() * power * kPowerFactor;
    if (f.magnitude() >= kCutFrom) f = f * kCut;
    return f;
}

// A larger r aims closer to the centre: u = 2 and r = 4 give an offset of 0.5, and side picks its
// direction.
Vector3 OpponentAI::penaltyAim(Vector3 ball, float u, float side, float r) {
    return {ball.x, ball.y - side * u / r, ball.z};
}

Vector3 OpponentAI::penaltyForce(Vector3 direction, float power) {
    return direction.normalized() * power * kPenaltyPowerFactor;
}

namespace {

// Tells a planning worker to give up when the kick no longer needs it (the routine ended).
struct StopOnExit {
    std::shared_ptr<std::atomic<bool>> stop;
    ~StopOnExit() {
        if (stop) stop->store(true);
    }
};

// The thinking time in a window: the best found by then is played.
constexpr auto kPlanningTime = std::chrono::milliseconds(450);
// Repeatable runs try this many candidates instead.
constexpr int kPlanningCandidates = 48;

}  // namespace

std::future<PlannedShot> OpponentAI::startPlanning(std::shared_ptr<std::atomic<bool>> stop) {
    ShotPlanInput input;
    input.pitch = PhysicsSnapshot::capture();
    for (GameObject* u : match_->teams.myTeam) input.cpuUnits.push_back(u);
    for (GameObject* u : match_->teams.playerTeam) input.rivalUnits.push_back(u);
    input.ball = target;
    input.fullKick = kickForce({1, 0, 0}, shootPower).magnitude();
    ShotBudget budget;
    if (RunMode::current().fixedBudgets()) budget.candidates = kPlanningCandidates;
    else budget.deadline = std::chrono::steady_clock::now() + kPlanningTime;
    return WorkerPool::shared().submit([input = std::move(input), budget, stop = std::move(stop)] {
        return ShotPlanner::plan(input, budget, stop.get());
    });
}

Routine OpponentAI::shoot() {
    auto* gm = gameController && !gameController->isDestroyed() ? gameController->GetComponent<GlobalGameManager>()
                                                                 : nullptr;
    MatchState& s = match_->state;
    const auto& myTeam = match_->teams.myTeam;
    if (match_->settings.crazyMode) {
        if (!s.canPerformCrazyMove) co_return;
        s.canPerformCrazyMove = false;
        if (gm) gm->StartRoutine(gm->EnableCrazyMoveForAI(forcedCrazyMoveDelay));
    }
    const cpu_level::Tuning& level = cpu_level::tuningFor(match_->settings.difficulty);
    // Planning needs a pitch that keeps still while it thinks: not in crazy mode, and a penalty
    // has its own kick.
    StopOnExit planning{level.plansShot && !match_->settings.crazyMode && !s.isPenaltyKick && target
                            ? std::make_shared<std::atomic<bool>>(false)
                            : nullptr};
    std::future<PlannedShot> plan;
    if (planning.stop) plan = startPlanning(planning.stop);

    co_await wait(s.isPenaltyKick ? kThinkTime : level.thinkSeconds);
    if (s.isPenaltyKick) co_await wait(Random::Range(kPenaltyWaitMin, kPenaltyWaitMax));
    // The whistle may have gone while the CPU was thinking.
    if (s.gameIsFinished || myTeam.empty() || !target) co_return;

    std::optional<PlannedShot> planned;
    if (plan.valid()) {
        // Nobody watches a headless frame, and a repeatable run must kick on the same frame.
        if (!RunMode::current().headless)
            co_await until([&plan] { return plan.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        planned = plan.get();
        if (s.gameIsFinished || planned->unit < 0 || size_t(planned->unit) >= myTeam.size()) planned.reset();
        if (s.gameIsFinished) co_return;
    }

    const Vector3 ball = target->transform().position();
    Vector3 force;
    if (planned) {
        bestShooter = myTeam[size_t(planned->unit)];
        force = planned->impulse;
        directionToTarget = force;
        log::infof("{} plans its shot from {} tries (score {:.1f})", bestShooter->name(), planned->tried, planned->score);
    } else {
        std::vector<Vector3> positions;
        positions.reserve(myTeam.size());
        for (GameObject* unit : myTeam) positions.push_back(unit->transform().position());
        auto pick = nearestBehindBall(positions, ball);
        size_t index = pick ? *pick : static_cast<size_t>(Random::Range(0, static_cast<int>(myTeam.size())));
        bestShooter = myTeam[index];

        const Vector3 from = bestShooter->transform().position();
        const float u = bestShooter->transform().localScale().z;
        if (s.isPenaltyKick) {
            const float side = Random::value() > 0.5f ? 1.0f : -1.0f;
            const float r = Random::Range(1.55f, 4.75f);
            directionToTarget = penaltyAim(ball, u, side, r) - from;
            force = penaltyForce(directionToTarget, shootPower);
        } else {
            const Vector3 goal =
                PlayerBasketCenter ? PlayerBasketCenter->transform().position() : Vector3{-14.5f, -1, -0.5f};
            directionToTarget = aimPoint(from, ball, goal, u) - from;
            if (level.scatterDegrees > 0)
                directionToTarget = scatter(directionToTarget, Random::Range(-level.scatterDegrees, level.scatterDegrees));
            force = kickForce(directionToTarget, shootPower) * level.powerShare;
        }
    }

    if (auto* body = bestShooter->GetComponent<Rigidbody>()) body->AddForce(force, ForceMode::Impulse);
    log::infof("{} shot the ball with a power of {}", bestShooter->name(), force.magnitude());
    const bool shot = force.magnitude() > kShotPower;
    ++(shot ? s.opponentShoots : s.opponentPasses);
    s.shotOnGoalPendingB = shot;
    if (gm) gm->StartRoutine(gm->managePostShoot(Side::B));
}

int OpponentAI::findPlayerBTeamId() {
    const MatchSettings& settings = match_->settings;
    // The stand-in of an online search plays the team its "Player2Flag" names; 0 is no team,
    // so a random one, as a failed lookup gives.
    if (settings.fakeOnlineWithBot && settings.player2Flag)
        return *settings.player2Flag > 0 ? *settings.player2Flag : pf::Random::Range(1, 32);
    // Without team keys the CPU plays as team 1, "Player2Flag" or not.
    return settings.teamId2 ? *settings.teamId2 : 1;
}

// Zero means not chosen yet. Keeping the first answer matters because findPlayerBTeamId may draw
// at random, and a second call could name another team.
int OpponentAI::getPlayerBTeamId() {
    if (oppTeamId == 0) oppTeamId = PlayerAI::existingTeam(*match_, findPlayerBTeamId());
    return oppTeamId;
}

// Formation positions are mirrored in x for side B, so (-6, 2) becomes (6, 2).
Routine OpponentAI::changeFormation(int formationIndex, float speed) {
    const auto& myTeam = match_->teams.myTeam;
    std::vector<Vector3> targets;
    for (size_t i = 0; i < myTeam.size(); ++i) {
        Vector3 p = FormationManager::getPositionInFormation(formationIndex, static_cast<int>(i));
        targets.push_back({-p.x, p.y, FormationManager::fixedZ});
    }
    co_await FormationManager::glideUnits(myTeam, targets, speed);
    match_->state.opponentCanChangeFormation = true;
}

// Only the first unit moves. The list is taken by value so that the routine keeps its own copy
// while suspended.
Routine OpponentAI::goToPosition(std::vector<GameObject*> units, Vector3 pos, float speed) {
    if (units.empty()) co_return;
    co_await FormationManager::glideUnit(units.front(), pos, speed);
}
