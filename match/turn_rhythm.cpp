#include "match/turn_rhythm.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

#include "match/match_context.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

void TurnRhythm::Awake() {
    match_ = &MatchContext::require();
    StateRegistry::Register("rhythm", [this] { return stateSnapshot(); });
}

void TurnRhythm::OnDestroy() { StateRegistry::Unregister("rhythm"); }

void TurnRhythm::Update() {
    const MatchState& s = match_->state;
    if (!s.isGameReady || s.gameIsFinished) return;
    if (s.goalHappened) {
        flickPlaying_ = false;  // a goal decides the next turn, not the flick's rest
        return;
    }
    const float dt = Time::deltaTime();
    playingTime_ += dt;
    if (GameObject* ball = GameObject::FindWithTag("ball"))
        if (auto* body = ball->GetComponent<Rigidbody>(); body && body->velocity().magnitude() < kStillBall)
            ballStillTime_ += dt;
    if (s.shootHappened && !flickPlaying_) {
        flickPlaying_ = true;
        releasedAt_ = Time::time();
    } else if (!s.shootHappened && flickPlaying_) {
        flickPlaying_ = false;
        releaseToTurn_.push_back(Time::time() - releasedAt_);
    }
}

nlohmann::json TurnRhythm::stateSnapshot() const {
    std::vector<float> sorted = releaseToTurn_;
    std::sort(sorted.begin(), sorted.end());
    const float median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const float mean =
        sorted.empty() ? 0 : std::accumulate(sorted.begin(), sorted.end(), 0.0f) / static_cast<float>(sorted.size());
    return {{"flicks", sorted.size()},
            {"releaseToTurnMedian", median},
            {"releaseToTurnMean", mean},
            {"playingSeconds", playingTime_},
            {"ballStillShare", playingTime_ > 0 ? ballStillTime_ / playingTime_ : 0.0f}};
}
