#include "catalogue/global_game_settings.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "catalogue/data_import_manager.h"
#include "catalogue/pitch_looks.h"
#include "catalogue/team_object.h"

void GlobalGameSettings::Awake() {
    if (!claimInstance()) return;
    authorContent();
    if (DataImportManager::isInitialized) fillAvailableTeams();
}

namespace {
// Overrides of this run, applied over the authored values whenever they are authored.
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> o;
    return o;
}

std::optional<int> wholeNumber(const std::string& v, int min, int max) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character that is not part of the number, so the end must be
    // checked: "180s" would otherwise pass as 180. A number too large for int is reported through
    // ec.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < min || n > max) return std::nullopt;
    return n;
}

std::optional<bool> flag(const std::string& v) {
    if (v == "1" || v == "true") return true;
    if (v == "0" || v == "false") return false;
    return std::nullopt;
}

// Applies one override; the reason when the name or value is not one of ours.
std::string apply(GlobalGameSettings* s, const std::string& name, const std::string& value) {
    constexpr int kLongestMatch = 24 * 60 * 60;
    if (name == "useFakeOpponent") {
        auto b = flag(value);
        if (!b) return "useFakeOpponent takes 1, 0, true or false, got " + value;
        if (s) s->useFakeOpponent = *b;
    } else if (name == "fakeOpponentSearchTime" || name == "onlineModeTimer") {
        // A fakeOpponentSearchTime of 0 is accepted, while onlineModeTimer must be at least 1.
        auto n = wholeNumber(value, name == "onlineModeTimer" ? 1 : 0, kLongestMatch);
        if (!n) return name + " takes whole seconds from " + (name == "onlineModeTimer" ? "1" : "0") + " to 86400, got " + value;
        if (s) (name == "onlineModeTimer" ? s->onlineModeTimer : s->fakeOpponentSearchTime) = *n;
    } else {
        return "no setting named " + name + " (useFakeOpponent, fakeOpponentSearchTime, onlineModeTimer)";
    }
    return "";
}
}  // namespace

std::string GlobalGameSettings::overrideSetting(const std::string& name, const std::string& value) {
    // A trial run with no settings object validates without changing anything, so only good pairs
    // reach the map and authorContent can ignore the result of apply.
    std::string error = apply(nullptr, name, value);
    if (!error.empty()) return error;
    overrides()[name] = value;
    if (GlobalGameSettings* s = instance()) apply(s, name, value);
    return "";
}

void GlobalGameSettings::fillAvailableTeams() {
    static constexpr std::int32_t kWorldNationsCup = 10;
    static constexpr size_t kLadderTeams = 32;
    // Cleared first, so a repeat call does not add teams twice; without a catalogue the list ends
    // up empty.
    availableTeams.clear();
    auto* catalogue = DataImportManager::instance();
    if (!catalogue) return;
    for (const auto& team : catalogue->getCupTeams(kWorldNationsCup)) {
        // Skipped before counting, so teams with higher ids take none of the 32 places.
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
    // By stored "difficulty" value; difficulty_levels.h gives their order of strength.
    availableDifficultyLevels = {"Normal", "Easy", "Beginner", "Expert"};
    availableStadiumThemes = {
        {"Classic", 0x2E8B3AFFu, 0xFFFFFFFFu, 0xD6362EFFu, 0x1F5FBFFFu, 0x3A3F4AFFu, 0x6B7280FFu},
    };
    onlineModeTimer = 180;
    useFakeOpponent = true;
    fakeOpponentSearchTime = 5;
    for (const auto& [name, value] : overrides()) apply(this, name, value);
}
