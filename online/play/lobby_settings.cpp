#include "online/play/lobby_settings.h"

#include "cloud/unique_name_generator.h"
#include "online/room_service.h"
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

void publishPlayerProperties() {
    if (!roomServiceRunning()) return;
    roomClient().setPlayerProperties({
        {"Flag", RoomValue(PlayerPrefs::GetInt("team-id", 0))},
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
