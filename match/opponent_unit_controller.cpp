#include "match/opponent_unit_controller.h"

#include "match/global_game_manager.h"
#include "match/player_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

void OpponentUnitController::Start() {
    body_ = gameObject().GetComponent<Rigidbody>();
    collider_ = gameObject().GetComponent<Collider>();
    audio_ = gameObject().GetComponent<AudioSource>();
}

void OpponentUnitController::Update() {
    if (!selectionCircle) return;
    const bool visible = GlobalGameManager::opponentsTurn && canShowSelectionCircle && !GlobalGameManager::goalHappened;
    if (selectionCircle->activeSelf() != visible) selectionCircle->SetActive(visible);
}

void OpponentUnitController::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("ball")) return;
    if (!audio_ || !unitsBallHit || audio_->isPlaying()) return;
    audio_->clip = unitsBallHit;
    audio_->Play();
}

void OpponentUnitController::LateUpdate() { PreventStuckInsideGates(); }

void OpponentUnitController::PreventStuckInsideGates() {
    if (!body_) return;
    if (!GoalRescue::restsInsideGoal(*body_, transform().position())) {
        isInsideTheGate = false;
        return;
    }
    isInsideTheGate = true;
    if (collider_ && collider_->enabled() && collisionChecker) StartRoutine(FindCollisionFreePosition());
}

Routine OpponentUnitController::FindCollisionFreePosition() {
    bool found = false;
    Vector3 spot;
    // The CPU's columns start a little further out than the human units'.
    co_await GoalRescue::search(*this, collisionChecker, 14.56f, spot, found);
    if (!found) co_return;
    collisioFreePosition = spot;
    StartRoutine(MoveUnitToFreePosition(spot));
}

Routine OpponentUnitController::MoveUnitToFreePosition(Vector3 target) { co_await GoalRescue::glide(*this, target); }
