/*
 * Builds a season from catalogue records, plays it round by round and moves it in and out of its
 * save slot. Build picks the teams first, then pairs them into fixtures that point at the same
 * Team objects. Recording a result plays the whole current round and then steps currentRound, and
 * that counter measured against the number of rounds tells whether the season is over. The current
 * season sits in one shared holder that creating, loading and deleting all go through.
 */
#include "competitions/league.h"

#include <algorithm>
#include <unordered_set>

#include "catalogue/data_import_manager.h"
#include "competitions/competition_files.h"
#include "competitions/competition_states.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace {

// A function-local static is built on first use, so code running during start-up cannot reach it
// too early. The returned reference lets callers replace what it holds.
std::shared_ptr<League>& current() {
    static std::shared_ptr<League> instance;
    return instance;
}

// What the game writes always plays; anything else is treated as a damaged file.
void checkLoaded(League& l, int slot) {
    auto& catalogue = DataImportManager::Instance();
    // Records missing from the file are taken from the catalogue, as private copies like the rest.
    if (!l.league) {
        l.league = std::make_shared<LeagueObject>(*catalogue.getLeagueById(l.leagueId));
        // Only the copy lets go of these; the catalogue's own record keeps its texture and
        // material.
        l.league->leagueTexture.reset();
        l.league->leagueMaterial.reset();
    }
    if (!l.playerTeamObject) {
        l.playerTeamObject = std::make_shared<TeamObject>(*catalogue.getTeamById(l.playerId));
        l.playerTeamObject->teamTexture.reset();
        l.playerTeamObject->maskTexture.reset();
        l.playerTeamObject->teamMaterial.reset();
    }
    for (const auto& t : l.teams)
        if (!t) throw json::FormatError("\"teams\" holds a null entry");
    // playRound dereferences each fixture and both its teams without a check, so a gap has to be
    // rejected here. The round number in the message counts from 1.
    for (size_t r = 0; r < l.Rounds.size(); ++r)
        for (const auto& m : l.Rounds[r].roundMatches)
            if (!m || !m->teamA || !m->teamB)
                throw json::FormatError("round " + std::to_string(r + 1) + " holds a fixture without its teams");
    // A value equal to the round count is accepted because it marks a finished season: with 23
    // rounds, 0 to 23 pass, while -1 and 24 are rejected.
    if (l.currentRound < 0 || l.currentRound > static_cast<std::int32_t>(l.Rounds.size()))
        throw json::FormatError("\"currentRound\" " + std::to_string(l.currentRound) + " is outside the season");
    // A file copied into another slot saves back where it was read from.
    l.index = slot;
}

}  // namespace

bool leagueTableBefore(const Team& a, const Team& b) {
    // Strict comparisons, so two fully level teams answer false both ways, as sorting requires. At
    // 10 points each, 3 wins with goal difference -1 come before 2 wins with +5.
    if (a.getPoint() != b.getPoint()) return a.getPoint() > b.getPoint();
    if (a.win != b.win) return a.win > b.win;
    return a.getGoalDifference() > b.getGoalDifference();
}

std::shared_ptr<League> League::Build(std::shared_ptr<LeagueObject> leagueRecord, std::shared_ptr<TeamObject> playerTeam,
                                      std::int32_t leagueId, std::int32_t playerId, std::int32_t index) {
    auto& catalogue = DataImportManager::Instance();
    auto l = std::make_shared<League>();
    l->league = leagueRecord ? std::move(leagueRecord) : catalogue.getLeagueById(leagueId);
    l->playerTeamObject = playerTeam ? std::move(playerTeam) : catalogue.getTeamById(playerId);
    l->leagueId = leagueId;
    l->playerId = playerId;
    l->index = index;
    // initTeams reads the league and the player's record set above, and initRounds pairs the teams
    // it leaves, so this order is fixed.
    l->initTeams();
    l->initRounds();
    return l;
}

std::shared_ptr<League> League::Create(std::shared_ptr<LeagueObject> leagueRecord, std::shared_ptr<TeamObject> playerTeam,
                                       std::int32_t leagueId, std::int32_t playerId, std::int32_t index) {
    auto l = Build(std::move(leagueRecord), std::move(playerTeam), leagueId, playerId, index);
    setInstance(l);
    l->SaveData();
    return l;
}

void League::initTeams() {
    teams.clear();
    std::unordered_set<std::int32_t> taken;
    for (const auto& record : league->getTeams(false)) {
        // Records past the cap are never looked at. A player's team listed there is put back by
        // the check further down.
        if (teams.size() == size_t(kMaxTeams)) break;
        // A team listing the league twice would meet itself.
        if (!record || !taken.insert(record->teamId).second) continue;
        teams.push_back(std::make_shared<Team>(*record, record->teamId == playerTeamObject->teamId));
    }
    // Every team plays in every round, so an odd count loses one: the last, or the one before it
    // when the last is the player's. With 7 teams and the player at index 6, index 5 goes and the
    // player ends up last of 6. A lone player's team stays.
    if (teams.size() % 2 == 1) {
        if (!teams.back()->playerTeam) teams.pop_back();
        else if (teams.size() >= 2) teams.erase(teams.end() - 2);
    }
    // Taking over the last place instead of adding one keeps the count even. With no teams at all
    // the player stands alone, which yields no rounds and so a season that is finished from the
    // start.
    bool hasPlayer = std::any_of(teams.begin(), teams.end(), [](const auto& t) { return t->playerTeam; });
    if (!hasPlayer) {
        log::error("Player Object not found");
        auto player = std::make_shared<Team>(*playerTeamObject, true);
        if (teams.empty()) teams.push_back(std::move(player));
        else teams.back() = std::move(player);
    }
}

void League::initRounds() {
    Rounds.clear();
    const int n = static_cast<int>(teams.size());
    if (n < 2) return;
    const int R = n - 1;
    Rounds.resize(size_t(R));
    for (int i = 0; i < R; ++i) {
        auto& matches = Rounds[size_t(i)].roundMatches;
        matches.reserve(size_t(n / 2));
        // Circle method: the last team stays fixed while the others rotate by one place each
        // round. With 4 teams the rounds are 0-3 1-2, then 1-3 2-0, then 2-3 0-1, so each pair
        // meets once. Adding R before subtracting j keeps the index from going negative.
        for (int j = 0; j < n / 2; ++j) {
            const auto& a = teams[size_t((i + j) % R)];
            const auto& b = j == 0 ? teams[size_t(R)] : teams[size_t((R + i - j) % R)];
            matches.push_back(std::make_shared<MatchModel>(a, b));
        }
    }
}

std::shared_ptr<League> League::getInstance() { return current(); }

bool League::hasInstance() { return current() != nullptr; }

void League::setInstance(std::shared_ptr<League> l) {
    registerCompetitionStates();
    current() = std::move(l);
}

namespace {
const competition_files::SlotStore<League>& slots() {
    static const competition_files::SlotStore<League> store(competition_files::kLeagueSlots, checkLoaded);
    return store;
}
}  // namespace

std::shared_ptr<League> League::getSavedLeague(int index) { return slots().read(index); }

std::shared_ptr<League> League::LoadData(int index) {
    auto l = getSavedLeague(index);
    if (l) setInstance(l);
    return l;
}

std::vector<std::shared_ptr<League>> League::loadAllLeagues() { return slots().readAll(); }

void League::deleteInstance(int index) {
    if (index == -1) {
        if (!current()) return;
        index = current()->index;
    }
    slots().remove(index);
    current().reset();
}

bool League::SaveData() const { return slots().write(index, *this); }

bool League::playRound(int scoreA, int scoreB) {
    Round* round = getCurrentRound();
    if (!round) return false;
    // endMatch takes team A's goals first, so the player's score is swapped when they are team B:
    // a 2-1 win is then stored as 1-2. The other fixtures may end level, since a league has draws.
    for (const auto& m : round->roundMatches) {
        if (m->teamA->playerTeam) m->endMatch(scoreA, scoreB, true);
        else if (m->teamB->playerTeam) m->endMatch(scoreB, scoreA, true);
        else m->simulateMatch(true, true);
    }
    nextRound();
    return true;
}

void League::onPlayerMatchOver(int scoreA, int scoreB) {
    if (!playRound(scoreA, scoreB)) {
        log::error("The season is already over: the result is not recorded");
        return;
    }
    SaveData();
}

std::shared_ptr<MatchModel> League::getPlayerNextMatch() const {
    const Round* round = getCurrentRound();
    if (!round) return nullptr;
    for (const auto& m : round->roundMatches)
        if (m->isPlayerMatch()) return m;
    log::error("No Player match found");
    return nullptr;
}

void League::nextRound() {
    if (!isFinished()) ++currentRound;
}

// The pointer leads into Rounds itself and is good only until that vector is rebuilt.
Round* League::getCurrentRound() { return isFinished() || currentRound < 0 ? nullptr : &Rounds[size_t(currentRound)]; }

const Round* League::getCurrentRound() const {
    return isFinished() || currentRound < 0 ? nullptr : &Rounds[size_t(currentRound)];
}

std::vector<std::shared_ptr<Team>> League::getSortedList() const {
    // Copies the pointers, not the teams, so the entries are still the season's own.
    auto sorted = teams;
    // Stable, so teams level on all three keep their generation order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return leagueTableBefore(*a, *b); });
    return sorted;
}

int League::getPlayerRank() const {
    auto sorted = getSortedList();
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i]->playerTeam) return static_cast<int>(i) + 1;
    return 0;
}

int League::getPlayerPoint() const {
    auto player = getPlayerTeamObj();
    return player ? player->getPoint() : 0;
}

std::shared_ptr<Team> League::getPlayerTeamObj() const {
    for (const auto& t : teams)
        if (t->playerTeam) return t;
    return nullptr;
}

std::string League::getName() const { return league ? league->getName(true) : std::string(); }

std::shared_ptr<pf::Texture> League::getIcon() const { return league ? league->getLeagueIcon() : nullptr; }

std::optional<Sprite> League::getIconSprite() const { return Sprite::Whole(getIcon()); }

std::shared_ptr<pf::Material> League::GetMaterial() const { return league ? league->GetMaterial() : nullptr; }
