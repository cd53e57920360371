/*
 * Builds the lists of teams, leagues and cups and answers the lookups made on them. Awake runs the
 * import once for the instance that claims the service; the import reads each table, puts the
 * player's created records in front and derives a cup for each league with enough teams. The order
 * matters: leagues are filtered by their teams, and league cups are made from the leagues that
 * remain. Lookups are linear scans that return shared records, so a change made through a result
 * is seen by every holder.
 */
#include "catalogue/data_import_manager.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <limits>
#include <sstream>

#include "catalogue/catalogue_tables.h"
#include "catalogue/global_game_settings.h"
#include "catalogue/name_collation.h"
#include "catalogue/texture_util.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"

using namespace pf;

namespace {

std::string readTable(const std::string& asset) {
    std::ifstream in(assetPath(asset), std::ios::binary);
    if (!in) throw catalogue_tables::TableError(asset, 0, "the table cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each item goes to the very front, so created records A, B before a built-in X end up as B, A, X.
// Lookups by id take the first match, so a created record hides a built-in one with the same id.
// An empty entry stops the insertion, but items already inserted stay and the import goes on.
template <class T>
void insertCreated(std::vector<std::shared_ptr<T>>& list, const std::vector<std::shared_ptr<T>>& created,
                   const char* errorPrefix) {
    try {
        for (const auto& item : created) {
            if (!item) throw std::runtime_error("an empty entry in the store");
            list.insert(list.begin(), item);
        }
    } catch (const std::exception& e) {
        log::error(std::string(errorPrefix) + e.what());
    }
}

}  // namespace

void DataImportManager::Awake() {
    // An instance that fails to claim the service leaves owner_ false, so its destruction does not
    // reset the shared flag under the live instance.
    if (!claimInstance()) return;
    owner_ = true;
    registerCatalogueStates();
    if (!isInitialized) {
        importCatalogue();
        isInitialized = true;
    }
}

void DataImportManager::OnDestroy() {
    // A later instance has to import again: the lists went with this one.
    if (owner_) isInitialized = false;
    releaseInstance();
}

void DataImportManager::importCatalogue() {
    // The changes are needed before any table is read, because each list takes its created records
    // from them. If loading gives nothing, an empty tracker stands in.
    if (!teamChangesTracker) teamChangesTracker = TeamChangesTracker::LoadFromFile();
    if (!teamChangesTracker) teamChangesTracker = std::make_shared<TeamChangesTracker>();
    // Clearing first lets the import be run again without doubling the lists.
    teams.clear();
    leagues.clear();
    cups.clear();
    // A table fault ends the import but keeps what was already stored: if the cups table is bad,
    // teams and leagues remain and the cup list is empty.
    try {
        teams = catalogue_tables::parseTeams(readTable(teamsCSV), "teams");
        insertCreated(teams, teamChangesTracker->createdTeams, "Error loading customized teams: ");

        leagues = catalogue_tables::parseLeagues(readTable(leaguesCSV), "leagues");
        insertCreated(leagues, teamChangesTracker->createdLeagues, "Error loading customized leagues: ");
        // Built-in leagues without teams go; a player's own league stays while it is still empty,
        // so it can be filled in the editor (the setup screens only offer leagues with teams).
        std::vector<std::shared_ptr<LeagueObject>> kept;
        // getTeamsForLeague looks the league up in the member list, so that list has to stay whole
        // during the loop; the survivors are gathered apart and moved in afterwards.
        for (const auto& l : leagues)
            if (l->leagueId > LeagueObject::kLastBuiltInId || !getTeamsForLeague(l->leagueId).empty())
                kept.push_back(l);
        leagues = std::move(kept);

        cups = catalogue_tables::parseCups(readTable(cupsCSV), "cups");
        // League cups follow the table's cups, and created cups then go in front, so getCupById
        // prefers a created cup, then a table cup, then a league cup.
        for (const auto& l : leagues)
            if (auto cup = leagueCupFor(*l)) cups.push_back(std::move(*cup));
        insertCreated(cups, teamChangesTracker->createdCups, "Error loading customized cups: ");
    } catch (const std::exception& e) {
        log::error(std::string("Error importing the catalogue: ") + e.what());
    }
    log::infof("Catalogue: {} teams, {} leagues, {} cups", teams.size(), leagues.size(), cups.size());
    // Runs last, also after a failed import, so the settings work from whatever lists were built.
    if (auto* settings = GlobalGameSettings::instance()) settings->fillAvailableTeams();
}

std::optional<std::shared_ptr<Cup32Teams>> DataImportManager::leagueCupFor(const LeagueObject& league) const {
    // National-team groupings never get a league cup.
    if (league.leagueId >= 1 && league.leagueId <= 5) return std::nullopt;
    // An id at the top of the range has no id left for its cup.
    if (league.leagueId > std::numeric_limits<std::int32_t>::max() - LeagueObject::kLeagueCupOffset) return std::nullopt;
    size_t count = getTeamsForLeague(league.leagueId).size();
    // Rounds the count down to a bracket size: 20 teams give a cup of 16, 40 give 32, and 7 give
    // no cup. A team that lists the league twice counts twice.
    int size = count >= 32 ? 32 : count >= 16 ? 16 : count >= 8 ? 8 : 0;
    if (size == 0) return std::nullopt;
    // The fixed offset ties the cup to its league; Cup32Teams::getLeagues uses the same sum to
    // find the league again.
    auto cup = std::make_shared<Cup32Teams>(league.leagueId + LeagueObject::kLeagueCupOffset);
    const std::string name = league.leagueName.value_or("");
    cup->cupName = name + " Cup";
    cup->arabicName = " كأس " + league.arabicName.value_or("");
    cup->spanishName = name + " Copa";
    cup->frenchName = name + " Coupe";
    cup->portugueseName = name + " Taça";
    cup->iconName = league.leagueIcon;
    // Sharing the league's short name is what makes the league's teams the entrants of this cup.
    cup->shortName = league.shortName;
    cup->size = size;
    cup->groupTwoRounds = false;
    cup->groups = false;
    return cup;
}

// Each miss builds a new placeholder, so callers need no null check but must compare the id with
// kPlaceholderId to tell that the team is gone. Changes made to a placeholder are not kept in the
// catalogue.
std::shared_ptr<TeamObject> DataImportManager::getTeamById(std::int32_t teamId) const {
    for (const auto& t : teams)
        if (t->teamId == teamId) return t;
    auto placeholder = std::make_shared<TeamObject>();
    placeholder->teamId = TeamObject::kPlaceholderId;
    placeholder->name = "Deleted Team";
    placeholder->arabicName = "Unknown";
    placeholder->teamTexture = TextureUtil::LoadTexture("default");
    return placeholder;
}

std::shared_ptr<LeagueObject> DataImportManager::getLeagueById(std::int32_t leagueId) const {
    for (const auto& l : leagues)
        if (l->leagueId == leagueId) return l;
    auto placeholder = std::make_shared<LeagueObject>();
    placeholder->leagueId = LeagueObject::kPlaceholderId;
    placeholder->leagueName = "Deleted League";
    placeholder->arabicName = "Unknown";
    placeholder->leagueTexture = TextureUtil::LoadTexture("default");
    return placeholder;
}

// Unlike the team and league lookups, this one returns null for an unknown id, so callers have to
// check.
std::shared_ptr<Cup32Teams> DataImportManager::getCupById(std::int32_t cupId) const {
    for (const auto& c : cups)
        if (c->cupId == cupId) return c;
    return nullptr;
}

std::vector<std::shared_ptr<TeamObject>> DataImportManager::getTeamsForLeague(std::int32_t leagueId) const {
    const LeagueObject* league = nullptr;
    for (const auto& l : leagues)
        if (l->leagueId == leagueId) {
            league = l.get();
            break;
        }
    std::vector<std::shared_ptr<TeamObject>> out;
    if (!league) {
        log::errorf("League with ID {} not found.", leagueId);
        return out;
    }
    if (!league->shortName) return out;
    // Both sides are trimmed because the dash-separated pieces keep their spaces; "ENG " in a
    // team's list still matches "ENG".
    const std::string_view key = catalogue_tables::trimView(*league->shortName);
    for (const auto& t : teams) {
        if (!t->leaguesShortName) continue;
        for (const auto& s : *t->leaguesShortName)
            if (catalogue_tables::trimView(s) == key) out.push_back(t);
    }
    return out;
}

std::vector<std::shared_ptr<TeamObject>> DataImportManager::getTeamsWithShortName(
    const std::optional<std::string>& shortName) const {
    std::vector<std::shared_ptr<TeamObject>> out;
    if (!shortName) return out;
    for (const auto& t : teams)
        if (t->belongsTo(*shortName)) out.push_back(t);
    return out;
}

std::vector<std::shared_ptr<TeamObject>> DataImportManager::getCupTeams(std::int32_t cupId) const {
    auto cup = getCupById(cupId);
    if (!cup) return {};
    return getTeamsWithShortName(cup->shortName);
}

std::vector<std::shared_ptr<TeamObject>> DataImportManager::getTeams() const {
    auto out = teams;
    // Sorts a copy, so the catalogue order that other queries rely on is untouched. The cut comes
    // after the sort; cutting first would keep the first 100 of the catalogue and not of the
    // alphabet.
    catalogue::sortByName(out, [](const std::shared_ptr<TeamObject>& t) { return t->getName(false); });
    if (out.size() > size_t(kMaxListedTeams)) out.resize(size_t(kMaxListedTeams));
    return out;
}

std::vector<std::shared_ptr<LeagueObject>> DataImportManager::getLeagues() const {
    auto out = leagues;
    // Absent names sort first.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Two absent names compare as equal, since the result is true only when a alone lacks one;
        // the sort needs that consistency, and names are dereferenced only when both exist.
        if (!a->leagueName || !b->leagueName) return !a->leagueName && b->leagueName;
        return catalogue::compareNames(*a->leagueName, *b->leagueName) < 0;
    });
    return out;
}

std::optional<Sprite> DataImportManager::LoadIcon(const std::string& iconName) const {
    std::string path = assetPath("Icons/" + iconName + ".png");
    // The name must be a plain file name inside Icons; one with a slash or backslash gives no
    // sprite, and no file is opened for it.
    if (iconName.find_first_of("/\\") != std::string::npos) return std::nullopt;
    return Sprite::Whole(Texture::LoadFromFile(path));
}

TeamChangesTracker& DataImportManager::getTeamChangesTracker() {
    // A call before the import creates an empty tracker, and importCatalogue then keeps that one
    // and does not load the player's file.
    if (!teamChangesTracker) teamChangesTracker = std::make_shared<TeamChangesTracker>();
    return *teamChangesTracker;
}
