#pragma once
// How the match flows, measured as it is played: the time from each flick's release to the next
// turn, and the share of playing time the ball lies still. Published as "rhythm" for benches
// and scripts; it changes nothing in the match.
#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "platform/core/component.h"

class MatchContext;

class TurnRhythm : public pf::Component {
public:
    static constexpr float kStillBall = 0.05f;  // units/s

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    nlohmann::json stateSnapshot() const;

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives this component
    bool flickPlaying_ = false;
    float releasedAt_ = 0;
    std::vector<float> releaseToTurn_;
    float playingTime_ = 0, ballStillTime_ = 0;
};
