/*
 * Shows the ring of a CPU unit while its side is to move and no goal has just been scored, and
 * sounds its hits on the ball.
 */
#include "match/opponent_unit_controller.h"

#include "match/match_context.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

using namespace pf;

void OpponentUnitController::Awake() { match_ = &MatchContext::require(); }

void OpponentUnitController::Start() { audio_ = gameObject().GetComponent<AudioSource>(); }

void OpponentUnitController::Update() {
    if (!selectionCircle) return;
    const MatchState& s = match_->state;
    const bool visible = s.opponentsTurn && canShowSelectionCircle && !s.goalHappened;
    if (selectionCircle->activeSelf() != visible) selectionCircle->SetActive(visible);
}

void OpponentUnitController::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("ball")) return;
    // A hit during the last sound is dropped, so a rolling contact does not restart the clip.
    if (!audio_ || !unitsBallHit || audio_->isPlaying()) return;
    audio_->clip = unitsBallHit;
    audio_->Play();
}
