#include "app/challenge_wiring.h"

#include "competitions/screens/challenges.h"
#include "match/game_scene.h"
#include "match/global_game_manager.h"
#include "match/match_collaborators.h"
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
    void Start() override { GlobalGameManager::gameTimer = static_cast<float>(seconds); }
};

}  // namespace

namespace pitchflick {

void wireChallengeMatches() {
    SceneManager::Register(kGameScene, [] {
        buildGameScene();
        if (auto seconds = challengeDuration())
            GameObject::Create("ChallengeClock").AddComponent<ChallengeClock>().seconds = *seconds;
    });
    auto previous = MatchServices::saveMatchToProfile;
    MatchServices::saveMatchToProfile = [previous](bool online, bool competition, int goalsA, int goalsB) {
        if (previous) previous(online, competition, goalsA, goalsB);
        if (!online && !competition) challengeMatchOver(goalsA, goalsB);
    };
    MenuServices::buildConfigExtras = [] { buildChallengesButton(); };
}

}  // namespace pitchflick
