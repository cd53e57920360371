#include "match/match_settings.h"

#include <memory>

#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "match/match_scene_names.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using pf::PlayerPrefs;
using namespace launch_keys;

namespace {

bool flagOn(const char* key) { return PlayerPrefs::GetInt(key, 0) == 1; }

// The id of the ladder team at `flag` in the authored list; none when the list has no such entry.
std::optional<int> ladderTeamId(const char* key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    const int flag = PlayerPrefs::GetInt(key, -1);
    const auto& teams = GlobalGameSettings::Instance().availableTeams;
    if (flag < 0 || flag >= static_cast<int>(teams.size()) || !teams[static_cast<size_t>(flag)]) return std::nullopt;
    return teams[static_cast<size_t>(flag)]->teamId;
}

// A competition flag: set when the key exists and is 1; the key is deleted so the next
// match is a friendly.
bool takeCompetitionFlag(const char* key, const char* what) {
    if (!PlayerPrefs::HasKey(key)) return false;
    const bool on = PlayerPrefs::GetInt(key, 0) == 1;
    pf::log::infof("is {} match: {}", what, on);
    PlayerPrefs::DeleteKey(key);
    return on;
}

}  // namespace

MatchSettings MatchSettings::read(std::string_view sceneName) {
    MatchSettings s;
    s.isLeague = takeCompetitionFlag(kIsLeague, "league");
    s.isCup = takeCompetitionFlag(kIsCup, "cup");
    s.drawAllowed = PlayerPrefs::GetInt(kDrawAllowed, 1) == 1;
    PlayerPrefs::DeleteKey(kDrawAllowed);

    s.gameMode = gameModeFromStored(PlayerPrefs::GetInt(kGameMode, 0));
    s.gameTime = PlayerPrefs::GetInt(kGameTime, 0);
    s.isPenalty = flagOn(kIsPenalty) || sceneName == kPenaltyScene;
    s.crazyMode = flagOn(kIsCrazyMode);
    s.fakeOnlineWithBot = flagOn(kIsFakeOnlineWithBot);
    s.fakeP1Name = PlayerPrefs::GetString(kFakeP1Name, "Player_XXX");
    s.fakeBotName = PlayerPrefs::GetString(kFakeBotName, "FAKE_BOT");
    s.selectedStadium = PlayerPrefs::GetString(kSelectedStadium, "default");
    s.selectedRing = PlayerPrefs::GetString(kSelectedRing, "default");
    s.playerFormation = PlayerPrefs::GetInt(kPlayerFormation, 0);
    s.player2Formation = PlayerPrefs::GetInt(kPlayer2Formation, 0);
    s.opponentFormation = PlayerPrefs::GetInt(kOpponentFormation, 3);

    // "IsTournament" itself is deleted by the match once the pitch look has been chosen from it.
    s.isTournament = flagOn(kIsTournament);
    if (s.isTournament) {
        s.teamId = ladderTeamId(kPlayerFlag);
        s.teamId2 = ladderTeamId(kOpponentFlag);
        if (!s.teamId || !s.teamId2) pf::log::error("Ladder match without a known team; the team keys decide");
    }
    if (s.teamId) {
        // A ladder team; "PlayerFlag" stays, it is the ladder's own key.
    } else if (PlayerPrefs::HasKey(kLeagueId) && PlayerPrefs::HasKey(kTeamId)) {
        s.teamId = PlayerPrefs::GetInt(kTeamId);
    } else if (!s.isTournament && PlayerPrefs::HasKey(kPlayerFlag)) {
        s.playerFlag = true;
        PlayerPrefs::DeleteKey(kPlayerFlag);
    }
    if (!s.teamId2 && PlayerPrefs::HasKey(kLeagueId2) && PlayerPrefs::HasKey(kTeamId2))
        s.teamId2 = PlayerPrefs::GetInt(kTeamId2);
    if (PlayerPrefs::HasKey(kPlayer2Flag)) {
        s.player2Flag = PlayerPrefs::GetInt(kPlayer2Flag);
        // Online it names the opponent's team; offline it stands in for missing team keys once.
        if (!s.online() && !s.teamId2) PlayerPrefs::DeleteKey(kPlayer2Flag);
    }

    s.difficulty = PlayerPrefs::GetInt(kDifficulty, 0);
    s.quickTurns = PlayerPrefs::GetInt(kQuickTurns, 1) != 0;
    // Only the one-against-one scene lines up single units; the key alone must not stack a
    // later match's discs on one spot.
    s.oneVsOne = sceneName == kOneVsOneScene;
    s.username = PlayerPrefs::GetString(kUsername, "Player 1");
    s.userCountry = PlayerPrefs::GetString(kUserCountry, "");
    s.player2Name = PlayerPrefs::GetString(kPlayer2Name, "Player 2");
    s.player2Country = PlayerPrefs::GetString(kPlayer2Country, "");
    return s;
}
