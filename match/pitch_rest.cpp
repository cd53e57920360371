#include "match/pitch_rest.h"

#include <nlohmann/json.hpp>

#include "match/match_context.h"
#include "match/match_services.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

bool slow(const GameObject* go) {
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return true;
    const Rigidbody* body = go->GetComponent<Rigidbody>();
    if (!body || body->isKinematic()) return true;
    return body->velocity().magnitude() < PitchRest::kLinearSpeed &&
           body->angularVelocity().magnitude() < PitchRest::kAngularSpeed;
}

}  // namespace

bool PitchRest::atRest(const MatchContext& match) {
    for (const auto* team : {&match.teams.playerTeam, &match.teams.player2Team, &match.teams.myTeam})
        for (const GameObject* unit : *team)
            if (!slow(unit)) return false;
    return slow(GameObject::FindWithTag("ball"));
}

bool PitchRest::settled(const MatchContext& match, float deltaTime) {
    restingFor_ = atRest(match) ? restingFor_ + deltaTime : 0;
    return restingFor_ >= kHeldFor;
}

bool quickTurnsMatter(const MatchContext& match) { return !match.state.isPenaltyKick && !match.settings.crazyMode; }

bool quickTurnsApply(const MatchContext& match) {
    const MatchState& s = match.state;
    if (!quickTurnsMatter(match)) return false;
    if (!s.isOnline || s.isServer) return match.settings.quickTurns;
    // The guest plays at the host's rhythm; a host that never said keeps the authored one.
    MatchRoom* room = match.services().room;
    auto value = room ? room->roomProperty("quickTurns") : std::nullopt;
    return value && value->is_number_integer() && value->get<int>() == 1;
}
