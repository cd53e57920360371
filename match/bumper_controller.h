#pragma once
// A round obstacle that kicks back whatever runs into it and gives a short squash.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class AudioClip;
class AudioSource;
}  // namespace pf

class BumperController : public pf::Component {
public:
    int bounceNumber = 6;
    pf::Vector3 defaultScale{1, 1, 1};
    pf::Vector3 targetScale{0.9f, 0.9f, 0.9f};
    bool isAnimating = false;
    std::shared_ptr<pf::AudioClip> bumpSound;
    // Strength of the push away from the bumper.
    static constexpr float kPush = 3;

    void Awake() override;
    void OnCollisionEnter(const pf::Collision& collision) override;
    pf::Routine AnimScale();

private:
    pf::AudioSource* audio_ = nullptr;
};
