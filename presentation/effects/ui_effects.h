#pragma once
// Small motion components for tappable 3D buttons and decorations. Interface motion runs on
// unscaled time so it keeps going while a match is paused (time scale 0).
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class SpriteRenderer;
}

// Press animation of a tappable 3D button: shrink to 0.85 and back, with its tap sound.
class ButtonTapEffect : public pf::Component {
public:
    static constexpr float kPressedScale = 0.85f;
    static constexpr float kShrinkSpeed = 12, kGrowSpeed = 10;
    static constexpr float kTapCooldown = 1;

    bool canTap() const { return canTap_; }
    // Returns false when the tap is refused (first second after start, or within a second of the
    // previous one).
    bool onTap();

    void Start() override;
    void OnPointerUp() override;

private:
    pf::Routine allowTapsAfter(float seconds);
    pf::Routine press();

    bool canTap_ = false;
    pf::Vector3 startScale_{1, 1, 1};
};

// Pulse: grows to intensity x its scale and back, with short rests.
class HeartBeatAnimationEffect : public pf::Component {
public:
    float intensity = 1.2f;
    float animSpeed = 1;

    void Start() override;

private:
    pf::Routine beat();
    pf::Vector3 startScale_{1, 1, 1};
};

// Spins about z and breathes between its scale and 1.2 x it.
class SceneEffects : public pf::Component {
public:
    float speed = 1.25f;
    float dir = -1;

    void Start() override;
    void Update() override;

private:
    pf::Vector3 startScale_{1, 1, 1};
    float t_ = 0;
};

// Spinner: -45 degrees per second about z, at a fixed flat scale.
class ScaleAnimator : public pf::Component {
public:
    void Update() override;
};

// Rocks about z between -45 and 45 degrees.
class SimpleRotator : public pf::Component {
public:
    float direction = 1;
    void Update() override;
};

// Turns its interface rectangle clockwise.
class LoadingCircle : public pf::Component {
public:
    float rotateSpeed = 200;
    void Update() override;
};

// Plays a sprite sheet of tileX x tileY frames on the object's sprite, then rests.
class AnimatedAtlas : public pf::Component {
public:
    int tileX = 1, tileY = 1;
    float framesPerSecond = 10;

    static constexpr float kMaxCycle = 10, kHoldLast = 0.15f, kRest = 4;

    void Start() override;
    // Frame index -> sprite source rectangle (0..1, y down).
    static pf::Rect frameRect(int index, int tileX, int tileY);

private:
    pf::Routine play();
    pf::SpriteRenderer* sprite_ = nullptr;
};

// Angle in (-180, 180] of a z rotation kept in [0, 360).
float signedAngle(float degrees);
