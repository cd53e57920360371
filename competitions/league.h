#pragma once
// A league season: a single round robin of one catalogue league with the player's team in
// it. The player plays their own fixtures; the rest of each round is simulated when the
// player's result is recorded. One season per save slot, at most one current in memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/league_object.h"
#include "catalogue/sprite.h"
#include "catalogue/team_object.h"
#include "competitions/round.h"
#include "competitions/team.h"
#include "platform/json/records.h"

struct League {
    static constexpr int kMaxTeams = 24;

    std::shared_ptr<LeagueObject> league;
    std::shared_ptr<TeamObject> playerTeamObject;
    std::vector<Round> Rounds;
    std::vector<std::shared_ptr<Team>> teams;  // generation order
    std::int32_t currentRound = 0;             // equals Rounds.size() once the season is over
    std::int32_t leagueId = 0;
    bool stored = false;
    std::int32_t playerId = 0;
    std::int32_t index = 0;  // save slot

    // A new season: teams and fixtures built, made the current league, saved at once.
    static std::shared_ptr<League> Create(std::shared_ptr<LeagueObject> league, std::shared_ptr<TeamObject> playerTeam,
                                          std::int32_t leagueId, std::int32_t playerId, std::int32_t index);
    // The same season without touching the current league or the slot file.
    static std::shared_ptr<League> Build(std::shared_ptr<LeagueObject> league, std::shared_ptr<TeamObject> playerTeam,
                                         std::int32_t leagueId, std::int32_t playerId, std::int32_t index);

    static std::shared_ptr<League> getInstance();
    static bool hasInstance();
    static void setInstance(std::shared_ptr<League> league);

    // Reads a slot and makes it the current league; none (current league unchanged) when
    // the slot is empty or its file is damaged.
    static std::shared_ptr<League> LoadData(int index);
    // Reads a slot without touching the current league.
    static std::shared_ptr<League> getSavedLeague(int index);
    // The seasons of slots 0 to 5 in slot order, empty slots skipped.
    static std::vector<std::shared_ptr<League>> loadAllLeagues();
    // -1 means the current league's slot (and does nothing without one).
    static void deleteInstance(int index);

    // Writes the slot file; false, with an error line, when it could not.
    bool SaveData() const;

    // Records the player's result (their goals first), simulates the rest of the round,
    // advances and saves. Does nothing, with an error line, once the season is over.
    void onPlayerMatchOver(int scoreA, int scoreB);
    // The same without saving; false when the season was already over.
    bool playRound(int scoreA, int scoreB);

    std::shared_ptr<MatchModel> getPlayerNextMatch() const;
    bool isFinished() const { return currentRound >= static_cast<std::int32_t>(Rounds.size()); }
    void nextRound();
    // None once the season is over.
    Round* getCurrentRound();
    const Round* getCurrentRound() const;

    // The teams in table order; `teams` keeps its own order.
    std::vector<std::shared_ptr<Team>> getSortedList() const;
    // 1-based, 0 without a player's team.
    int getPlayerRank() const;
    int getPlayerPoint() const;
    std::shared_ptr<Team> getPlayerTeamObj() const;
    std::shared_ptr<TeamObject> getPlayerTeam() const { return playerTeamObject; }

    std::string getName() const;
    std::shared_ptr<pf::Texture> getIcon() const;
    std::shared_ptr<pf::Texture> getTexture() const { return getIcon(); }
    std::optional<Sprite> getIconSprite() const;
    std::shared_ptr<pf::Material> GetMaterial() const;

    PF_RECORD(League, league, playerTeamObject, Rounds, teams, currentRound, leagueId, stored, playerId, index)

private:
    void initTeams();
    void initRounds();
};

// Table order: points, then wins, then goal difference, all descending.
bool leagueTableBefore(const Team& a, const Team& b);
