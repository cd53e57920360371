#include "catalogue/global_game_settings.h"

#include "catalogue/data_import_manager.h"
#include "catalogue/pitch_looks.h"
#include "catalogue/team_object.h"

void GlobalGameSettings::Awake() {
    if (!claimInstance()) return;
    authorContent();
    if (DataImportManager::isInitialized) fillAvailableTeams();
}

void GlobalGameSettings::fillAvailableTeams() {
    static constexpr std::int32_t kWorldNationsCup = 10;
    static constexpr size_t kLadderTeams = 32;
    availableTeams.clear();
    auto* catalogue = DataImportManager::instance();
    if (!catalogue) return;
    for (const auto& team : catalogue->getCupTeams(kWorldNationsCup)) {
        if (team->teamId > TeamObject::kLastBuiltInId) continue;
        availableTeams.push_back(team);
        if (availableTeams.size() == kLadderTeams) break;
    }
}

// The game's authored content. Array positions are what the preferences store
// ("PlayerFormation", "GameTime", "GameField"), so entries are only ever appended.
void GlobalGameSettings::authorContent() {
    availableFormations = {
        {"2-2", nullptr, 0, 1},
        {"1-2-1", nullptr, 0, 1},
        {"2-1-1", nullptr, 0, 1},
        {"4-0", nullptr, 150, 1},
        {"Wing Rush", nullptr, 300, 0},
    };
    availableTimes = {
        {"1 min", 60}, {"2 min", 120}, {"3 min", 180}, {"4 min", 240}, {"5 min", 300}, {"10 min", 600},
    };
    availableFields = makePitchLooks();
    // Index 1 scatters the CPU's aim by up to 4 degrees: the easier one.
    availableDifficultyLevels = {"Hard", "Easy"};
    availableStadiumThemes = {
        {"Classic", 0x2E8B3AFFu, 0xFFFFFFFFu, 0xD6362EFFu, 0x1F5FBFFFu, 0x3A3F4AFFu, 0x6B7280FFu},
    };
    onlineModeTimer = 180;
    useFakeOpponent = true;
    fakeOpponentSearchTime = 5;
}
