#include "match/player_controller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/online_messages.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

constexpr float kTableZ = -0.5f;

nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
Vector3 readVec(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

void show(GameObject* go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

Vector3 flat(Vector3 v) { return {v.x, v.y, 0}; }

}  // namespace

// The first match wins, so a second object with the same tag is never reached. Null means no live
// object carries it.
GameObject* findTaggedObject(std::string_view tag) {
    for (auto& go : Engine::get().objects())
        if (!go->isDestroyed() && go->CompareTag(tag)) return go.get();
    return nullptr;
}

// ---- flick control -----------------------------------------------------------------------------

void playerController::Awake() { match_ = &MatchContext::require(); }

void playerController::Start() {
    body_ = gameObject().GetComponent<Rigidbody>();
    helperBegin = findTaggedObject("mouseHelperBegin");
    helperEnd = findTaggedObject("mouseHelperEnd");
    arrowPlane = findTaggedObject("helperArrow");
    shootCircle = findTaggedObject("shootCircle");
    aimPivot = findTaggedObject("aimPivot");
    aimArrow = findTaggedObject("aimArrow");
    aimArrowBody = findTaggedObject("aimArrowBody");
    gameController = GameObject::FindWithTag("GameController");
    pwr = 0.1f;
    match_->state.canShoot = true;
    show(arrowPlane, false);
    show(shootCircle, false);
    show(aimArrowBody, false);
    is_online = match_->state.gameMode == GameMode::Online;
}

GlobalGameManager* playerController::controller() const {
    return gameController && !gameController->isDestroyed() ? gameController->GetComponent<GlobalGameManager>()
                                                            : nullptr;
}

// Crazy mode sets both turn flags, so units of either tag pass. canShoot is not looked at, so a
// kick alone does not hide the selection circle.
bool playerController::mayPlayNow() const {
    const GameObject& me = gameObject();
    const MatchState& s = match_->state;
    return (s.playersTurn && me.CompareTag(unit_tags::kPlayer)) || (s.opponentsTurn && me.CompareTag(unit_tags::kPlayer2));
}

bool playerController::mayAimNow() const {
    const MatchState& s = match_->state;
    return s.canShoot && mayPlayNow() && !s.goalHappened && !s.gameIsFinished;
}

void playerController::Update() {
    // A turn can end under a held finger (goal, shot clock, final whistle): the aim must not
    // stay frozen on screen, nor kick when the finger is lifted in a later turn.
    if (aiming_ && !mayAimNow()) cancelAim();
    if (!selectionCircle) return;
    show(selectionCircle, mayPlayNow() && !match_->state.goalHappened);
}

void playerController::cancelAim() {
    hideAim();
    currentDistance = 0;
    aiming_ = false;
    aimCancelled_ = true;
}

void playerController::OnPointerDown() {
    currentDistance = 0;
    aiming_ = false;
    aimCancelled_ = false;
}

void playerController::OnPointerDrag() {
    if (aimCancelled_ || !mayAimNow() || !helperBegin) return;
    const MatchState& s = match_->state;
    aiming_ = true;
    const Vector3 unit = transform().position();
    const Vector3 pull = flat(helperBegin->transform().position() - unit);
    currentDistance = pull.magnitude();
    safeDistance = std::min(currentDistance, s.maxDistance);
    pwr = std::fabs(safeDistance) * kPowerPerUnit;
    manageArrowTransform();
    const Vector3 dir = currentDistance > 0.00001f ? pull / currentDistance : Vector3{};
    if (helperEnd) {
        Vector3 end = unit - dir * currentDistance;
        end.z = kTableZ;
        helperEnd->transform().setPosition(end);
    }
    shootDirectionVector = dir;
}

void playerController::manageArrowTransform() {
    // The same limit as in OnPointerUp, so the arrow shows only for a pull long enough to kick.
    if (currentDistance < kMinPull) {
        show(arrowPlane, false);
        show(shootCircle, false);
        show(aimArrowBody, false);
        return;
    }
    show(arrowPlane, true);
    show(shootCircle, true);
    show(aimArrowBody, true);
    const Vector3 unit = transform().position();
    if (arrowPlane) arrowPlane->transform().setPosition(unit + Vector3{0, 0, 0.03f});
    if (shootCircle) shootCircle->transform().setPosition(unit + Vector3{0, 0, 0.05f});

    // The disc's own axes turn with its spin, so the angle is taken against the pitch axes:
    // right is +x and forward lies along -y on the table.
    const Vector3 d = helperBegin ? flat(helperBegin->transform().position() - unit) : Vector3{};
    const float b = Vector3::Angle(d, {0, -1, 0});
    const float a = Vector3::Angle(d, {1, 0, 0});
    // The angles carry no sign, so b supplies it: a pull straight up (b 180, a 90) gives 90, one
    // straight down (b 0, a 90) gives -90.
    const float f = b > 90 ? a : -a;
    // The logarithm makes the ring grow ever more slowly: a safeDistance of 2 gives log2(2) * 6.6
    // + 1 = 7.6, and 6 gives log2(4) * 6.6 + 1 = 14.2.
    const float s = std::log2(safeDistance * 0.5f + 1) * 2.2f * 3 + 1;
    if (arrowPlane) {
        arrowPlane->transform().setEulerAngles({0, 0, f});
        arrowPlane->transform().setLocalScale({s, s, 0.001f});
    }
    if (shootCircle) shootCircle->transform().setLocalScale({s, s, 0.001f});
    // One pivot serves every unit: it goes to the disc being aimed.
    if (aimPivot) aimPivot->transform().setPosition(unit + Vector3{0, 0, -0.02f});
    if (aimArrow) {
        if (aimPivot) aimArrow->transform().setPosition(aimPivot->transform().position());
        aimArrow->transform().setEulerAngles({0, 0, f});
        aimArrow->transform().setLocalScale({-7.5f, -7.5f, -0.01f});
    }
    if (is_online) raiseShowArrowEvent();
}

void playerController::hideAim() {
    show(arrowPlane, false);
    show(shootCircle, false);
    show(aimArrowBody, false);
    if (is_online) raiseHideArrowEvent();
}

void playerController::OnPointerUp() {
    aiming_ = false;
    if (aimCancelled_) {
        aimCancelled_ = false;
        return;
    }
    const GameObject& me = gameObject();
    MatchState& s = match_->state;
    const bool otherSide = (s.playersTurn && me.CompareTag(unit_tags::kPlayer2)) ||
                           (s.opponentsTurn && me.CompareTag(unit_tags::kPlayer));
    if (otherSide && !match_->settings.crazyMode) {
        hideAim();
        return;
    }
    if (currentDistance < kMinPull) {
        hideAim();
        return;
    }
    // A goal sequence or a finished match takes no kick; the aim goes either way.
    if (!s.canShoot || s.goalHappened || s.gameIsFinished) {
        hideAim();
        return;
    }
    s.canShoot = false;
    shootTime = Time::time();
    hideAim();

    Vector3 force = shootDirectionVector * pwr * kKickFactor;
    if (force.magnitude() >= kCutFrom) force = force * kCut;
    if (body_) body_->AddForce(force, ForceMode::Impulse);

    const bool shot = force.magnitude() > kShotPower;
    const bool againstCpu = s.gameMode == GameMode::AgainstCpu;
    const Side side = againstCpu ? Side::A : sideOfUnit(me).value_or(Side::A);
    if (side == Side::A) ++(shot ? s.playerShoots : s.playerPasses);
    else ++(shot ? s.opponentShoots : s.opponentPasses);
    (side == Side::A ? s.shotOnGoalPendingA : s.shotOnGoalPendingB) = shot;
    if (is_online) updateOnlineSummary();

    GlobalGameManager* gm = controller();
    if (gm) gm->StartRoutine(gm->managePostShoot(side));
    // The other device sees this kick as its side B's.
    if (is_online && gm) gm->sendPostShootEvent(Side::B);
    currentDistance = 0;
}

void playerController::FixedUpdate() { sendUnitVelocity(); }

// ---- online ------------------------------------------------------------------------------------

void playerController::sendUnitVelocity() {
    MatchRoom* room = match_->services().room;
    if (!is_online || !room || !match_->state.myShootTurn || !controller() || !body_) return;
    const Vector3 v = body_->velocity();
    // Resting units send nothing, which keeps this per-step message to the discs that move.
    if (std::fabs(v.x) <= 0.05f && std::fabs(v.y) <= 0.05f) return;
    room->raiseEvent(unit_pos_code, nlohmann::json::array({vec(v), vec(transform().position()), gameObject().name(),
                                                           room->roundTripTime()}));
}

void playerController::raiseShowArrowEvent() {
    MatchRoom* room = match_->services().room;
    if (!room || !arrowPlane || !shootCircle || !aimArrow) return;
    const Transform& plane = arrowPlane->transform();
    const Transform& circle = shootCircle->transform();
    const Transform& arrow = aimArrow->transform();
    room->raiseEvent(1, nlohmann::json::array({vec(plane.position()), vec(plane.eulerAngles()),
                                                              vec(plane.localScale()), vec(circle.position()),
                                                              vec(circle.localScale()), vec(arrow.eulerAngles()),
                                                              vec(arrow.localScale())}));
}

void playerController::raiseHideArrowEvent() {
    if (MatchRoom* room = match_->services().room) room->raiseEvent(2, nlohmann::json::array());
}

void playerController::updateOnlineSummary() {
    MatchRoom* room = match_->services().room;
    if (!room || !controller()) return;
    const MatchState& s = match_->state;
    // The key follows the device's role, so the two devices write separate counts, each for its
    // own side A.
    room->setRoomProperty(s.isServer ? "serverPassCount" : "clientPassCount", s.playerPasses);
    room->setRoomProperty(s.isServer ? "serverShootCount" : "clientShootCount", s.playerShoots);
}

bool playerController::onUnitStateMessage(const nlohmann::json& payload, int ownRoundTripMs) {
    // Every message is read, applied or not, so one of the wrong shape is refused whole.
    const Vector3 v = readVec(payload.at(0));
    const Vector3 p = readVec(payload.at(1));
    const std::string name = mirroredUnitName(payload.at(2).get<std::string>());
    const float lead = correctionLead(ownRoundTripMs, payload.at(3).get<int>());
    const bool onTurn = controller() && match_->state.myShootTurn;
    bool applied = false;
    // Off turn the counter runs from 0 to 10 and wraps, and only the value 1 applies: starting at
    // 0, the second message is applied, then the thirteenth.
    if (fixedCounter == 1) {
        if (GameObject* unit = GameObject::Find(name))
            if (auto* body = unit->GetComponent<Rigidbody>()) {
                body->setVelocity(v);
                // Moves the unit ahead by the lead: with v 4 along x and a lead of 0.05 it lands
                // 0.2 beyond p.
                body->MovePosition(p + v * lead);
                applied = true;
            }
    }
    if (!onTurn && ++fixedCounter > 10) fixedCounter = 0;
    return applied;
}
