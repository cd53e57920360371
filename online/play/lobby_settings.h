#pragma once
// What both online screens share: the game version that decides who meets, the scene names, and
// the player properties this device publishes.
#include <string>

namespace pitchflick::online {

inline constexpr const char* kGameVersion = "1";
inline constexpr const char* kLoginScene = "Login-sc";
inline constexpr const char* kMatchMakingScene = "MatchMaking-sc";
inline constexpr const char* kConfigScene = "Config-sc";
inline constexpr const char* kMatchScene = "Game-v3-sc";
inline constexpr int kMaxPlayerNameLength = 12;  // NameInputField::maxPlayerNameLength

// "PlayerName" when stored, else "Player_" and a number from 1000 to 9998, cut to the limit.
std::string lobbyPlayerName();
// The team this device plays online and against the stand-in, after the match's own fallback
// (the team keys when both exist, else team 1 for "PlayerFlag", else a random built-in team;
// an id the catalogue lacks becomes a random built-in one). Drawn once per visit to the lobby:
// the cards, the published "Flag" and the match all show the same team.
int playedTeamId();
// The lobby opens: the next playedTeamId() draws anew.
void forgetPlayedTeam();
// "Flag" (playedTeamId), "Formation", "PlayerName", "PlayerCountry" from the launch settings
// and the account.
void publishPlayerProperties();
// The cancel button and the back key of both screens: logs the press and leaves the room
// service; the screen then opens the configuration screen after half a second.
void cancelOnline(const std::string& pressedName);

}  // namespace pitchflick::online
