#include "app/game_scenes.h"

#include "app/showcase_scene.h"
#include "platform/core/scene_manager.h"

namespace pitchflick {

void registerGameScenes() { pf::SceneManager::Register(kShowcaseScene, buildShowcaseScene); }

std::string firstSceneName() { return kShowcaseScene; }

}  // namespace pitchflick
