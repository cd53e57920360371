/*
 * Registers the builders of the showcase, match, one-versus-one, penalty and menu scenes, and
 * tells main which scene to start in; main does this before it checks a --scene name.
 */
#include "app/game_scenes.h"

#include "app/service_wiring.h"
#include "app/showcase_scene.h"
#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match/one_vs_one_scene.h"
#include "match/penalty/penalty_scene.h"
#include "menus/menu_scenes.h"
#include "platform/core/scene_manager.h"

namespace pitchflick {

void registerGameScenes() {
    pf::SceneManager::Register(kShowcaseScene, buildShowcaseScene);
    registerGameScene(matchServices());
    registerOneVsOneScene(matchServices());
    registerPenaltyScene(matchServices());
    registerMenuScenes();
}

std::string firstSceneName() { return menus::kFirstScene; }

}  // namespace pitchflick
