/*
 * Runs a cup from the draw to the winner. Build picks the teams, shuffles them and pairs them into
 * groups or a first knockout round; Create also makes the cup current and saves it. After each
 * player match recordPlayerMatch enters the score, simulates the other fixtures, draws the next
 * round when needed and moves on, playing out the rest once the player is eliminated. Rounds count
 * from 0, and totalRounds is the index of the final. Teams are shared by pointer between the team
 * list, the groups and the fixtures, so a result entered once shows in all of them.
 */
#include "competitions/cup.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "catalogue/data_import_manager.h"
#include "competitions/competition_files.h"
#include "competitions/competition_states.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace {

// Holds the one running cup. It is returned by reference, since setInstance and deleteInstance
// replace what it holds.
std::shared_ptr<Cup>& current() {
    static std::shared_ptr<Cup> instance;
    return instance;
}

// Uniform in [0, bound) without the bias of a plain modulo.
std::uint32_t uniformBelow(match_simulation::MatchRandom& generator, std::uint32_t bound) {
    // This is 2^32 modulo `bound`, the number of surplus values to reject. For a bound of 3 it is
    // 1, so only x = 0 is drawn again and the 4294967295 values left split evenly into three.
    // `bound` must not be 0.
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        auto x = static_cast<std::uint32_t>(generator.next() >> 32);
        if (x >= threshold) return x % bound;
    }
}

// Vets a cup just read from a slot. A FormatError thrown here makes readSlot move the file aside
// and report the slot as empty. Code further down dereferences teams and fixtures without testing
// them and relies on these checks.
void checkLoaded(Cup& c, int slot) {
    for (const auto& t : c.teams)
        if (!t) throw json::FormatError("\"teams\" holds a null entry");
    for (size_t g = 0; g < c.groups.size(); ++g)
        for (const auto& t : c.groups[g])
            if (!t) throw json::FormatError("group " + std::to_string(g + 1) + " holds a null entry");
    for (size_t r = 0; r < c.rounds.size(); ++r)
        for (const auto& m : c.rounds[r].roundMatches)
            if (!m || !m->teamA || !m->teamB)
                throw json::FormatError("round " + std::to_string(r + 1) + " holds a fixture without its teams");
    if (c.totalRounds < 0 || c.nbOfRoundGroup < 0)
        throw json::FormatError("the round counts are negative");
    // currentRound may equal totalRounds: that is the final, and a finished cup stays there too.
    if (c.currentRound < 0 || c.currentRound > c.totalRounds)
        throw json::FormatError("\"currentRound\" " + std::to_string(c.currentRound) + " is outside the cup");
    // The slot the file was read from decides the index, so the next save goes back to the same
    // slot.
    c.index = slot;
    c.fixSize();
}

}  // namespace

// Points come first, then goals scored; goal difference plays no part. With equal points, a team
// with goals 5:6 is placed above one with 4:1.
bool groupTableBefore(const Team& a, const Team& b) {
    if (a.getPoint() != b.getPoint()) return a.getPoint() > b.getPoint();
    return a.goalScored > b.goalScored;
}

std::vector<std::shared_ptr<Team>> sortedGroup(std::vector<std::shared_ptr<Team>> group) {
    // Stable, so teams level on both keep their draw order.
    std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return groupTableBefore(*a, *b); });
    return group;
}

// Makes a cup without saving it or making it current. The steps depend on each other:
// setRoundCounts needs the size and the group flag, draft fills `teams`, and any shuffle must come
// before the pairing, which goes by position in that list. Returns null, with an error line, when
// there is no definition, the size is unplayable or too few teams are found.
std::shared_ptr<Cup> Cup::Build(std::shared_ptr<Cup32Teams> definition, std::int32_t playerId, std::int32_t index,
                                bool randomShuffleWC) {
    if (!definition) {
        log::error("No cup definition to draw from");
        return nullptr;
    }
    auto c = std::make_shared<Cup>();
    c->cup = std::move(definition);
    c->cupId = c->cup->cupId;
    c->playerId = playerId;
    c->index = index;
    c->hasGroups = c->cup->HasGroups();
    c->cupSize = c->cup->getCupSize();
    if (!c->setRoundCounts()) {
        log::errorf("Cup {} cannot be played with {} teams: the size must be 8, 16 or 32", c->cupId, c->cupSize);
        return nullptr;
    }
    if (!c->draft()) {
        log::error("Not enough teams for cup " + std::to_string(c->cupId));
        return nullptr;
    }
    // The fixed-draw cup keeps its teams in drafted order unless the caller asks for a shuffle;
    // other cups are shuffled regardless of the flag.
    if (c->cupId != kFixedDrawCupId || randomShuffleWC) c->shuffle();
    if (c->hasGroups) {
        c->makeGroups();
    } else {
        c->generateFaceToFace(c->teams);
    }
    return c;
}

std::shared_ptr<Cup> Cup::Create(std::shared_ptr<Cup32Teams> definition, std::int32_t playerId, std::int32_t index,
                                 bool randomShuffleWC) {
    auto c = Build(std::move(definition), playerId, index, randomShuffleWC);
    if (!c) {
        if (SceneManager::Exists("Menu-sc")) SceneManager::LoadScene("Menu-sc");
        return nullptr;
    }
    setInstance(c);
    // The result is not checked: if the save fails, the store logs it and the cup can still be
    // played.
    c->SaveData();
    return c;
}

// Since totalRounds is an index, a cup has totalRounds + 1 rounds. With 32 teams and three group
// rounds, rounds 0 to 2 are the groups, 16 teams go through, and rounds 3 to 6 are the knockout,
// which gives 3 + 3 = 6. Eight teams without groups play rounds 0 to 2.
bool Cup::setRoundCounts() {
    int knockoutAfterGroups = 0, knockoutAlone = 0;
    switch (cupSize) {
        case 8: knockoutAfterGroups = 1; knockoutAlone = 2; break;
        case 16: knockoutAfterGroups = 2; knockoutAlone = 3; break;
        case 32: knockoutAfterGroups = 3; knockoutAlone = 4; break;
        default: return false;
    }
    if (hasGroups) {
        nbOfRoundGroup = cupId == kFixedDrawCupId ? 3 : cup->groupTwoRounds ? 6 : 3;
        totalRounds = nbOfRoundGroup + knockoutAfterGroups;
    } else {
        nbOfRoundGroup = 0;
        totalRounds = knockoutAlone;
    }
    return true;
}

// Fills the cup in stages: the definition's default teams, then teams from its leagues, strongest
// first, then the whole catalogue. The player's team is put in last if it is not among them.
// `teams` is replaced only when the full number was reached.
bool Cup::draft() {
    auto& catalogue = DataImportManager::Instance();
    const size_t size = size_t(cupSize);
    std::vector<std::shared_ptr<TeamObject>> drafted;
    std::unordered_set<std::int32_t> ids;
    // A team is drafted once, even when a list names it twice.
    auto add = [&](const std::shared_ptr<TeamObject>& t) {
        if (t && drafted.size() < size && ids.insert(t->teamId).second) drafted.push_back(t);
    };
    for (const auto& t : cup->getDefaultTeams(false))
        if (t && ids.insert(t->teamId).second) drafted.push_back(t);
    // The default list is taken whole above, so a list that is too long loses its last entries
    // here.
    while (drafted.size() > size) {
        ids.erase(drafted.back()->teamId);
        drafted.pop_back();
    }
    if (drafted.size() < size) {
        const size_t remaining = size - drafted.size();
        std::vector<std::shared_ptr<TeamObject>> collected;
        for (const auto& league : cup->getLeagues())
            if (league)
                for (const auto& t : catalogue.getTeamsForLeague(league->leagueId)) collected.push_back(t);
        // League teams are used only if their lists together could fill the gap. With 20 of 32
        // places taken, 12 are needed; a league list of 10 is passed over and the catalogue fills
        // the places in its own order.
        if (collected.size() >= remaining) {
            std::stable_sort(collected.begin(), collected.end(),
                             [](const auto& a, const auto& b) { return a->strength > b->strength; });
            for (const auto& t : collected) add(t);
        }
        // Also when the leagues' teams were mostly drafted already.
        if (drafted.size() < size)
            for (const auto& t : catalogue.getTeams()) add(t);
    }
    // Matches no index of the list unless the player's team is added below.
    size_t playerAt = drafted.size();
    if (std::none_of(drafted.begin(), drafted.end(), [&](const auto& t) { return t->teamId == playerId; })) {
        // In a full field the team drafted last gives way to the player. A field that is one short
        // is completed by the player, which is why the size is checked only afterwards.
        if (drafted.size() >= size) drafted.pop_back();
        playerAt = drafted.size();
        drafted.push_back(catalogue.getTeamById(playerId));
    }
    if (drafted.size() < size) return false;
    teams.clear();
    teams.reserve(size);
    for (size_t i = 0; i < drafted.size(); ++i)
        // The added entry is the player's even when their team left the catalogue.
        teams.push_back(std::make_shared<Team>(*drafted[i], drafted[i]->teamId == playerId || i == playerAt));
    return true;
}

// Fisher-Yates from the back: each step swaps the last of the first k teams with a random one
// among them, possibly itself. A single remaining team needs no step.
void Cup::shuffle() {
    match_simulation::MatchRandom generator(Random::NextSeed());
    for (size_t k = teams.size(); k >= 2; --k) {
        size_t r = uniformBelow(generator, static_cast<std::uint32_t>(k));
        std::swap(teams[r], teams[k - 1]);
    }
}

void Cup::makeGroups() {
    groups.clear();
    // Four neighbours in the list form a group, so the order left by the draft and shuffle decides
    // who meets whom.
    for (size_t g = 0; g + 4 <= teams.size(); g += 4) groups.push_back({teams[g], teams[g + 1], teams[g + 2], teams[g + 3]});
    // All group rounds exist from the start, whereas knockout rounds are appended as they are
    // drawn. simulateRound tells from the size of `rounds` whether the next one is still missing.
    rounds.assign(size_t(nbOfRoundGroup), Round{});
    const int firstLegs = std::min(nbOfRoundGroup, 3);
    for (const auto& g : groups)
        for (int i = 0; i < firstLegs; ++i) {
            // Team 3 stays put while the other three rotate: round 0 has 0-3 and 1-2, round 1 has
            // 1-3 and 2-0, round 2 has 2-3 and 0-1. Each of the six pairings occurs once and each
            // team plays once per round.
            auto& matches = rounds[size_t(i)].roundMatches;
            matches.push_back(std::make_shared<MatchModel>(g[size_t(i)], g[3]));
            matches.push_back(std::make_shared<MatchModel>(g[size_t((i + 1) % 3)], g[size_t((i + 2) % 3)]));
        }
    // Return legs repeat the first three rounds with the teams exchanged.
    for (int i = 3; i < nbOfRoundGroup; ++i)
        for (const auto& m : rounds[size_t(i - 3)].roundMatches)
            rounds[size_t(i)].roundMatches.push_back(std::make_shared<MatchModel>(m->teamB, m->teamA));
}

// Pairs the list from both ends inwards, first against last. After 8 groups the list alternates
// winner and runner-up, so entry 0, the winner of group 1, meets entry 15, the runner-up of group
// 8, and a winner always meets a runner-up. A null entry stops the draw and no round is appended.
bool Cup::generateFaceToFace(const std::vector<std::shared_ptr<Team>>& ordered) {
    if (std::any_of(ordered.begin(), ordered.end(), [](const auto& t) { return !t; })) {
        log::error("Cannot draw the next round: a fixture of the last one has no winner");
        return false;
    }
    Round round;
    const size_t n = ordered.size();
    for (size_t k = 0; k < n / 2; ++k) round.roundMatches.push_back(std::make_shared<MatchModel>(ordered[k], ordered[n - 1 - k]));
    rounds.push_back(std::move(round));
    return true;
}

std::shared_ptr<Cup> Cup::getInstance() { return current(); }

void Cup::setInstance(std::shared_ptr<Cup> c) {
    registerCompetitionStates();
    current() = std::move(c);
}

namespace {
const competition_files::SlotStore<Cup>& slots() {
    static const competition_files::SlotStore<Cup> store(competition_files::kCupSlots, checkLoaded);
    return store;
}
}  // namespace

std::shared_ptr<Cup> Cup::getSavedCup(int index) { return slots().read(index); }

// The cup already running stays current when the slot yields nothing. getSavedCup reads a slot
// without touching the current cup.
std::shared_ptr<Cup> Cup::LoadData(int index) {
    auto c = getSavedCup(index);
    if (c) setInstance(c);
    return c;
}

std::vector<std::shared_ptr<Cup>> Cup::loadAllCups() { return slots().readAll(); }

void Cup::deleteInstance(int index) {
    // -1 stands for the slot of the running cup. Without one nothing is done, and the "started"
    // preference stays as it is.
    if (index == -1) {
        if (!current()) return;
        index = current()->index;
    }
    slots().remove(index);
    current().reset();
}

bool Cup::SaveData() const { return slots().write(index, *this); }

// `scoreA` is the player's goals and `scoreB` the opponent's, whichever side of the fixture the
// player is on. Returns false without changing anything when the cup is over or the current round
// has not been drawn.
bool Cup::recordPlayerMatch(int scoreA, int scoreB) {
    if (cupFinished || currentRound < 0 || currentRound >= static_cast<std::int32_t>(rounds.size())) {
        log::error("The cup is already over: the result is not recorded");
        return false;
    }
    const bool knockout = isKnockoutRound(currentRound);
    const auto matches = rounds[size_t(currentRound)].roundMatches;
    // Tested before any score is entered, so the cup is unchanged when this throws.
    if (knockout && scoreA == scoreB)
        for (const auto& m : matches)
            if (!m->finished && m->isPlayerMatch())
                throw std::invalid_argument("A knockout match cannot end level: " + std::to_string(scoreA) + "-" +
                                            std::to_string(scoreB));
    for (const auto& m : matches) {
        if (m->finished) continue;
        if (m->teamA->playerTeam) {
            m->endMatch(scoreA, scoreB, !knockout);
            ++playerMatchCount;
        } else if (m->teamB->playerTeam) {
            // The player is the second team here, so the goals are swapped into fixture order: a
            // 2-1 win is entered as 1-2.
            m->endMatch(scoreB, scoreA, !knockout);
            ++playerMatchCount;
        }
    }
    // Must follow the player's own result, because this call may draw the next round from the
    // group tables or winners.
    simulateRound(true);
    nextRound();
    // Out of the cup: the rest is played at once.
    while (!cupFinished && !isPlayerQualified()) {
        simulateRound(true);
        nextRound();
    }
    return true;
}

// Saves only after a result was recorded; a refused one leaves the slot file as it was.
void Cup::onPlayerMatchOver(int scoreA, int scoreB) {
    if (recordPlayerMatch(scoreA, scoreB)) SaveData();
}

// The kind of round decides whether a draw is possible, not the parameter, which is ignored. The
// player's fixture is left alone even when it is still open.
void Cup::simulateRound(bool /*drawAllowed*/) {
    if (currentRound < 0 || currentRound >= static_cast<std::int32_t>(rounds.size())) return;
    const bool group = !isKnockoutRound(currentRound);
    const auto matches = rounds[size_t(currentRound)].roundMatches;
    for (const auto& m : matches) {
        // Finished fixtures stay as they are, so a second call cannot count a match twice.
        if (m->finished || m->isPlayerMatch()) continue;
        if (group) m->simulateMatch(true, true);
        else m->simulateMatch(false, false);
    }
    // Also the way out for all but the last group round: with three of them, round 0 sees 3 > 1
    // and returns, while round 2 sees 3 > 3 fail and goes on to draw the knockout.
    if (rounds.size() > size_t(currentRound) + 1) return;  // the next stage is drawn already
    if (currentRound == nbOfRoundGroup - 1) {
        generateFaceToFace(getGroupsWinner());
    } else if (nbOfRoundGroup <= currentRound && currentRound < totalRounds) {
        log::info("Generating face to face for " + std::to_string(currentRound));
        generateFaceToFace(rounds[size_t(currentRound)].getWinners());
    }
}

// A finished cup stays on its final: with totalRounds 6, the step to 7 sets cupFinished and goes
// back to 6. getCupWinner depends on that.
void Cup::nextRound() {
    ++currentRound;
    if (currentRound > totalRounds) {
        cupFinished = true;
        currentRound = totalRounds;
    }
}

// Looks only at the current round: the player is still in with an open match or a won one. Having
// no fixture there, as after failing to leave the group, means out.
bool Cup::isPlayerQualified() const {
    if (currentRound < 0 || currentRound >= static_cast<std::int32_t>(rounds.size())) return false;
    for (const auto& m : rounds[size_t(currentRound)].roundMatches) {
        if (!m->isPlayerMatch()) continue;
        if (!m->finished) return true;
        auto winner = m->getWinner();
        if (winner && winner->playerTeam) return true;
    }
    return false;
}

std::shared_ptr<MatchModel> Cup::getPlayerNextMatch() const {
    if (currentRound < 0 || currentRound >= static_cast<std::int32_t>(rounds.size())) return nullptr;
    for (const auto& m : rounds[size_t(currentRound)].roundMatches)
        if (m->isPlayerMatch() && !m->finished) return m;
    return nullptr;
}

std::shared_ptr<Team> Cup::getPlayerTeam() const {
    for (const auto& t : teams)
        if (t->playerTeam) return t;
    return nullptr;
}

int Cup::getPlayerWins() const {
    int wins = 0;
    for (const auto& round : rounds)
        for (const auto& m : round.roundMatches) {
            if (!m->finished) continue;
            auto winner = m->getWinner();
            wins += winner && winner->playerTeam;
        }
    return wins;
}

std::shared_ptr<Team> Cup::getCupWinner() const {
    // The final must have been reached and drawn. cupFinished is not consulted, so before the
    // final is played the answer is whatever its fixture gives as winner.
    if (currentRound != totalRounds || totalRounds < 0 || size_t(totalRounds) >= rounds.size()) return nullptr;
    const auto& final = rounds[size_t(totalRounds)].roundMatches;
    return final.empty() ? nullptr : final.front()->getWinner();
}

bool Cup::InKnockoutPhase() const {
    auto definition = getCup();
    // The definition has the say on groups, and the cup's own flag serves only when none can be
    // found. The subtracted numbers lead back from the final to the first knockout round: with 32
    // teams and totalRounds 6 that is round 3.
    if (definition ? definition->HasGroups() : hasGroups) {
        switch (cupSize) {
            case 8: return currentRound >= totalRounds - 1;
            case 16: return currentRound >= totalRounds - 2;
            case 32: return currentRound >= totalRounds - 3;
            default: return false;
        }
    }
    return !(cupSize == 32 && currentRound == 0);
}

// Eight teams in two groups send four through, so the knockout starts with the semi-finals.
bool Cup::HasQuarterFinal() const { return !(cupSize == 8 && hasGroups); }

// Sixteen teams in four groups send eight through and start with the quarter-finals; a cup of
// eight is too small either way.
bool Cup::HasRoundOf16() const { return !(cupSize == 8 || (cupSize == 16 && hasGroups)); }

// Sorts the stored groups in place and returns them by reference, unlike sortedGroup on a copy.
// Teams that are level keep the order of the previous sort.
std::vector<std::vector<std::shared_ptr<Team>>>& Cup::getSortedGroups() {
    for (auto& g : groups) g = sortedGroup(std::move(g));
    return groups;
}

// Lists the first two of each group, winner before runner-up, group by group. generateFaceToFace
// needs this order to pair winners with runners-up.
std::vector<std::shared_ptr<Team>> Cup::getGroupsWinner() {
    std::vector<std::shared_ptr<Team>> qualifiers;
    for (const auto& g : getSortedGroups())
        for (size_t i = 0; i < g.size() && i < 2; ++i) qualifiers.push_back(g[i]);
    return qualifiers;
}

// Falls back to the catalogue by cupId when the cup carries no definition, so callers must still
// be ready for null.
std::shared_ptr<Cup32Teams> Cup::getCup() const {
    if (cup) return cup;
    log::error("Cup is null");
    return DataImportManager::Instance().getCupById(cupId);
}

// The teams actually held win over the stored number, since the round and stage questions above go
// by cupSize.
void Cup::fixSize() {
    if (cupSize == static_cast<std::int32_t>(teams.size())) return;
    log::info("Fixing cup size " + std::to_string(cupSize) + " to " + std::to_string(teams.size()));
    cupSize = static_cast<std::int32_t>(teams.size());
}
