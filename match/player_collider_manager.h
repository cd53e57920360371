#pragma once
// Hit sound of the human units (side A's, and side B's in two-player and online matches) when
// they touch the ball.
#include <memory>

#include "platform/core/component.h"

namespace pf {
class AudioClip;
class AudioSource;
}  // namespace pf

class playerColliderManager : public pf::Component {
public:
    std::shared_ptr<pf::AudioClip> unitsBallHit;
    std::shared_ptr<pf::AudioClip> unitsGeneralHit;  // kept for the scene; not played

    void Start() override;
    void OnCollisionEnter(const pf::Collision& collision) override;

private:
    pf::AudioSource* audio_ = nullptr;
};
