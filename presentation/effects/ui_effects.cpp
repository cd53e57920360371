/*
 * Animates local scale, z rotation and sprite frames for buttons and decorations. The tap,
 * heartbeat and atlas effects run as routines started from Start() or a tap and resume frame by
 * frame; the others advance a step in Update(). Scale effects remember the scale found in Start()
 * and blend from or to it, so the object must have its resting scale by then. The blends share
 * blendXY(), which leaves depth alone, and the rotations share turnZ().
 */
#include "presentation/effects/ui_effects.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

Vector3 scaledXY(Vector3 s, float f) { return {s.x * f, s.y * f, s.z}; }

// Eases x and y from a to b and keeps a's z. The callers' loops can end with t slightly above 1,
// so finishing exactly on b relies on how SmoothStep01 treats such values.
Vector3 blendXY(Vector3 a, Vector3 b, float t) {
    const float s = SmoothStep01(t);
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z};
}

void turnZ(Transform& t, float degrees) {
    Vector3 e = t.localEulerAngles();
    e.z += degrees;
    t.setLocalEulerAngles(e);
}

}  // namespace

// fmod keeps the sign of its input, so both ends need folding: 270 becomes -90, -270 becomes 90,
// and -180 becomes 180, while 180 stays as it is.
float signedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

// ---- ButtonTapEffect ----------------------------------------------------------------------------

void ButtonTapEffect::Start() {
    startScale_ = transform().localScale();
    canTap_ = false;
    StartRoutine(allowTapsAfter(kTapCooldown));
}

void ButtonTapEffect::OnPointerUp() {
    // Released over the same object: a tap; dragged off: not.
    PickResult hit = Picking::PickAtScreen(Input::mousePosition());
    if (hit.object == &gameObject()) onTap();
}

// Closes the gate before starting the routines, so a further tap is refused until the cooldown
// reopens it. The sound is skipped if still playing, but the tap counts all the same.
bool ButtonTapEffect::onTap() {
    if (!canTap_) return false;
    if (auto* audio = gameObject().GetComponent<AudioSource>(); audio && audio->clip && !audio->isPlaying())
        audio->Play();
    canTap_ = false;
    StartRoutine(allowTapsAfter(kTapCooldown));
    StartRoutine(press());
    return true;
}

Routine ButtonTapEffect::allowTapsAfter(float seconds) {
    co_await waitRealtime(seconds);
    canTap_ = true;
}

// Shrinking takes about 1/12 s and growing 1/10 s, some 0.18 s together, well inside the
// one-second cooldown, so two presses do not normally fight over the scale. It starts from the
// current scale but ends at startScale_, which stops drift from building up.
Routine ButtonTapEffect::press() {
    const Vector3 from = transform().localScale();
    const Vector3 pressed = scaledXY(from, kPressedScale);
    for (float t = 0; t < 1;) {
        t += Time::unscaledDeltaTime() * kShrinkSpeed;
        transform().setLocalScale(blendXY(from, pressed, t));
        co_await nextFrame();
    }
    for (float t = 0; t < 1;) {
        t += Time::unscaledDeltaTime() * kGrowSpeed;
        transform().setLocalScale(blendXY(pressed, startScale_, t));
        co_await nextFrame();
    }
}

// ---- HeartBeatAnimationEffect ---------------------------------------------------------------

void HeartBeatAnimationEffect::Start() {
    startScale_ = transform().localScale();
    StartRoutine(beat());
}

Routine HeartBeatAnimationEffect::beat() {
    // Computed once, so a later change of intensity has no effect, whereas animSpeed is read each
    // frame. At animSpeed 1 the growth takes about 0.18 s and the return 0.5 s; it must be
    // positive for t to reach 1.
    const Vector3 big = scaledXY(startScale_, intensity);
    for (;;) {
        co_await waitRealtime(0.1f);
        for (float t = 0; t < 1;) {
            t += Time::unscaledDeltaTime() * 5.5f * animSpeed;
            transform().setLocalScale(blendXY(startScale_, big, t));
            co_await nextFrame();
        }
        for (float t = 0; t < 1;) {
            t += Time::unscaledDeltaTime() * 2 * animSpeed;
            transform().setLocalScale(blendXY(big, startScale_, t));
            co_await nextFrame();
        }
        co_await waitRealtime(0.2f);
    }
}

// ---- SceneEffects -----------------------------------------------------------------------------

void SceneEffects::Start() { startScale_ = transform().localScale(); }

void SceneEffects::Update() {
    const float dt = Time::unscaledDeltaTime();
    turnZ(transform(), 355 * dir * dt);
    // At the default speed of 1.25, going from 0.05 to 0.95 takes 0.72 s. The sign of speed holds
    // the current direction of the breath.
    t_ = Clamp01(t_ + speed * dt);
    transform().setLocalScale(blendXY(startScale_, scaledXY(startScale_, 1.2f), t_));
    if (t_ >= 0.95f || t_ <= 0.05f) {
        // Turn back only towards the inside, so a step that overshoots cannot stall the breath.
        if ((t_ >= 0.95f && speed > 0) || (t_ <= 0.05f && speed < 0)) speed = -speed;
    }
}

// ---- ScaleAnimator, SimpleRotator, LoadingCircle ----------------------------------------------

void ScaleAnimator::Update() {
    turnZ(transform(), -45 * Time::unscaledDeltaTime());
    transform().setLocalScale({2, 2, 0.001f});
}

void SimpleRotator::Update() {
    turnZ(transform(), 45 * direction * Time::unscaledDeltaTime());
    // The folded angle makes the lower limit testable: 314 reads as -46. Direction flips only
    // while still heading outwards, so an overshoot past 45 is not flipped again on the way back.
    const float angle = signedAngle(transform().localEulerAngles().z);
    if ((angle > 45 && direction > 0) || (angle < -45 && direction < 0)) direction = -direction;
}

void LoadingCircle::Update() { turnZ(transform(), -rotateSpeed * Time::unscaledDeltaTime()); }

// ---- AnimatedAtlas ----------------------------------------------------------------------------

Rect AnimatedAtlas::frameRect(int index, int tileX, int tileY) {
    // Frame 5 of a 4 x 2 sheet is column 1, row 1, giving x 0.25, y 0.5, width 0.25 and height
    // 0.5.
    const int column = index % tileX, row = index / tileX;
    const float w = 1.0f / static_cast<float>(tileX), h = 1.0f / static_cast<float>(tileY);
    // Texture offsets count rows from the bottom; the sprite's source rectangle counts from the top.
    const float offsetY = 1 - h - static_cast<float>(row) * h;
    return {static_cast<float>(column) * w, 1 - h - offsetY, w, h};
}

void AnimatedAtlas::Start() {
    sprite_ = gameObject().GetComponent<SpriteRenderer>();
    // play() divides by the tile counts and takes a remainder by their product, so zero or
    // negative values must not get that far.
    if (sprite_ && tileX > 0 && tileY > 0 && framesPerSecond > 0) StartRoutine(play());
}

// Twelve frames at 10 per second reach the last at 1.1 s, hold it, hide the sprite and rest. A
// sheet of 256 would need 25.5 s, so kMaxCycle cuts it off at 10 s without the hold. If a slow
// frame skips the last index, the remainder wraps and the sheet plays on.
Routine AnimatedAtlas::play() {
    const int frames = tileX * tileY;
    for (;;) {
        const float start = Time::unscaledTime();
        bool lastShown = false;
        while (Time::unscaledTime() - start < kMaxCycle) {
            const int index =
                static_cast<int>(std::floor(std::fmod((Time::unscaledTime() - start) * framesPerSecond,
                                                      static_cast<float>(frames))));
            sprite_->source = frameRect(index, tileX, tileY);
            sprite_->setEnabled(true);
            if (index + 1 == frames) {
                lastShown = true;
                break;
            }
            co_await nextFrame();
        }
        if (lastShown) co_await waitRealtime(kHoldLast);
        sprite_->setEnabled(false);
        co_await waitRealtime(kRest);
    }
}
