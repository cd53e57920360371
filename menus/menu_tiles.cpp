/*
 * Builds the fixed table of what a tap on the main menu leads to, finds an entry by object name
 * and tells whether that entry can be used now. Two small builders fill in the entries,
 * buildTargets() puts them in layout order, and menuTargets() keeps the result for the rest of the
 * run. An entry holds the address of a MenuServices hook, not a copy of it, so a hook installed or
 * reset after the table was built still counts in isReady().
 */
#include "menus/menu_tiles.h"

#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "menus/fav_manager.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"

namespace menus {

namespace {

using Action = MenuTarget::Action;

// The friendly modes write the first tile's flags with their own values, in this order.
std::vector<ModeFlag> friendly(std::int32_t gameMode, std::int32_t crazy, std::int32_t online, std::int32_t oneVsOne) {
    // All eight keys are listed, zeros included, so writing them replaces whatever an earlier mode
    // left. For example, friendly(0, 1, 0, 1) gives IsCrazyMode 1 and 1v1 1, with the other six at
    // 0.
    return {{"GameMode", gameMode}, {"IsLeague", 0},          {"IsCrazyMode", crazy},
            {"IsTournament", 0},    {"IsPenalty", 0},         {"IsOnline", online},
            {"IsFakeOnlineWithBot", 0}, {"1v1", oneVsOne}};
}

// Starts as a scene load with the default wait of 1 and full feedback; callers that need something
// else change the returned entry before adding it. With a null hook, only the scenes decide
// whether the tile is ready.
MenuTarget tile(std::string name, std::vector<ModeFlag> flags, std::string scene, TileArt art,
                std::function<void()>* hook = nullptr, std::vector<std::string> needs = {}) {
    MenuTarget t;
    t.name = std::move(name);
    t.flags = std::move(flags);
    t.action = Action::LoadScene;
    t.scene = std::move(scene);
    t.hook = hook;
    t.needs = std::move(needs);
    t.tile = true;
    t.art = art;
    return t;
}

// The ladder starts from the player's favourite team: its place in the authored team list, or
// the first team when the favourite is not among them.
void writeLadderPlayerFlag() {
    const std::int32_t favourite = FavManager::getFavTeamA();
    const auto& teams = GlobalGameSettings::Instance().availableTeams;
    int flag = 0;
    for (size_t i = 0; i < teams.size(); ++i)
        if (teams[i] && teams[i]->teamId == favourite) {
            // The position is stored, not the team id, and null entries still count: a favourite
            // in the third slot gives 2 even if the first slot is null.
            flag = static_cast<int>(i);
            break;
        }
    pf::PlayerPrefs::SetInt("PlayerFlag", flag);
}

// Leaves tile false and the flags empty, so a button stays out of the tile layout and changes no
// mode.
MenuTarget button(std::string name, Action action, std::string scene = {}, std::function<void()>* hook = nullptr,
                  float wait = 1) {
    MenuTarget t;
    t.name = std::move(name);
    t.action = action;
    t.scene = std::move(scene);
    t.hook = hook;
    t.wait = wait;
    return t;
}

std::vector<MenuTarget> buildTargets() {
    using C = pf::Color;
    std::vector<MenuTarget> t;
    // Mode tiles, in the order they are laid out (four to a row, from the reading side).
    t.push_back(tile("gameMode_1", friendly(0, 0, 0, 0), kConfigScene,
                     {"MODE_CPU", "MODE_CPU_SUB", C::FromBytes(38, 96, 200), TileIcon::CpuAndDisc},
                     nullptr, {"Game-v3-sc"}));
    t.push_back(tile("gameMode_2", friendly(1, 0, 0, 0), kConfigScene,
                     {"MODE_2P", "MODE_2P_SUB", C::FromBytes(196, 52, 60), TileIcon::TwoDiscs}, nullptr,
                     {"Game-v3-sc"}));
    t.push_back(tile("gameMode_4", friendly(0, 1, 0, 0), kConfigScene,
                     {"MODE_CRAZY", "MODE_CRAZY_SUB", C::FromBytes(128, 60, 190), TileIcon::FourDiscs}, nullptr,
                     {"Game-v3-sc"}));
    t.push_back(tile("gameMode_7", friendly(0, 1, 0, 1), kConfigScene,
                     {"MODE_1V1", "MODE_1V1_SUB", C::FromBytes(222, 120, 30), TileIcon::DuelDiscs}, nullptr,
                     {"1v1"}));
    t.push_back(tile("gameMode_3",
                     {{"GameMode", 0}, {"IsLeague", 0}, {"IsCrazyMode", 0}, {"IsTournament", 0}, {"IsLigue", 0},
                      {"IsPenalty", 0}, {"IsOnline", 0}, {"IsFakeOnlineWithBot", 0}, {"1v1", 0}},
                     "LeagueConfig-sc", {"MODE_LEAGUE", "MODE_LEAGUE_SUB", C::FromBytes(30, 140, 80), TileIcon::Badge},
                     &MenuServices::openLeagueSlots));
    // The cup tile leaves "IsTournament" as it is.
    t.push_back(tile("gameMode_6",
                     {{"IsLeague", 0}, {"IsCrazyMode", 0}, {"GameMode", 0}, {"IsPenalty", 0}, {"IsOnline", 0},
                      {"IsFakeOnlineWithBot", 0}, {"1v1", 0}},
                     "CupConfig-sc", {"MODE_CUP", "MODE_CUP_SUB", C::FromBytes(176, 130, 20), TileIcon::Trophy},
                     &MenuServices::openCupSlots));
    t.push_back(tile("gameMode_5", friendly(3, 0, 1, 0), kConfigScene,
                     {"MODE_ONLINE", "MODE_ONLINE_SUB", C::FromBytes(20, 140, 160), TileIcon::Network}, nullptr,
                     {"Login-sc"}));
    // The flags are spelled out because friendly() fixes IsPenalty at 0 and this mode needs 1.
    t.push_back(tile("gameMode_8",
                     {{"GameMode", 0}, {"IsLeague", 0}, {"IsCrazyMode", 0}, {"IsTournament", 0}, {"IsPenalty", 1},
                      {"IsOnline", 0}, {"IsFakeOnlineWithBot", 0}, {"1v1", 0}},
                     kConfigScene, {"MODE_PENALTY", "MODE_PENALTY_SUB", C::FromBytes(200, 60, 120), TileIcon::Goal},
                     nullptr, {"Penalty-sc"}));
    MenuTarget ladder = tile("gameMode_9",
                             {{"GameMode", 0}, {"IsLeague", 0}, {"IsCrazyMode", 0}, {"IsPenalty", 0}, {"IsOnline", 0},
                              {"IsFakeOnlineWithBot", 0}, {"1v1", 0}},
                             "Tournament-sc",
                             {"MODE_TOURNAMENT", "MODE_TOURNAMENT_SUB", C::FromBytes(210, 96, 40), TileIcon::Ladder},
                             nullptr, {"Game-v3-sc"});
    // Stored as a function, so the favourite is looked up at each tap. Calling it here would
    // freeze the position found when the table was built.
    ladder.moreFlags = writeLadderPlayerFlag;
    t.push_back(std::move(ladder));
    MenuTarget editor = tile("Custom", {}, "TeamEditor",
                             {"MODE_EDITOR", "MODE_EDITOR_SUB", C::FromBytes(70, 78, 96), TileIcon::Pencil});
    // The editor opens at once: no sound, no press, no wait.
    editor.wait = 0;
    editor.feedback = MenuTarget::Feedback::None;
    t.push_back(std::move(editor));
    // The account's panels open over the menu; their icons come with the panels.
    for (MenuTarget panel : {tile("leaderboardButton", {}, {}, {"MODE_LEADERBOARD", "MODE_LEADERBOARD_SUB",
                                                             C::FromBytes(178, 48, 104), TileIcon::None},
                                  &MenuServices::openLeaderboard),
                             tile("infoButton", {}, {}, {"MODE_PROFILE", nullptr, C::FromBytes(64, 72, 176), TileIcon::None},
                                  &MenuServices::openProfile)}) {
        // The loop works on copies, as the elements of an initializer list are const. Both panels
        // have an empty scene, so they are ready only while their hook is installed.
        panel.wait = 0.2f;
        t.push_back(std::move(panel));
    }

    // The buttons round the tiles.
    t.push_back(button("Btn-01", Action::LoadScene, "Shop-sc"));
    t.push_back(button("Btn-02", Action::LoadScene, "BuyCoinPack-sc"));
    t.push_back(button("Status_2", Action::LoadScene, "BuyCoinPack-sc"));
    t.push_back(button("Btn-03", Action::Quit));
    // The store panel opens over the menu; it has no scene of its own.
    t.push_back(button("store", Action::None, {}, &MenuServices::openStore, 0.2f));
    // The free-coin offer reacts to the same tap itself.
    t.push_back(button("FreeCoinsButton", Action::None));
    // The logo carries its own press effect.
    MenuTarget logo = button("gameLogo", Action::None, {}, nullptr, 0);
    logo.feedback = MenuTarget::Feedback::None;
    t.push_back(std::move(logo));
    t.push_back(button("OnlineLogo", Action::None));
    MenuTarget language = button("languageButton", Action::LanguagePanel, {}, nullptr, 0);
    language.feedback = MenuTarget::Feedback::Sound;
    t.push_back(std::move(language));
    return t;
}

// Both checks are needed: the pointer is null for entries without a hook, and the function it
// points to is empty until one is installed, or after MenuServices::reset().
bool hookInstalled(const MenuTarget& t) { return t.hook && *t.hook; }

}  // namespace

const std::vector<MenuTarget>& menuTargets() {
    // Built once, on the first call, and constant from then on, so the pointers findMenuTarget()
    // hands out stay valid for the rest of the run.
    static const std::vector<MenuTarget> targets = buildTargets();
    return targets;
}

// The match is exact and case-sensitive. A name outside the table gives null, so callers must
// check the result.
const MenuTarget* findMenuTarget(const std::string& name) {
    for (const MenuTarget& t : menuTargets())
        if (t.name == name) return &t;
    return nullptr;
}

// The order of the checks matters. An installed hook wins, so the league tile is ready with
// openLeagueSlots set even if LeagueConfig-sc does not exist. With its hook unset, "store" is not
// ready although its action is None, while "FreeCoinsButton", which has no hook at all, is.
// Without a hook, gameMode_1 needs both Config-sc and Game-v3-sc.
bool isReady(const MenuTarget& t) {
    if (hookInstalled(t)) return true;
    if (t.hook && t.scene.empty()) return false;  // a panel that is not in this build
    if (t.action != Action::LoadScene) return true;
    if (!pf::SceneManager::Exists(t.scene)) return false;
    for (const std::string& s : t.needs)
        if (!pf::SceneManager::Exists(s)) return false;
    return true;
}

}  // namespace menus
