#include "match/penalty/goal_keeper_controller.h"

#include <algorithm>
#include <cmath>

#include "match/match_context.h"
#include "match/penalty/penalty_controller.h"
#include "match/player_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {
constexpr float kTableZ = -0.5f;
// Distance from the camera to the table, for pointer to world.
constexpr float kTableDepth = 10;
// A keeper starts its sweeps once it stands on its line (not while gliding there).
constexpr float kOnLine = 0.05f;

// A touch can still be listed in the frame it ends, so its phase decides: Ended or Canceled means
// let go.
bool pointerHeld() {
    if (Input::GetMouseButton(0)) return true;
    if (Input::touchCount() == 0) return false;
    const TouchPhase phase = Input::GetTouch(0).phase;
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

Vector2 pointer() { return Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition(); }
}  // namespace

void GoalKeeperController::Awake() { match_ = &MatchContext::require(); }

void GoalKeeperController::Start() {
    penaltyHelperArrow = findTaggedObject("PenaltyHelperArrow");
    if (GameObject* c = GameObject::FindWithTag("MainCamera")) cam = c->GetComponent<Camera>();
    if (gameObject().CompareTag(unit_tags::kOpponent)) GkType = GoalKeeperModes::Automatic;
    penaltyMode_ = match_->state.isPenaltyKick;
    if (!penaltyMode_) {
        setEnabled(false);
        return;
    }
    showHint(false);
    StartRoutine(startAfterDelay());
}

// Holds back the automatic sweeps alone; a drag does not look at canMove.
Routine GoalKeeperController::startAfterDelay() {
    co_await wait(startDelay);
    canMove = true;
}

// Null when the match has no series or one of another type; checkIsGoalKeeper then falls back to
// the match's own round.
const PenaltyController* GoalKeeperController::series() const {
    return dynamic_cast<const PenaltyController*>(match_->penalties);
}

void GoalKeeperController::checkIsGoalKeeper() {
    const PenaltyController* p = series();
    const bool sideAKicks = p ? p->sideAKicks() : match_->state.round % 2 == 1;
    const GameObject& me = gameObject();
    isGoalkeeper = sideAKicks ? (me.CompareTag(unit_tags::kOpponent) || me.CompareTag(unit_tags::kPlayer2))
                              : me.CompareTag(unit_tags::kPlayer);
}

bool GoalKeeperController::mayAct() const {
    const MatchState& s = match_->state;
    return isGoalkeeper && !s.goalHappened && !s.gameIsFinished;
}

void GoalKeeperController::Update() {
    if (!penaltyMode_) return;
    checkIsGoalKeeper();
    holdOnLine();
    const bool sideAUnit = gameObject().CompareTag(unit_tags::kPlayer);
    const bool automatic = GkType == GoalKeeperModes::Automatic || !sideAUnit;
    if (automatic) {
        const bool onLine = std::fabs(transform().position().x - kLineX) < kOnLine;
        if (mayAct() && canMove && onLine) StartRoutine(moveGoalkeeper());
    } else {
        showHint(mayAct() && !showOnceFlag);
        if (mayAct() && !dragging_) manualGoalkeeper();
    }
}

// The size of a draw from -4.5 to 2.5 is used and the sign comes from the current side. A draw of
// -4 gives r = 4: from above or on y = 0 the target is -4, from below it is cut to 2.5. Upward
// moves therefore often end right at the top limit.
Vector3 GoalKeeperController::getNewDestination(Vector3 p) {
    const float r = std::fabs(Random::Range(kMinY, kMaxY));
    const float y = std::clamp(p.y < 0 ? r : -r, kMinY, kMaxY);
    return {kLineX, y, p.z};
}

// One sweep takes 1 / moveSpeed seconds, about 0.83 at 1.2. A goal does not stop a sweep under
// way, it only keeps Update from starting another. Setting canMove on every way out of the loop is
// what lets the next sweep begin.
Routine GoalKeeperController::moveGoalkeeper() {
    canMove = false;
    const Vector3 start = transform().position();
    const Vector3 target = getNewDestination(start);
    float t = 0;
    while (true) {
        // A keeper whose kick is over stops where it is: its unit has other places to be.
        if (!isGoalkeeper) break;
        t += Time::deltaTime() * moveSpeed;
        // std::lerp ends exactly on the target: start + (target - start) * 1 can round past it,
        // and past the end of the goal.
        place({kLineX, std::lerp(start.y, target.y, SmoothStep01(t)), target.z});
        if (t >= 1) break;
        co_await nextFrame();
    }
    canMove = true;
}

void GoalKeeperController::manualGoalkeeper() {
    // A finger that slides onto the keeper also takes hold of it, while the mouse has to be
    // pressed on it.
    const bool touchMoving = Input::touchCount() > 0 &&
                             (Input::GetTouch(0).phase == TouchPhase::Began || Input::GetTouch(0).phase == TouchPhase::Moved);
    if (!touchMoving && !Input::GetMouseButtonDown(0)) return;
    GameObject* hit = Picking::PickAtScreen(pointer()).object;
    if (!hit || !hit->CompareTag(unit_tags::kPlayer) || hit->name() != gameObject().name()) return;
    log::info("objectHit: " + hit->name());
    StartRoutine(dragGK());
}

// Letting go puts the keeper back on its spot. When the kick ends during the drag, the loop stops
// instead and the keeper stays where it was held.
Routine GoalKeeperController::dragGK() {
    dragging_ = true;
    while (mayAct()) {
        if (!pointerHeld()) {
            resetGkPosition();
            break;
        }
        if (cam) {
            const Vector2 at = pointer();
            const Vector3 world = cam->ScreenToWorldPoint({at.x, at.y, kTableDepth});
            _Pos = {kLineX, std::clamp(world.y, kMinY, kMaxY), kTableZ};
            place(_Pos);
            showOnceFlag = true;
        }
        co_await nextFrame();
    }
    dragging_ = false;
}

void GoalKeeperController::holdOnLine() {
    if (!isGoalkeeper) return;
    // Gliding to its spot between kicks its collider is off; that move is the glide's.
    auto* collider = gameObject().GetComponent<Collider>();
    if (!collider || !collider->enabled()) return;
    const Vector3 p = transform().position();
    auto* body = gameObject().GetComponent<Rigidbody>();
    const bool moving = body && body->velocity().sqrMagnitude() > 0;
    if (p.x == kLineX && p.y >= kMinY && p.y <= kMaxY && !moving) return;
    place({kLineX, std::clamp(p.y, kMinY, kMaxY), p.z});
}

void GoalKeeperController::resetGkPosition() { place(match_->state.penaltyKickGKPosition); }

void GoalKeeperController::place(Vector3 p) {
    // Moved by hand, not by the physics: a knock from the ball must not carry it off its line.
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    transform().setPosition(p);
}

void GoalKeeperController::showHint(bool visible) {
    if (penaltyHelperArrow && penaltyHelperArrow->activeSelf() != visible) penaltyHelperArrow->SetActive(visible);
}

std::vector<GameObject*> GoalKeeperController::keeperUnits() {
    std::vector<GameObject*> units;
    for (const char* tag : {unit_tags::kPlayer, unit_tags::kPlayer2, unit_tags::kOpponent})
        for (GameObject* u : GameObject::FindGameObjectsWithTag(tag))
            if (u->GetComponent<GoalKeeperController>()) units.push_back(u);
    return units;
}
