// Snapshots of the catalogue for the automation. Counts and names only: no logo is decoded.
#include <charconv>

#include "catalogue/data_import_manager.h"
#include "platform/automation/state_registry.h"

using namespace pf;
using Json = nlohmann::json;

namespace {

// Builds the snapshot afresh from the live lists at each call. Each league makes getTeamsForLeague
// scan all teams, so the cost grows with leagues times teams.
Json catalogueState() {
    auto& c = DataImportManager::Instance();
    Json leagues = Json::array();
    for (const auto& l : c.leagues)
        leagues.push_back({{"id", l->leagueId},
                           {"shortName", l->shortName.value_or("")},
                           {"name", l->getName(false)},
                           {"iso", l->iso.value_or("")},
                           {"teams", c.getTeamsForLeague(l->leagueId).size()}});
    // Cup entrants are matched through belongsTo, not through the trimmed comparison used for
    // leagues, and a cup without a short name reports 0 teams. The size and groups values take in
    // the player's stored changes, while groupTwoRounds comes straight from the record.
    Json cups = Json::array();
    for (const auto& cup : c.cups)
        cups.push_back({{"id", cup->cupId},
                        {"shortName", cup->shortName.value_or("")},
                        {"name", cup->getName(false)},
                        {"teams", c.getTeamsWithShortName(cup->shortName).size()},
                        {"size", cup->getCupSize()},
                        {"groups", cup->HasGroups()},
                        {"groupTwoRounds", cup->groupTwoRounds}});
    return {{"teams", c.teams.size()},
            {"leagues", c.leagues.size()},
            {"cups", c.cups.size()},
            {"leagueList", std::move(leagues)},
            {"cupList", std::move(cups)}};
}

Json leagueTeamsState(const std::string& argument) {
    std::int32_t id = 0;
    auto [ptr, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), id);
    // The whole argument must be one number: for "12x" the parse stops at the x, so ptr is short
    // of the end and the hint is returned. A leading space or plus sign fails too, as does a value
    // beyond 32 bits.
    if (argument.empty() || ec != std::errc() || ptr != argument.data() + argument.size())
        return {{"error", "usage: teams LEAGUE_ID"}};
    auto& c = DataImportManager::Instance();
    // getLeagueById answers an unknown id with a placeholder, so the list is searched first;
    // otherwise the reply would describe a "Deleted League" with no teams.
    bool known = false;
    for (const auto& l : c.leagues) known = known || l->leagueId == id;
    if (!known) return {{"error", "no league with id " + argument}};
    auto league = c.getLeagueById(id);
    Json teams = Json::array();
    for (const auto& t : c.getTeamsForLeague(id))
        teams.push_back({{"id", t->teamId},
                         {"name", t->getName(false)},
                         {"strength", t->strength},
                         {"icon", t->teamIcon.value_or("")}});
    return {{"leagueId", id}, {"name", league->getName(false)}, {"teams", std::move(teams)}};
}

}  // namespace

void registerCatalogueStates() {
    StateRegistry::Register("catalogue", catalogueState);
    StateRegistry::RegisterWithArgument("teams", leagueTeamsState);
}

namespace {
// Published from start-up, so a script can ask before anything has opened the catalogue.
[[maybe_unused]] const bool kStatesRegistered = (registerCatalogueStates(), true);
}  // namespace
