#pragma once
// The catalogue service: builds the teams, leagues and cups once per run from the built-in
// tables and the player's created records, then answers lookups by id and the list queries.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/sprite.h"
#include "catalogue/team_changes_tracker.h"
#include "catalogue/team_object.h"
#include "platform/core/single_instance.h"

class DataImportManager : public pf::SingleInstance<DataImportManager> {
public:
    // The tables, as asset paths.
    std::string teamsCSV = "data/teams.csv";
    std::string leaguesCSV = "data/leagues.csv";
    std::string teamsLeaguesCSV = "data/teams_leagues.csv";  // shipped, never read
    std::string cupsCSV = "data/cups.csv";

    std::vector<std::shared_ptr<TeamObject>> teams;
    std::vector<std::shared_ptr<LeagueObject>> leagues;
    std::vector<std::shared_ptr<Cup32Teams>> cups;

    // The import has run for the live instance.
    static inline bool isInitialized = false;
    // Loaded from the player's file at the import unless one is set before the service wakes.
    std::shared_ptr<TeamChangesTracker> teamChangesTracker;

    // Never none: an unknown id gives a new placeholder that is not added to the catalogue.
    std::shared_ptr<TeamObject> getTeamById(std::int32_t teamId) const;
    std::shared_ptr<LeagueObject> getLeagueById(std::int32_t leagueId) const;
    std::shared_ptr<Cup32Teams> getCupById(std::int32_t cupId) const;

    // Teams listing the league's short name (trimmed on both sides), in catalogue order; a team
    // listing it twice comes twice. Empty, with an error line, for an unknown league.
    std::vector<std::shared_ptr<TeamObject>> getTeamsForLeague(std::int32_t leagueId) const;
    // Teams listing the cup's short name exactly, in catalogue order.
    std::vector<std::shared_ptr<TeamObject>> getCupTeams(std::int32_t cupId) const;
    std::vector<std::shared_ptr<TeamObject>> getTeamsWithShortName(const std::optional<std::string>& shortName) const;
    // The first 100 teams by display name.
    std::vector<std::shared_ptr<TeamObject>> getTeams() const;
    // By the leagues' own `leagueName` (absent names first), stable.
    std::vector<std::shared_ptr<LeagueObject>> getLeagues() const;
    const std::vector<std::shared_ptr<LeagueObject>>& GetLeagueObjects() const { return leagues; }
    std::optional<Sprite> LoadIcon(const std::string& iconName) const;
    TeamChangesTracker& getTeamChangesTracker();

    // The whole import; runs by itself when the first instance wakes.
    void importCatalogue();

    static constexpr int kMaxListedTeams = 100;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::optional<std::shared_ptr<Cup32Teams>> leagueCupFor(const LeagueObject& league) const;
    bool owner_ = false;
};

// "print state catalogue" and "print state teams LEAGUE_ID" for the automation.
void registerCatalogueStates();
