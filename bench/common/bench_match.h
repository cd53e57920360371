#pragma once
// A match scene for benches: fresh engine and preferences, the given mode (and any other
// preferences set by `prepare`), run past the kick-off glide.
#include <functional>

#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match/match_services.h"
#include "match/team_dressing.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

namespace bench {

inline void startBenchMatch(int gameMode, const std::function<void()>& prepare = {}) {
    pf::log::setConsoleEnabled(false);
    pf::Engine::get().reset();
    pf::PlayerPrefs::ResetForTests("/tmp/pitchflick-bench-prefs");
    pf::PlayerPrefs::SetInt("GameMode", gameMode);
    if (prepare) prepare();
    static MatchServices services;
    installTeamDressing(services);
    registerGameScene(services);
    pf::SceneManager::LoadScene(kGameScene);
    for (int i = 0; i < 90; ++i) pf::Engine::get().runFrame(1.0f / 60);  // past the kick-off glide
}

}  // namespace bench
