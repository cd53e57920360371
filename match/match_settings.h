#pragma once
// The launch settings of a match: every preference key the match scene reads, with its default,
// read once when the scene starts. Change a launch setting here and nowhere else in the match.
#include <optional>
#include <string>
#include <string_view>

#include "match/match_types.h"

namespace launch_keys {
inline constexpr const char* kGameMode = "GameMode";                    // int, 0
inline constexpr const char* kGameTime = "GameTime";                    // int, 0: index 0..5 of availableTimes
inline constexpr const char* kIsPenalty = "IsPenalty";                  // int, 0
inline constexpr const char* kIsCrazyMode = "IsCrazyMode";              // int, 0
inline constexpr const char* kIsFakeOnlineWithBot = "IsFakeOnlineWithBot";  // int, 0
inline constexpr const char* kFakeP1Name = "FakeP1_Name";               // string, "Player_XXX"
inline constexpr const char* kFakeBotName = "FakeBot_Name";             // string, "FAKE_BOT"
inline constexpr const char* kIsLeague = "is-league";                   // int, deleted once read
inline constexpr const char* kIsCup = "is-cup";                         // int, deleted once read
inline constexpr const char* kDrawAllowed = "draw-allowed";             // int, 1, deleted once read
inline constexpr const char* kSelectedStadium = "selected_stadium";     // string, "default"
inline constexpr const char* kSelectedRing = "selected_ring";           // string, "default"
inline constexpr const char* kPlayerFormation = "PlayerFormation";      // int, 0
inline constexpr const char* kPlayer2Formation = "Player2Formation";    // int, 0
inline constexpr const char* kOpponentFormation = "OpponentFormation";  // int, 3
inline constexpr const char* kLeagueId = "league-id";                   // int
inline constexpr const char* kTeamId = "team-id";                       // int
inline constexpr const char* kPlayerFlag = "PlayerFlag";                // int, deleted when used
inline constexpr const char* kLeagueId2 = "league-id-2";                // int
inline constexpr const char* kTeamId2 = "team-id-2";                    // int
inline constexpr const char* kPlayer2Flag = "Player2Flag";              // int; offline deleted when used
inline constexpr const char* kDifficulty = "difficulty";                // int, 0
inline constexpr const char* kQuickTurns = "quickTurns";                // int, 1: a turn passes once the pitch rests
inline constexpr const char* kOneVsOne = "1v1";                         // int, 0; the match goes by the "1v1" scene
inline constexpr const char* kUsername = "username";                    // string, "Player 1"
inline constexpr const char* kUserCountry = "userCountry";              // string, ""
inline constexpr const char* kPlayer2Name = "Player2Name";              // string, "Player 2"
inline constexpr const char* kPlayer2Country = "Player2Country";        // string, ""
inline constexpr const char* kUserId = "userId";                        // string, ""; read at the final whistle
// "GameField" (int, 0) and "IsTournament" (int, 0: a random look) pick the pitch look; the pitch
// background reads them itself, for the menu's backdrop and the match alike.
inline constexpr const char* kIsTournament = "IsTournament";            // int, 0; deleted at launch
inline constexpr const char* kOpponentFlag = "OpponentFlag";            // int: the ladder's side B
}  // namespace launch_keys

struct MatchSettings {
    GameMode gameMode = GameMode::AgainstCpu;
    int gameTime = 0;
    bool isPenalty = false;  // "IsPenalty" = 1 or the penalty scene
    bool crazyMode = false;
    bool fakeOnlineWithBot = false;
    std::string fakeP1Name = "Player_XXX";
    std::string fakeBotName = "FAKE_BOT";
    bool isLeague = false, isCup = false;
    bool drawAllowed = true;
    std::string selectedStadium = "default";
    std::string selectedRing = "default";
    int playerFormation = 0;
    int player2Formation = 0;
    int opponentFormation = 3;
    // Side A's team when "league-id" and "team-id" both exist.
    std::optional<int> teamId;
    // "PlayerFlag" stood in for the team keys (side A plays as team 1); the key is then deleted.
    bool playerFlag = false;
    // Side B's team when "league-id-2" and "team-id-2" both exist.
    std::optional<int> teamId2;
    // "Player2Flag" as stored: online the opponent's team id; offline it stood in for the team
    // keys (side B plays as team 1) and was deleted.
    std::optional<int> player2Flag;
    // A ladder match: "IsTournament" 1. Its two teams are "PlayerFlag" and "OpponentFlag",
    // indexes into the authored team list, ahead of the team keys (teamId, teamId2 hold them).
    bool isTournament = false;
    int difficulty = 0;
    // The turn passes as soon as every body rests, not after the whole step time. Online the
    // host's holds for both devices (room property "quickTurns").
    bool quickTurns = true;
    bool oneVsOne = false;  // the "1v1" scene
    std::string username = "Player 1";
    std::string userCountry;
    std::string player2Name = "Player 2";
    std::string player2Country;

    bool online() const { return gameMode == GameMode::Online; }

    // Reads every key once, deleting those that are read only once, for a match in `sceneName`.
    static MatchSettings read(std::string_view sceneName);
};
