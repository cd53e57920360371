/*
 * Answers a hit by an object with one of four tags: it plays the bump sound, pushes the other body
 * along the reversed contact normal and starts a short scale animation. isAnimating keeps a new
 * hit from starting a second AnimScale while one runs; the sound and the push still happen.
 */
#include "match/bumper_controller.h"

#include <fmt/format.h>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

void BumperController::Awake() {
    audio_ = gameObject().GetComponent<AudioSource>();
    defaultScale = transform().localScale();
    targetScale = defaultScale * 0.9f;
}

void BumperController::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (!other->CompareTag("ball") && !other->CompareTag("Player") && !other->CompareTag("Player_2") &&
        !other->CompareTag("Opponent"))
        return;
    if (audio_ && bumpSound) audio_->PlayOneShot(bumpSound);
    // Without a contact there is no direction to push in, so such a hit gives the sound alone.
    if (collision.contacts.empty()) return;
    // The normal points from the other body towards the bumper, so its opposite pushes away.
    const Vector3 n = collision.GetContact(0).normal;
    log::info(fmt::format("bumperForce: ({:.2f}, {:.2f}, {:.2f})", n.x, n.y, n.z));
    if (collision.rigidbody) collision.rigidbody->AddForce(n * -kPush, ForceMode::Impulse);
    if (!isAnimating) StartRoutine(AnimScale());
}

Routine BumperController::AnimScale() {
    transform().setLocalScale(defaultScale);
    isAnimating = true;
    // Even steps squash and odd ones restore, giving three squashes over 5 x 0.045 = 0.225
    // seconds.
    for (int i = 0; i < 5; ++i) {
        transform().setLocalScale(i % 2 == 0 ? targetScale : defaultScale);
        co_await wait(0.045f);
    }
    transform().setLocalScale(defaultScale);
    log::info("Bumper anim is done.");
    // Cleared so the next hit animates again.
    isAnimating = false;
}
