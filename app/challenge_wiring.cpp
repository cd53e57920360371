/*
 * Builds the match scene with the challenge board's chosen length, hands the final score back to
 * the board and puts the board's button on the configuration screen. The scene builder adds a
 * clock component only when a duration is set, so other matches keep their own timer.
 */
#include "app/challenge_wiring.h"

#include "app/service_wiring.h"

#include "competitions/screens/challenges.h"
#include "match/game_scene.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/match_services.h"
#include "match/match_scene_names.h"
#include "menus/menu_services.h"
#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

using namespace pf;

namespace {

// Sets the challenge's own length once the match has read its launch settings.
class ChallengeClock : public Component {
public:
    int seconds = 0;
    void Start() override {
        if (MatchContext* match = MatchContext::find()) match->state.gameTimer = static_cast<float>(seconds);
    }
};

}  // namespace

namespace pitchflick {

void wireChallengeMatches() {
    SceneManager::Register(kGameScene, [] {
        buildGameScene(matchServices());
        if (auto seconds = challengeDuration())
            GameObject::Create("ChallengeClock").AddComponent<ChallengeClock>().seconds = *seconds;
    });
    MatchServices& match = matchServices();
    // The earlier hook is copied out before it is replaced, so saving to the profile still
    // happens, and happens first.
    auto previous = match.saveMatchToProfile;
    match.saveMatchToProfile = [previous](const MatchResultReport& result) {
        if (previous) previous(result);
        // Only single-player results count towards a challenge.
        if (result.singlePlayer()) challengeMatchOver(result.goalsA, result.goalsB);
    };
    MenuServices::buildConfigExtras = [] { buildChallengesButton(); };
}

}  // namespace pitchflick
