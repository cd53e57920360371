/*
 * Plays unitsBallHit on the object's own audio source when a ball-tagged object strikes it; a hit
 * during playback is dropped, so sounds do not overlap.
 */
#include "match/player_collider_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

void playerColliderManager::Start() { audio_ = gameObject().GetComponent<pf::AudioSource>(); }

void playerColliderManager::OnCollisionEnter(const pf::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("ball")) return;
    if (!audio_ || !unitsBallHit || audio_->isPlaying()) return;
    audio_->clip = unitsBallHit;
    audio_->Play();
}
