#include "match/one_vs_one_scene.h"

#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

void buildOneVsOneScene(const MatchServices& services) {
    buildGameScene(services);
    // One disc a side: the first unit of each set stays (for the CPU, its keeper).
    for (const char* tag : {"Player", "Player_2", "Opponent"}) {
        auto units = GameObject::FindGameObjectsWithTag(tag);
        for (size_t i = 1; i < units.size(); ++i) GameObject::Destroy(units[i]);
    }
}

void registerOneVsOneScene(const MatchServices& services) {
    SceneManager::Register(kOneVsOneScene, [&services] { buildOneVsOneScene(services); });
}
