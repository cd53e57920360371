/*
 * Joins the match, store, competitions, editor, online play and adverts by filling shared hooks
 * and registering scenes and screens. wireServices passes one MatchServices object from step to
 * step, and each step adds its own callbacks to it. The match-over callbacks look up the running
 * League or Cup when they are called, so a match outside a competition passes through them without
 * effect.
 */
#include "app/service_wiring.h"

#include <stdexcept>

#include "app/ads_wiring.h"
#include "app/challenge_wiring.h"
#include "app/menu_extras.h"
#include "app/store_hooks.h"
#include "app/store_wiring.h"
#include "competitions/competition_states.h"
#include "competitions/screens/competition_screens.h"
#include "competitions/cup.h"
#include "competitions/league.h"
#include "editor/team_editor_scene.h"
#include "match/autoplay.h"
#include "match/match_services.h"
#include "match/team_dressing.h"
#include "menus/menu_services.h"
#include "online/play/online_play.h"
#include "platform/log/log.h"
#include "presentation/sound/mute_manager.h"
#include "store/coin_manager.h"
#include "store/money_controller.h"

namespace pitchflick {

MatchServices& matchServices() {
    // Built on the first call and shared afterwards, so hooks set through one reference are seen
    // through the others.
    static MatchServices services;
    return services;
}

void wireServices(bool autoplay) {
    MatchServices& match = matchServices();
    registerStoreScenes();
    installTeamDressing(match);
    connectStoreToMatch(match);
    installAutoplay(autoplay);
    registerCompetitionStates();
    registerCompetitionScreens();
    editor::registerEditorScenes();
    wireChallengeMatches();
    online::installOnlinePlay(match);

    match.reapplySoundSetting = &MuteManager::ReapplyStoredSetting;
    match.countWin = &wallet::countWin;
    // A plain assignment, so it must come before wireStoreScreens, which wraps the hook's current
    // content; after it, the store panel would be lost.
    MenuServices::buildExtras = &buildMenuExtras;
    wireStoreScreens();
    wireAdverts(match);

    // A finished league or cup match goes into the running competition.
    match.leagueMatchOver = [](int a, int b) {
        if (auto league = League::getInstance()) league->onPlayerMatchOver(a, b);
    };
    match.cupMatchOver = [](int a, int b) {
        // An invalid_argument from the cup is logged and goes no further; other exceptions still
        // reach the caller.
        try {
            if (auto cup = Cup::getInstance()) cup->onPlayerMatchOver(a, b);
        } catch (const std::invalid_argument& e) {
            pf::log::errorf("Error recording the cup match: {}", e.what());
        }
    };
}

}  // namespace pitchflick
