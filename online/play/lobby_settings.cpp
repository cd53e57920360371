#include "online/play/lobby_settings.h"

#include <optional>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "cloud/unique_name_generator.h"
#include "online/room_service.h"
#include "platform/core/random.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace pitchflick::online {

std::string lobbyPlayerName() {
    if (PlayerPrefs::HasKey("PlayerName")) return PlayerPrefs::GetString("PlayerName", "");
    // The same stand-in the profile shows until the account names the player.
    std::string name = gamecloud::UniqueNameGenerator::standInName();
    if (name.size() > static_cast<size_t>(kMaxPlayerNameLength)) name.resize(kMaxPlayerNameLength);
    return name;
}

namespace {

std::optional<int>& drawnTeam() {
    static std::optional<int> team;
    return team;
}

bool catalogueHas(int teamId) {
    auto team = DataImportManager::Instance().getTeamById(teamId);
    return team && team->teamId != TeamObject::kPlaceholderId;
}

int randomBuiltInTeam() { return Random::Range(1, 32); }

}  // namespace

int playedTeamId() {
    std::optional<int>& team = drawnTeam();
    if (team) return *team;
    int id = 0;
    if (PlayerPrefs::HasKey("league-id") && PlayerPrefs::HasKey("team-id")) id = PlayerPrefs::GetInt("team-id", 0);
    else if (PlayerPrefs::HasKey("PlayerFlag")) id = 1;
    else id = randomBuiltInTeam();
    if (!catalogueHas(id)) id = randomBuiltInTeam();
    team = id;
    return id;
}

void forgetPlayedTeam() { drawnTeam().reset(); }

void publishPlayerProperties() {
    if (!roomServiceRunning()) return;
    roomClient().setPlayerProperties({
        {"Flag", RoomValue(playedTeamId())},
        {"Formation", RoomValue(PlayerPrefs::GetInt("PlayerFormation", 0))},
        {"PlayerName", RoomValue(PlayerPrefs::GetString("username", "Player"))},
        {"PlayerCountry", RoomValue(PlayerPrefs::GetString("userCountry", ""))},
    });
}

void cancelOnline(const std::string& pressedName) {
    log::info("Clicked on: " + pressedName);
    if (roomServiceRunning()) roomClient().disconnect();
}

}  // namespace pitchflick::online
