/*
 * Keeps the player's edits to teams, leagues and cups as lists of records, at most one per id when
 * added here, and saves the whole set to one JSON file after each change. Adding a change drops
 * the old record for that id, appends the new one and saves. Created and deleted items are also
 * put into or taken out of the running catalogue, so it matches without a reload. Edits to
 * existing items are only recorded here; other code reads them through the has/getNew queries. A
 * failed save throws, except in the create methods, which log it and return null.
 */
#include "catalogue/team_changes_tracker.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "catalogue/data_import_manager.h"
#include "catalogue/texture_util.h"
#include "platform/files/atomic_file.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"

using namespace pf;

namespace {

// Removes every record with the id, so duplicates that came in from a loaded file go too. An id
// that is not present leaves the list unchanged.
template <class R>
void eraseById(std::vector<R>& list, std::int32_t id, std::int32_t R::*key) {
    std::erase_if(list, [&](const R& r) { return r.*key == id; });
}
// Chosen for lists of shared pointers: in the overload above, R would have to be both the pointer
// and the pointed-to type, so it drops out. Null entries are skipped and stay in the list.
template <class R>
void eraseById(std::vector<std::shared_ptr<R>>& list, std::int32_t id, std::int32_t R::*key) {
    std::erase_if(list, [&](const std::shared_ptr<R>& r) { return r && (*r).*key == id; });
}

// The result points into the list, so it is valid only until that list is next changed. The first
// match wins; null means there is no record.
template <class R>
const R* findById(const std::vector<R>& list, std::int32_t id, std::int32_t R::*key) {
    for (const auto& r : list)
        if (r.*key == id) return &r;
    return nullptr;
}

// TeamId holds a team, league or cup id depending on which list is passed, so equal numbers in
// different lists do not clash.
const TeamChange* findChange(const std::vector<TeamChange>& list, std::int32_t id) {
    return findById(list, id, &TeamChange::TeamId);
}

// Sets only the name. Logos live in separate lists, so renaming an item never disturbs its
// recorded logo.
TeamChange nameChange(std::int32_t id, const std::string& name) {
    TeamChange c;
    c.TeamId = id;
    c.NewName = name;
    return c;
}
TeamChange logoChange(std::int32_t id, std::vector<std::uint8_t> logo) {
    TeamChange c;
    c.TeamId = id;
    c.NewLogo = std::move(logo);
    return c;
}

// Throws on an empty result. Callers run this before touching any list, so a picture that cannot
// be encoded leaves the earlier logo record in place.
std::vector<std::uint8_t> pngOf(const Texture& texture) {
    auto png = texture.EncodeToPNG();
    if (png.empty()) throw std::runtime_error("the picture could not be encoded as PNG");
    return png;
}

// Does nothing until an analytics callback is set. Callers send after saving, so a save that
// throws reports no event.
void send(const char* event, const char* parameter) {
    if (TeamChangesTracker::analytics) TeamChangesTracker::analytics(event, parameter, "");
}

// May be null while no catalogue exists, so each caller checks it before use.
DataImportManager* catalogue() { return DataImportManager::instance(); }

// Starts from kNone, which makes that value both the answer for an empty list and the lower bound
// for any other.
template <class R>
std::int32_t highestId(const std::vector<std::shared_ptr<R>>& list, std::int32_t R::*key) {
    std::int32_t highest = CreatedIdMarks::kNone;
    for (const auto& r : list)
        if (r) highest = std::max(highest, (*r).*key);
    return highest;
}

}  // namespace

std::string TeamChangesTracker::path() { return files::dataPath("/teameditor.json"); }

// Empties every change and creation list. A new list has to be cleared here as well, or resetAll
// would leave its records behind.
void TeamChangesTracker::InitLists() {
    NameChanges.clear();
    LogoChanges.clear();
    createdTeams.clear();
    leagueNameChanges.clear();
    leagueLogoChanges.clear();
    createdLeagues.clear();
    leagueCupChanges.clear();
    createdCups.clear();
    cupNameChanges.clear();
    cupLogoChanges.clear();
    cupLeagueChanges.clear();
    cupDefaultTeamsChanges.clear();
    cupSizeChanges.clear();
    cupGroupChanges.clear();
}

// --- persistence ---------------------------------------------------------------------------

std::shared_ptr<TeamChangesTracker> TeamChangesTracker::Deserialize() {
    // Throws when the file cannot be read, using a general message if the reader gave none.
    // LoadFromFile turns such failures into an empty tracker.
    std::string error;
    auto text = files::readFile(path(), &error);
    if (!text) throw std::runtime_error(error.empty() ? "the file cannot be read" : error);
    auto store = std::make_shared<TeamChangesTracker>(json::readCompact<TeamChangesTracker>(*text));
    // Null entries would stand for nothing in the catalogue.
    std::erase(store->createdTeams, nullptr);
    // resetAll follows the pointers in the three created lists without checking them, so it relies
    // on nulls being dropped here.
    std::erase(store->createdLeagues, nullptr);
    std::erase(store->createdCups, nullptr);
    return store;
}

std::shared_ptr<TeamChangesTracker> TeamChangesTracker::LoadFromFile() {
    // Never returns null: without a usable file the result is an empty tracker. Nothing is written
    // here, so a new file first appears with the first saved change.
    const std::string file = path();
    files::removeStaleTemporaries(file);
    std::string missing;
    // This read only tests whether the file can be opened, and its text is thrown away.
    // Deserialize reads it again, so that a failure from there on counts as a damaged file rather
    // than a missing one.
    if (!files::readFile(file, &missing)) {
        log::info("No team changes file found, creating new tracker...");
        return std::make_shared<TeamChangesTracker>();
    }
    log::info("Loading team changes from file...");
    try {
        auto store = Deserialize();
        store->printList();
        return store;
    } catch (const std::exception& e) {
        log::error("Failed to load team changes from file");
        log::error(e.what());
        // Kept for the player instead of being overwritten by the next change.
        std::string moveError;
        if (auto aside = files::moveAside(file, &moveError))
            log::errorf("The unreadable team changes file was kept as {}", *aside);
        else
            log::errorf("The unreadable team changes file could not be moved aside: {}", moveError);
    }
    return std::make_shared<TeamChangesTracker>();
}

// Writes the complete tracker, not just the latest change, so callers must finish updating the
// lists first. The write is atomic, so an interrupted save does not leave a half-written file in
// place of the old one.
void TeamChangesTracker::Serialize() {
    log::info("Serializing team changes...");
    const std::string text = json::writeCompact(*this);
    std::string error;
    if (!files::writeFileAtomic(path(), text, &error))
        throw std::runtime_error("Team changes could not be saved: " + error);
    // Reached only after a successful write, so failed saves are not counted.
    ++writes_;
    log::info("Team changes saved to teameditor.json");
}

void TeamChangesTracker::printList() const {
    log::infof("Team name changes: {}", NameChanges.size());
    for (const auto& c : NameChanges) log::infof("Team {} -> {}", c.TeamId, c.NewName.value_or(""));
    log::infof("Team logo changes: {}", LogoChanges.size());
    // Logs the byte count in place of the picture data; a record without a logo shows as 0 bytes.
    for (const auto& c : LogoChanges)
        log::infof("Team {} -> logo of {} bytes", c.TeamId, c.NewLogo ? c.NewLogo->size() : 0);
}

// --- changes ---------------------------------------------------------------------------------

void TeamChangesTracker::AddNameChange(std::int32_t teamId, const std::string& newName) {
    // The old record is erased before the new one is added, which is what lets the queries stop at
    // their first match. The other Add methods keep the same rule.
    eraseById(NameChanges, teamId, &TeamChange::TeamId);
    NameChanges.push_back(nameChange(teamId, newName));
    log::infof("Added name change for team {} to {}", teamId, newName);
    Serialize();
    send("team_edited", "team_name");
}

// Takes bytes that are already encoded and sends no event. The texture version below encodes,
// delegates the record and the save to this method, and then reports the edit.
void TeamChangesTracker::AddLogoChange(std::int32_t teamId, std::vector<std::uint8_t> newLogo) {
    eraseById(LogoChanges, teamId, &TeamChange::TeamId);
    LogoChanges.push_back(logoChange(teamId, std::move(newLogo)));
    Serialize();
}

void TeamChangesTracker::AddTextureLogoChange(std::int32_t teamId, const Texture& texture) {
    AddLogoChange(teamId, pngOf(texture));
    send("team_logo_edited", "team_name");
}

void TeamChangesTracker::AddLeagueNameChange(std::int32_t leagueId, const std::string& newName) {
    eraseById(leagueNameChanges, leagueId, &TeamChange::TeamId);
    leagueNameChanges.push_back(nameChange(leagueId, newName));
    log::infof("Added name change for league {} to {}", leagueId, newName);
    Serialize();
    send("league_edited", "league_name");
}

void TeamChangesTracker::AddLeagueLogoChange(std::int32_t leagueId, std::vector<std::uint8_t> newLogo) {
    eraseById(leagueLogoChanges, leagueId, &TeamChange::TeamId);
    leagueLogoChanges.push_back(logoChange(leagueId, std::move(newLogo)));
    Serialize();
}

void TeamChangesTracker::AddLeagueTextureLogoChange(std::int32_t leagueId, const Texture& texture) {
    AddLeagueLogoChange(leagueId, pngOf(texture));
    send("league_logo_edited", "league_name");
}

// The given cups replace the league's earlier recorded list as a whole; nothing is merged, so
// callers pass the complete list.
void TeamChangesTracker::AddLeagueCupChange(std::int32_t leagueId, std::vector<std::string> cups) {
    eraseById(leagueCupChanges, leagueId, &LeagueCupChanges::leagueId);
    leagueCupChanges.push_back({leagueId, std::move(cups)});
    Serialize();
}

void TeamChangesTracker::AddCupNameChange(std::int32_t cupId, const std::string& newName) {
    eraseById(cupNameChanges, cupId, &TeamChange::TeamId);
    cupNameChanges.push_back(nameChange(cupId, newName));
    Serialize();
}

void TeamChangesTracker::AddCupLogoChange(std::int32_t cupId, std::vector<std::uint8_t> newLogo) {
    eraseById(cupLogoChanges, cupId, &TeamChange::TeamId);
    cupLogoChanges.push_back(logoChange(cupId, std::move(newLogo)));
    Serialize();
}

void TeamChangesTracker::AddCupTextureLogoChange(std::int32_t cupId, const Texture& texture) {
    AddCupLogoChange(cupId, pngOf(texture));
}

// As with a league's cups, this is the full new set of leagues, not an addition to the recorded
// one.
void TeamChangesTracker::AddCupLeagueChange(std::int32_t cupId, std::vector<std::int32_t> leagues) {
    eraseById(cupLeagueChanges, cupId, &CupLeagueChanges::cupId);
    cupLeagueChanges.push_back({cupId, std::move(leagues)});
    Serialize();
}

void TeamChangesTracker::AddCupDefaultTeamsChange(std::int32_t cupId, std::vector<std::int32_t> teams) {
    eraseById(cupDefaultTeamsChanges, cupId, &CupDefaultTeamsChanges::cupId);
    cupDefaultTeamsChanges.push_back({cupId, std::move(teams)});
    Serialize();
}

void TeamChangesTracker::AddCupSizeChange(std::int32_t cupId, std::int32_t newSize) {
    eraseById(cupSizeChanges, cupId, &CupSizeChanges::cupId);
    cupSizeChanges.push_back({cupId, newSize});
    Serialize();
}

void TeamChangesTracker::AddCupGroupChange(std::int32_t cupId, bool hasGroups) {
    eraseById(cupGroupChanges, cupId, &CupGroupChanges::cupId);
    cupGroupChanges.push_back({cupId, hasGroups});
    Serialize();
}

// --- creation ---------------------------------------------------------------------------------

std::int32_t TeamChangesTracker::nextId(std::int32_t& mark, std::int32_t highestPresent, size_t count) {
    // Takes one more than the largest of three values, so an id handed out earlier is not used
    // again even after its item was deleted. For example, with a mark of 1005, a highest present
    // id of 1003 and kNone + count equal to 1002, the new id is 1006. The highest id and the count
    // still give a usable start when the mark lags behind the list.
    std::int32_t id = std::max({mark, highestPresent, std::int32_t(CreatedIdMarks::kNone + count)}) + 1;
    // Raising the mark at once means the next call moves on even if this item is later removed
    // from its list.
    mark = id;
    return id;
}

// Returns null for an empty league list or on any failure, which is logged. Unlike the other
// create methods it needs the catalogue, because the team's strength comes from its league.
std::shared_ptr<TeamObject> TeamChangesTracker::CreateTeam(const std::vector<std::string>& leagues) {
    if (leagues.empty()) {
        log::error("Cannot create team with no leagues");
        return nullptr;
    }
    try {
        auto* service = catalogue();
        if (!service) throw std::runtime_error("the catalogue is not loaded");
        std::shared_ptr<LeagueObject> league;
        // Only the first short name has to match a league in the catalogue. The others are stored
        // on the team without a check.
        for (const auto& l : service->getLeagues())
            if (l->shortName && *l->shortName == leagues[0]) {
                league = l;
                break;
            }
        if (!league) throw std::runtime_error("no league has the short name " + leagues[0]);
        // A new team starts as strong as the weakest team in its league: members of 72, 68 and 80
        // give 68. The value 65 is used only when the league has no teams yet.
        std::int32_t strength = 65;
        auto members = service->getTeamsForLeague(league->leagueId);
        if (!members.empty()) {
            strength = members.front()->strength;
            for (const auto& t : members) strength = std::min(strength, t->strength);
        }
        auto team = std::make_shared<TeamObject>();
        // The id is worked out before the team joins createdTeams, so the highest id and the count
        // describe only the earlier teams.
        team->teamId = nextId(createdIdMarks.team, highestId(createdTeams, &TeamObject::teamId), createdTeams.size());
        team->leaguesShortName = leagues;
        team->strength = strength;
        team->name = "_New Team";
        team->teamIcon = "default";
        // The tracker and the catalogue share this one object, so a later edit through either list
        // is seen in both. It goes last in the saved list but first in the catalogue's.
        createdTeams.push_back(team);
        service->teams.insert(service->teams.begin(), team);
        Serialize();
        send("team_created", "team_name");
        return team;
    } catch (const std::exception& e) {
        log::error(std::string("Error creating team: ") + e.what());
    }
    return nullptr;
}

std::shared_ptr<LeagueObject> TeamChangesTracker::CreateLeague() {
    try {
        auto league = std::make_shared<LeagueObject>();
        league->leagueId =
            nextId(createdIdMarks.league, highestId(createdLeagues, &LeagueObject::leagueId), createdLeagues.size());
        // Built from the id, so created leagues get distinct short names: id 1007 gives
        // CUSTOM_1007. Teams refer to their leagues by this name.
        league->shortName = "CUSTOM_" + std::to_string(league->leagueId);
        league->leagueIcon = "cup";
        createdLeagues.push_back(league);
        // A missing catalogue is accepted here: the league is still recorded and saved.
        if (auto* service = catalogue()) service->leagues.insert(service->leagues.begin(), league);
        Serialize();
        send("league_created", "league_name");
        return league;
    } catch (const std::exception& e) {
        log::error(std::string("Error creating league: ") + e.what());
    }
    return nullptr;
}

std::shared_ptr<Cup32Teams> TeamChangesTracker::createCup() {
    try {
        // The cup gets its id through its constructor, so the id is computed first, from the cups
        // created so far.
        auto cup = std::make_shared<Cup32Teams>(
            nextId(createdIdMarks.cup, highestId(createdCups, &Cup32Teams::cupId), createdCups.size()));
        cup->groupTwoRounds = false;
        cup->iconName = "cup";
        createdCups.push_back(cup);
        if (auto* service = catalogue()) service->cups.insert(service->cups.begin(), cup);
        Serialize();
        return cup;
    } catch (const std::exception& e) {
        log::error(std::string("Error creating cup: ") + e.what());
    }
    return nullptr;
}

// --- removal ----------------------------------------------------------------------------------

void TeamChangesTracker::resetTeam(std::int32_t teamId) {
    // Drops the recorded name and logo but keeps the team itself, including one the player
    // created. Use deleteTeam to remove the team.
    eraseById(NameChanges, teamId, &TeamChange::TeamId);
    eraseById(LogoChanges, teamId, &TeamChange::TeamId);
    Serialize();
}

// Clears the creation entry, both kinds of edit and the catalogue entry, then saves once. For a
// team that was not created here, the first step simply finds nothing.
void TeamChangesTracker::deleteTeam(std::int32_t teamId) {
    eraseById(createdTeams, teamId, &TeamObject::teamId);
    eraseById(NameChanges, teamId, &TeamChange::TeamId);
    eraseById(LogoChanges, teamId, &TeamChange::TeamId);
    if (auto* service = catalogue()) eraseById(service->teams, teamId, &TeamObject::teamId);
    Serialize();
}

void TeamChangesTracker::deleteLeague(std::int32_t leagueId) {
    // The members are collected before anything is erased, while the league is still in the
    // catalogue to be looked up. This separate list also keeps the teams alive and the loop valid
    // while deleteTeam removes them from the catalogue.
    std::vector<std::shared_ptr<TeamObject>> members;
    auto* service = catalogue();
    if (service) members = service->getTeamsForLeague(leagueId);
    eraseById(createdLeagues, leagueId, &LeagueObject::leagueId);
    eraseById(leagueNameChanges, leagueId, &TeamChange::TeamId);
    eraseById(leagueLogoChanges, leagueId, &TeamChange::TeamId);
    eraseById(leagueCupChanges, leagueId, &LeagueCupChanges::leagueId);
    // Every team the catalogue lists for this league goes, whether or not the player created it.
    // Each call saves the file, so a league with 20 teams is written 21 times, counting the final
    // save.
    for (const auto& t : members) deleteTeam(t->teamId);
    if (service) eraseById(service->leagues, leagueId, &LeagueObject::leagueId);
    // Still needed after the loop, because a league without members would otherwise be removed
    // without any save.
    Serialize();
}

// Clears all six kinds of cup edit but neither removes a created cup nor saves; callers do that. A
// new kind of cup record has to be erased here too.
void TeamChangesTracker::removeCupRecords(std::int32_t cupId) {
    eraseById(cupGroupChanges, cupId, &CupGroupChanges::cupId);
    eraseById(cupDefaultTeamsChanges, cupId, &CupDefaultTeamsChanges::cupId);
    eraseById(cupLeagueChanges, cupId, &CupLeagueChanges::cupId);
    eraseById(cupLogoChanges, cupId, &TeamChange::TeamId);
    eraseById(cupNameChanges, cupId, &TeamChange::TeamId);
    eraseById(cupSizeChanges, cupId, &CupSizeChanges::cupId);
}

// Takes the cup out of the tracker and the catalogue without saving, so the caller must save
// afterwards.
void TeamChangesTracker::removeCreatedCup(std::int32_t cupId) {
    eraseById(createdCups, cupId, &Cup32Teams::cupId);
    if (auto* service = catalogue()) eraseById(service->cups, cupId, &Cup32Teams::cupId);
}

// Undoes the edits only; a cup the player created stays in both lists.
void TeamChangesTracker::ResetCup(std::int32_t cupId) {
    removeCupRecords(cupId);
    Serialize();
}

void TeamChangesTracker::deleteCup(std::int32_t cupId) {
    // ResetCup already saves, so this method writes the file twice: first without the edits, then
    // without the cup. DeleteCup, which differs only in the case of its first letter, reaches the
    // same end state with one write.
    ResetCup(cupId);
    removeCreatedCup(cupId);
    Serialize();
}

void TeamChangesTracker::DeleteCup(std::int32_t cupId) {
    removeCupRecords(cupId);
    removeCreatedCup(cupId);
    Serialize();
}

void TeamChangesTracker::resetAll() {
    // The catalogue is cleaned first because the created lists, which InitLists empties, are what
    // tell which entries to remove. Without a catalogue only the tracker is reset.
    if (auto* service = catalogue()) {
        for (const auto& t : createdTeams) eraseById(service->teams, t->teamId, &TeamObject::teamId);
        for (const auto& l : createdLeagues) eraseById(service->leagues, l->leagueId, &LeagueObject::leagueId);
        for (const auto& c : createdCups) eraseById(service->cups, c->cupId, &Cup32Teams::cupId);
    }
    // The id marks stay: saved competitions may still name the removed items.
    InitLists();
    Serialize();
}

// --- queries ----------------------------------------------------------------------------------

bool TeamChangesTracker::teamHasNameChange(std::int32_t id) const { return findChange(NameChanges, id); }
// An empty result means either no record or a record without a name; teamHasNameChange tells the
// two apart.
std::optional<std::string> TeamChangesTracker::getNewName(std::int32_t id) const {
    auto* c = findChange(NameChanges, id);
    return c ? c->NewName : std::nullopt;
}
bool TeamChangesTracker::teamHasLogoChange(std::int32_t id) const { return findChange(LogoChanges, id); }
std::optional<std::vector<std::uint8_t>> TeamChangesTracker::getNewLogo(std::int32_t id) const {
    auto* c = findChange(LogoChanges, id);
    return c ? c->NewLogo : std::nullopt;
}
// Gives null when there is no record, no logo or a logo of zero bytes. Otherwise the stored bytes
// are decoded anew on each call, so callers that draw often should keep the result.
std::shared_ptr<Texture> TeamChangesTracker::getNewLogoTexture(std::int32_t id) const {
    auto* c = findChange(LogoChanges, id);
    if (!c || !c->NewLogo || c->NewLogo->empty()) return nullptr;
    return TextureUtil::DecodeLogo(*c->NewLogo);
}

bool TeamChangesTracker::leagueHasNameChange(std::int32_t id) const { return findChange(leagueNameChanges, id); }
std::optional<std::string> TeamChangesTracker::getNewLeagueName(std::int32_t id) const {
    auto* c = findChange(leagueNameChanges, id);
    return c ? c->NewName : std::nullopt;
}
bool TeamChangesTracker::leagueHasLogoChange(std::int32_t id) const { return findChange(leagueLogoChanges, id); }
std::optional<std::vector<std::uint8_t>> TeamChangesTracker::getNewLeagueLogo(std::int32_t id) const {
    auto* c = findChange(leagueLogoChanges, id);
    return c ? c->NewLogo : std::nullopt;
}
bool TeamChangesTracker::leagueHasCupChange(std::int32_t id) const {
    return findById(leagueCupChanges, id, &LeagueCupChanges::leagueId);
}
// A recorded but empty list differs from no result: the first means the league was given no cups,
// the second that nothing was changed.
std::optional<std::vector<std::string>> TeamChangesTracker::getNewCups(std::int32_t id) const {
    auto* c = findById(leagueCupChanges, id, &LeagueCupChanges::leagueId);
    return c ? c->cups : std::nullopt;
}

bool TeamChangesTracker::cupHasNameChange(std::int32_t id) const { return findChange(cupNameChanges, id); }
std::optional<std::string> TeamChangesTracker::getNewCupName(std::int32_t id) const {
    auto* c = findChange(cupNameChanges, id);
    return c ? c->NewName : std::nullopt;
}
bool TeamChangesTracker::cupHasLogoChange(std::int32_t id) const { return findChange(cupLogoChanges, id); }
std::optional<std::vector<std::uint8_t>> TeamChangesTracker::getNewCupLogo(std::int32_t id) const {
    auto* c = findChange(cupLogoChanges, id);
    return c ? c->NewLogo : std::nullopt;
}
std::shared_ptr<Texture> TeamChangesTracker::getNewCupLogoTexture(std::int32_t id) const {
    auto* c = findChange(cupLogoChanges, id);
    if (!c || !c->NewLogo || c->NewLogo->empty()) return nullptr;
    return TextureUtil::DecodeLogo(*c->NewLogo);
}
bool TeamChangesTracker::cupHasLeagueChange(std::int32_t id) const {
    return findById(cupLeagueChanges, id, &CupLeagueChanges::cupId);
}
std::optional<std::vector<std::int32_t>> TeamChangesTracker::getNewCupLeagues(std::int32_t id) const {
    auto* c = findById(cupLeagueChanges, id, &CupLeagueChanges::cupId);
    return c ? c->leagues : std::nullopt;
}
bool TeamChangesTracker::cupHasDefaultTeamsChange(std::int32_t id) const {
    return findById(cupDefaultTeamsChanges, id, &CupDefaultTeamsChanges::cupId);
}
std::optional<std::vector<std::int32_t>> TeamChangesTracker::getNewCupDefaultTeams(std::int32_t id) const {
    auto* c = findById(cupDefaultTeamsChanges, id, &CupDefaultTeamsChanges::cupId);
    return c ? c->teams : std::nullopt;
}
bool TeamChangesTracker::cupHasSizeChange(std::int32_t id) const {
    return findById(cupSizeChanges, id, &CupSizeChanges::cupId);
}
// Falls back to 32 without a record. A recorded size of 32 looks the same, so use cupHasSizeChange
// to learn whether the player set it.
std::int32_t TeamChangesTracker::getNewCupSize(std::int32_t id) const {
    auto* c = findById(cupSizeChanges, id, &CupSizeChanges::cupId);
    return c ? c->newSize : 32;
}
bool TeamChangesTracker::cupHasGroupChange(std::int32_t id) const {
    return findById(cupGroupChanges, id, &CupGroupChanges::cupId);
}
// Groups count as on when nothing is recorded, so only a stored false turns them off.
bool TeamChangesTracker::getNewCupGroups(std::int32_t id) const {
    auto* c = findById(cupGroupChanges, id, &CupGroupChanges::cupId);
    return c ? c->hasGroups : true;
}
