/*
 * Plugs the online scenes, the room and the match link into registries and hooks that the rest of
 * the program calls.
 */
#include "online/play/online_play.h"

#include "match/match_services.h"
#include "online/play/lobby_settings.h"
#include "online/play/login_scene.h"
#include "online/play/match_link.h"
#include "online/play/matchmaking_scene.h"
#include "online/play/online_session.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"

namespace pitchflick::online {

void installOnlinePlay(MatchServices& services) {
    pf::SceneManager::Register(kLoginScene, buildLoginScene);
    pf::SceneManager::Register(kMatchMakingScene, buildMatchMakingScene);
    services.room = &OnlineSession::get();
    // Runs once per controller handed to it; the lambda captures nothing, so no object has to be
    // kept alive for it.
    services.attachOnline = [](pf::GameObject& controller) { controller.AddComponent<OnlineMatchLink>(); };
}

void startOnlineSession() { OnlineSession::get().install(); }

void stopOnlineSession() { OnlineSession::get().uninstall(); }

}  // namespace pitchflick::online
