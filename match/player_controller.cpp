#include "match/player_controller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "match/collision_checker.h"
#include "match/global_game_manager.h"
#include "match/match_collaborators.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace {

constexpr float kTableZ = -0.5f;

nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
Vector3 readVec(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

void show(GameObject* go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

Vector3 flat(Vector3 v) { return {v.x, v.y, 0}; }

bool crazyMode() { return PlayerPrefs::GetInt("IsCrazyMode", 0) == 1; }

// The other device names its own units "PlayerUnit-n"; here they are "Player2Unit-n", and back.
std::string mirroredUnitName(std::string name) {
    if (auto at = name.find("Player2Unit"); at != std::string::npos)
        name.replace(at, 11, "PlayerUnit");
    else if (auto at2 = name.find("PlayerUnit"); at2 != std::string::npos)
        name.replace(at2, 10, "Player2Unit");
    return name;
}

}  // namespace

// ---- goal rescue -------------------------------------------------------------------------------

bool GoalRescue::restsInsideGoal(const Rigidbody& body, const Vector3& position) {
    return body.velocity().magnitude() <= 0.05f && (position.x < -14.92f || position.x > 14.7f);
}

Vector3 GoalRescue::candidate(int row, int column, float lineX, float unitX) {
    const float side = unitX >= 0 ? -1.0f : 1.0f;
    return {(0.5f * static_cast<float>(column) - lineX) * side, 0.5f * static_cast<float>(row) - 1, kTableZ};
}

Routine GoalRescue::search(Component& unit, Prefab probe, float lineX, Vector3& spot, bool& found) {
    found = false;
    if (auto* c = unit.gameObject().GetComponent<Collider>()) c->setEnabled(false);
    const float unitX = unit.transform().position().x;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 20; ++j) {
            const Vector3 at = candidate(i, j, lineX, unitX);
            GameObject& made = Instantiate(probe, at, {90, 0, 0});
            made.setName(fmt::format("CC-{}-{}", i, j));
            GameObject::Ref ref = made.ref();
            co_await wait(0.05f);
            GameObject* p = ref.get();
            if (!p) continue;
            auto* checker = p->GetComponent<CollisionChecker>();
            const bool free = checker && !checker->isInCollision;
            if (free) p->SetActive(false);
            GameObject::Destroy(p);
            if (free) {
                spot = at;
                found = true;
                co_return;
            }
        }
    }
}

Routine GoalRescue::glide(Component& unit, Vector3 target) {
    auto* body = unit.gameObject().GetComponent<Rigidbody>();
    auto* col = unit.gameObject().GetComponent<Collider>();
    if (body) {
        body->setVelocity({});
        body->setAngularVelocity({});
        body->setKinematic(true);
    }
    if (col) col->setEnabled(false);
    const Vector3 start = unit.transform().position();
    float t = 0;
    while (true) {
        t += Time::deltaTime();
        const float s = SmoothStep01(t);
        unit.transform().setPosition({start.x + (target.x - start.x) * s, start.y + (target.y - start.y) * s, kTableZ});
        if (t >= 1) break;
        co_await nextFrame();
    }
    if (body) {
        body->setKinematic(false);
        body->setVelocity({});
    }
    if (col) col->setEnabled(true);
}

GameObject* findTaggedObject(std::string_view tag) {
    for (auto& go : Engine::get().objects())
        if (!go->isDestroyed() && go->CompareTag(tag)) return go.get();
    return nullptr;
}

// ---- flick control -----------------------------------------------------------------------------

void playerController::Start() {
    body_ = gameObject().GetComponent<Rigidbody>();
    collider_ = gameObject().GetComponent<Collider>();
    helperBegin = findTaggedObject("mouseHelperBegin");
    helperEnd = findTaggedObject("mouseHelperEnd");
    arrowPlane = findTaggedObject("helperArrow");
    shootCircle = findTaggedObject("shootCircle");
    aimPivot = findTaggedObject("aimPivot");
    aimArrow = findTaggedObject("aimArrow");
    aimArrowBody = findTaggedObject("aimArrowBody");
    gameController = GameObject::FindWithTag("GameController");
    pwr = 0.1f;
    canShoot = true;
    show(arrowPlane, false);
    show(shootCircle, false);
    show(aimArrowBody, false);
    is_online = GlobalGameManager::gameMode == 3;
}

GlobalGameManager* playerController::controller() const {
    return gameController && !gameController->isDestroyed() ? gameController->GetComponent<GlobalGameManager>()
                                                            : nullptr;
}

bool playerController::mayPlayNow() const {
    const GameObject& me = gameObject();
    return (GlobalGameManager::playersTurn && me.CompareTag("Player")) ||
           (GlobalGameManager::opponentsTurn && me.CompareTag("Player_2"));
}

void playerController::Update() {
    if (!selectionCircle) return;
    show(selectionCircle, mayPlayNow() && !GlobalGameManager::goalHappened);
}

void playerController::OnPointerDown() { currentDistance = 0; }

void playerController::OnPointerDrag() {
    if (!canShoot || !mayPlayNow() || GlobalGameManager::goalHappened || !helperBegin) return;
    const Vector3 unit = transform().position();
    const Vector3 pull = flat(helperBegin->transform().position() - unit);
    currentDistance = pull.magnitude();
    safeDistance = std::min(currentDistance, GlobalGameManager::maxDistance);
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
    const float f = b > 90 ? a : -a;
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
    const GameObject& me = gameObject();
    const bool otherSide = (GlobalGameManager::playersTurn && me.CompareTag("Player_2")) ||
                           (GlobalGameManager::opponentsTurn && me.CompareTag("Player"));
    if (otherSide && !crazyMode()) {
        hideAim();
        return;
    }
    if (currentDistance < kMinPull) {
        hideAim();
        return;
    }
    if (!canShoot || GlobalGameManager::goalHappened) return;
    canShoot = false;
    shootTime = Time::time();
    hideAim();

    Vector3 force = shootDirectionVector * pwr * kKickFactor;
    if (force.magnitude() >= kCutFrom) force = force * kCut;
    if (body_) body_->AddForce(force, ForceMode::Impulse);

    const bool shot = force.magnitude() > kShotPower;
    const int mode = GlobalGameManager::gameMode;
    if (mode == 0 || me.CompareTag("Player")) {
        ++(shot ? GlobalGameManager::playerShoots : GlobalGameManager::playerPasses);
    } else if (me.CompareTag("Player_2")) {
        ++(shot ? GlobalGameManager::opponentShoots : GlobalGameManager::opponentPasses);
    }
    if (is_online) updateOnlineSummary();

    GlobalGameManager* gm = controller();
    if (gm) gm->StartRoutine(gm->managePostShoot(mode == 0 ? std::string("Player") : me.tag()));
    if (is_online && gm) gm->sendPostShootEvent("Player_2");
    currentDistance = 0;
}

void playerController::FixedUpdate() { sendUnitVelocity(); }

void playerController::LateUpdate() { PreventStuckInsideGates(); }

void playerController::PreventStuckInsideGates() {
    if (!body_) return;
    if (!GoalRescue::restsInsideGoal(*body_, transform().position())) {
        isInsideTheGate = false;
        return;
    }
    isInsideTheGate = true;
    if (collider_ && collider_->enabled() && collisionChecker) StartRoutine(FindCollisionFreePosition());
}

Routine playerController::FindCollisionFreePosition() {
    bool found = false;
    Vector3 spot;
    co_await GoalRescue::search(*this, collisionChecker, 14.5f, spot, found);
    if (!found) co_return;
    collisioFreePosition = spot;
    StartRoutine(MoveUnitToFreePosition(spot));
}

Routine playerController::MoveUnitToFreePosition(Vector3 target) { co_await GoalRescue::glide(*this, target); }

// ---- online ------------------------------------------------------------------------------------

void playerController::sendUnitVelocity() {
    GlobalGameManager* gm = controller();
    if (!is_online || !MatchServices::room || !gm || !gm->myShootTurn || !body_) return;
    const Vector3 v = body_->velocity();
    if (std::fabs(v.x) <= 0.05f && std::fabs(v.y) <= 0.05f) return;
    // The room service reports no round trip to the match yet; 0 leaves the lead time to ours.
    MatchServices::room->raiseEvent(unit_pos_code,
                                    nlohmann::json::array({vec(v), vec(transform().position()), gameObject().name(), 0}));
}

void playerController::raiseShowArrowEvent() {
    if (!MatchServices::room || !arrowPlane || !shootCircle || !aimArrow) return;
    const Transform& plane = arrowPlane->transform();
    const Transform& circle = shootCircle->transform();
    const Transform& arrow = aimArrow->transform();
    MatchServices::room->raiseEvent(1, nlohmann::json::array({vec(plane.position()), vec(plane.eulerAngles()),
                                                              vec(plane.localScale()), vec(circle.position()),
                                                              vec(circle.localScale()), vec(arrow.eulerAngles()),
                                                              vec(arrow.localScale())}));
}

void playerController::raiseHideArrowEvent() {
    if (MatchServices::room) MatchServices::room->raiseEvent(2, nlohmann::json::array());
}

void playerController::updateOnlineSummary() {
    GlobalGameManager* gm = controller();
    if (!MatchServices::room || !gm) return;
    const bool host = gm->isServer;
    MatchServices::room->setRoomProperty(host ? "serverPassCount" : "clientPassCount", GlobalGameManager::playerPasses);
    MatchServices::room->setRoomProperty(host ? "serverShootCount" : "clientShootCount",
                                         GlobalGameManager::playerShoots);
}

void playerController::onUnitStateMessage(const nlohmann::json& payload, int ownRoundTripMs) {
    GlobalGameManager* gm = controller();
    const bool onTurn = gm && gm->myShootTurn;
    if (fixedCounter == 1) {
        const Vector3 v = readVec(payload.at(0));
        const Vector3 p = readVec(payload.at(1));
        const std::string name = mirroredUnitName(payload.at(2).get<std::string>());
        const int senderRoundTrip = payload.at(3).get<int>();
        const float lead = (ownRoundTripMs / 2.0f + senderRoundTrip / 2.0f) / 2000.0f;
        if (GameObject* unit = GameObject::Find(name))
            if (auto* body = unit->GetComponent<Rigidbody>()) {
                body->setVelocity(v);
                body->MovePosition(p + v * lead);
            }
    }
    if (!onTurn && ++fixedCounter > 10) fixedCounter = 0;
}
