#pragma once
// Per-unit companion of the CPU's units: selection ring and ball-hit sound. (Its goal rescue is
// the unit's GoalRescue.)
#include <memory>

#include "platform/core/component.h"

namespace pf {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace pf
class MatchContext;

class OpponentUnitController : public pf::Component {
public:
    int unitIndex = 0;
    bool canShowSelectionCircle = true;
    pf::GameObject* selectionCircle = nullptr;
    std::shared_ptr<pf::AudioClip> unitsBallHit;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const pf::Collision& collision) override;

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives this unit
    pf::AudioSource* audio_ = nullptr;
};
