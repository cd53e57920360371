/*
 * Turns the current league and cup into JSON for the state registry. Small builders for teams,
 * fixtures and tables are shared by leagueState and cupState, and registerCompetitionStates hooks
 * both up under "league" and "cup". The functions only read the competition they are given.
 */
#include "competitions/competition_states.h"

#include "competitions/cup.h"
#include "competitions/league.h"
#include "platform/automation/state_registry.h"

using Json = nlohmann::json;

namespace {

Json teamRow(const Team& t, int rank) {
    Json row = {{"teamId", t.teamId},
                {"name", t.getTeamObject()->getName(false)},
                {"played", t.played},
                {"win", t.win},
                {"draw", t.draw},
                {"lost", t.lost},
                {"goalScored", t.goalScored},
                {"goalCon", t.goalCon},
                {"goalDifference", t.getGoalDifference()},
                {"points", t.getPoint()},
                {"playerTeam", t.playerTeam}};
    // Ranks count from 1, so a rank of 0 leaves the field out.
    if (rank > 0) row["rank"] = rank;
    return row;
}

Json fixture(const MatchModel& m) {
    Json f = {{"teamA", m.teamA->teamId}, {"teamB", m.teamB->teamId},
              {"nameA", m.teamA->getTeamObject()->getName(false)},
              {"nameB", m.teamB->getTeamObject()->getName(false)},
              {"finished", m.finished}};
    // An open fixture reports null scores, which keeps it apart from a finished 0-0 while both
    // keys are present either way.
    if (m.finished) {
        f["scoreA"] = m.scoreA;
        f["scoreB"] = m.scoreB;
    } else {
        f["scoreA"] = nullptr;
        f["scoreB"] = nullptr;
    }
    return f;
}

Json fixtures(const Round& round) {
    Json list = Json::array();
    for (const auto& m : round.roundMatches) list.push_back(fixture(*m));
    return list;
}

// The rank is simply the position in the list, so the caller must pass the teams already sorted.
Json table(const std::vector<std::shared_ptr<Team>>& ordered) {
    Json rows = Json::array();
    for (size_t i = 0; i < ordered.size(); ++i) rows.push_back(teamRow(*ordered[i], static_cast<int>(i) + 1));
    return rows;
}

Json teamOrNull(const std::shared_ptr<Team>& t) { return t ? Json(t->teamId) : Json(nullptr); }

}  // namespace

Json leagueState(const League& l) {
    Json rounds = Json::array();
    for (const auto& r : l.Rounds) rounds.push_back(fixtures(r));
    auto player = l.getPlayerTeamObj();
    return {{"active", true},
            {"slot", l.index},
            {"leagueId", l.leagueId},
            {"name", l.league ? l.league->getName(false) : ""},
            {"playerId", l.playerId},
            {"teams", l.teams.size()},
            {"currentRound", l.currentRound},
            {"roundCount", l.Rounds.size()},
            {"finished", l.isFinished()},
            {"playerRank", l.getPlayerRank()},
            {"playerPoints", l.getPlayerPoint()},
            {"table", table(l.getSortedList())},
            {"rounds", std::move(rounds)}};
}

// totalRounds is the index of the final, not a count, so the difference tells how many rounds are
// still to come after this one. With 32 teams, three group rounds and totalRounds 6, round 2 is
// "group round 3", round 3 gives 6 - 3 = 3, "round of 16", and round 6 is the "final".
std::string cupRoundName(const Cup& c, int round) {
    if (round < c.nbOfRoundGroup) return "group round " + std::to_string(round + 1);
    switch (c.totalRounds - round) {
        case 0: return "final";
        case 1: return "semi-final";
        case 2: return "quarter-final";
        case 3: return "round of 16";
        case 4: return "round of 32";
        default: return "round " + std::to_string(round + 1);
    }
}

Json cupState(const Cup& c) {
    Json rounds = Json::array();
    // Covers only the rounds drawn so far; later knockout rounds are missing here until their
    // teams are known.
    for (size_t r = 0; r < c.rounds.size(); ++r)
        rounds.push_back({{"stage", cupRoundName(c, static_cast<int>(r))}, {"matches", fixtures(c.rounds[r])}});
    Json groups = Json::array();
    // sortedGroup works on a copy of the list, so asking for the state does not reorder the groups
    // of the cup itself.
    for (const auto& g : c.groups) groups.push_back(table(sortedGroup(g)));
    return {{"active", true},
            {"slot", c.index},
            {"cupId", c.cupId},
            {"name", c.cup ? c.cup->getName(false) : ""},
            {"playerId", c.playerId},
            {"cupSize", c.cupSize},
            {"hasGroups", c.hasGroups},
            {"nbOfRoundGroup", c.nbOfRoundGroup},
            {"totalRounds", c.totalRounds},
            {"currentRound", c.currentRound},
            {"stage", cupRoundName(c, c.currentRound)},
            {"cupFinished", c.cupFinished},
            {"playerMatchCount", c.playerMatchCount},
            {"playerQualified", c.isPlayerQualified()},
            {"playerWins", c.getPlayerWins()},
            {"winner", teamOrNull(c.getCupWinner())},
            {"groups", std::move(groups)},
            {"rounds", std::move(rounds)}};
}

void registerCompetitionStates() {
    // The instance is fetched on each query, so the answer follows whichever season is current at
    // that moment. The local shared pointer keeps it alive while the JSON is built.
    pf::StateRegistry::Register("league", [] {
        auto l = League::getInstance();
        return l ? leagueState(*l) : Json{{"active", false}};
    });
    pf::StateRegistry::Register("cup", [] {
        auto c = Cup::getInstance();
        return c ? cupState(*c) : Json{{"active", false}};
    });
}
