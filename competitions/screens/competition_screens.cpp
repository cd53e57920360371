/*
 * Connects the competition screens to the rest of the game: scene names are bound to the functions
 * that build them, and the menus get hooks that open the save slots. It has to run before a
 * competition scene is loaded by name.
 */
#include "competitions/screens/competition_screens.h"

#include "competitions/screens/challenges.h"
#include "competitions/screens/cup_table.h"
#include "competitions/screens/league_table.h"
#include "competitions/screens/next_match.h"
#include "competitions/screens/save_slots.h"
#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_states.h"
#include "competitions/screens/setup_screens.h"
#include "competitions/screens/tournament_manager.h"
#include "menus/menu_services.h"
#include "platform/core/scene_manager.h"

void registerCompetitionScreens() {
    using pf::SceneManager;
    SceneManager::Register(comps::kLeagueConfigScene, buildLeagueConfigScene);
    SceneManager::Register(comps::kCupConfigScene, buildCupConfigScene);
    SceneManager::Register(comps::kLeagueTableScene, buildLeagueTableScene);
    SceneManager::Register(comps::kCupTableScene, buildCupTableScene);
    SceneManager::Register(comps::kNextMatchScene, buildNextMatchScene);
    SceneManager::Register(comps::kChallengesScene, buildChallengesScene);
    SceneManager::Register(comps::kTournamentScene, buildTournamentScene);
    // The menus reach the slot screens through these function hooks, so they need not include the
    // competition headers.
    MenuServices::openLeagueSlots = openLeagueSlots;
    MenuServices::openCupSlots = openCupSlots;
    registerScreenStates();
}
