/*
 * Covers two ways to follow competitions without their screens: the JSON states in the registry
 * and the command that simulates a whole competition. States describe the league and cup currently
 * in memory and are copied when taken, so a test takes them again after a change. The command
 * writes its result to a save slot and returns 0, or refuses its arguments with code 2 and a
 * message on stderr. Its results are checked through both its output and the saved files.
 */
#include "competitions_fixture.h"

#include <nlohmann/json.hpp>

#include "competitions/competition_states.h"
#include "competitions/simulate_command.h"
#include "platform/automation/state_registry.h"

TEST_F(CompetitionTest, StatesShowTheCurrentSeasonAndCup) {
    auto& c = builtInCatalogue();
    registerCompetitionStates();
    // Before anything is created the states still exist and report active as false, so a reader
    // needs no special case for a missing state.
    EXPECT_EQ(pf::StateRegistry::Take("league")->at("active"), false);
    EXPECT_EQ(pf::StateRegistry::Take("cup")->at("active"), false);

    auto l = League::Create(c.getLeagueById(6), c.getTeamById(c.getTeamsForLeague(6)[0]->teamId), 6,
                            c.getTeamsForLeague(6)[0]->teamId, 0);
    l->onPlayerMatchOver(4, 0);
    auto league = *pf::StateRegistry::Take("league");
    EXPECT_EQ(league["currentRound"], 1);
    EXPECT_EQ(league["table"].size(), l->teams.size());
    EXPECT_EQ(league["table"][0]["rank"], 1);
    EXPECT_EQ(league["rounds"].size(), l->Rounds.size());
    // The player's result completes the whole round, so its first fixture is finished whoever
    // plays in it. Unplayed fixtures carry null scores rather than 0.
    EXPECT_EQ(league["rounds"][0][0]["finished"], true);
    EXPECT_TRUE(league["rounds"][1][0]["scoreA"].is_null());
    EXPECT_EQ(league["playerPoints"], 3);

    auto cup = Cup::Create(c.getCupById(2), c.teams.front()->teamId, 1, true);
    ASSERT_NE(cup, nullptr);
    auto state = *pf::StateRegistry::Take("cup");
    EXPECT_EQ(state["stage"], "group round 1");
    // 16 teams with single legs: three group rounds, then the last eight.
    EXPECT_EQ(cupRoundName(*cup, 3), "quarter-final");
    // Round indexes run on through both stages: 0 to 2 are group rounds, 3 the quarter-finals, 4
    // the semi-finals and 5 the final.
    EXPECT_EQ(cupRoundName(*cup, 5), "final");
    EXPECT_EQ(state["groups"].size(), 4u);
    EXPECT_EQ(state["rounds"][0]["stage"], "group round 1");
    EXPECT_TRUE(state["winner"].is_null());
}

TEST_F(CompetitionTest, SimulateCommandRefusesBadArguments) {
    builtInCatalogue();
    using Args = std::vector<std::string>;
    // Each entry fails for its own reason, among them an unknown kind, a missing team, a word in
    // place of a number, an option without its value and ids that are not in the catalogue. Slot 6
    // is one past the last, since slots run from 0 to 5.
    const Args bad[] = {{},
                        {"ladder", "1", "1"},
                        {"league", "6"},
                        {"league", "six", "101"},
                        {"league", "6", "101", "--slot"},
                        {"league", "6", "101", "--slot", "6"},
                        {"league", "6", "101", "--fast"},
                        {"league", "4242", "101"},
                        {"league", "6", "4242"},
                        {"cup", "4242", "101"}};
    for (const auto& args : bad) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(runCompetitionSimulation(args), 2) << ::testing::PrintToString(args);
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    }
    // Arguments are refused before anything is saved, so slot 0, which is used when no slot is
    // given, stays empty.
    EXPECT_FALSE(std::filesystem::exists(dataFile("league-0.json")));
    EXPECT_FALSE(std::filesystem::exists(dataFile("cup-0.json")));
}

TEST_F(CompetitionTest, SimulateCommandPlaysAWholeSeasonAndCupAndLeavesTheFinalFiles) {
    auto& c = builtInCatalogue();
    const int team = c.getTeamsForLeague(6)[0]->teamId;
    auto run = [&](const std::vector<std::string>& args, std::string& out) {
        // Seeded inside the helper, so that each call starts from the same random state and two
        // equal calls can be compared.
        pf::Random::Seed(5);
        testing::internal::CaptureStdout();
        int rc = runCompetitionSimulation(args);
        out = testing::internal::GetCapturedStdout();
        return rc;
    };
    std::string out, again;
    ASSERT_EQ(run({"league", "6", std::to_string(team), "--slot", "2"}, out), 0);
    EXPECT_NE(out.find("Final table"), std::string::npos);
    EXPECT_NE(out.find("Champion: "), std::string::npos);
    auto season = League::getSavedLeague(2);
    ASSERT_NE(season, nullptr);
    EXPECT_TRUE(season->isFinished());
    // Everyone meets everyone once, so each team has played one match fewer than there are teams.
    for (const auto& t : season->teams) EXPECT_EQ(t->played, int(season->teams.size()) - 1);
    // Read now, because the second run writes to the same slot.
    const std::string file = readText(dataFile("league-2.json"));
    ASSERT_EQ(run({"league", "6", std::to_string(team), "--slot", "2"}, again), 0);
    EXPECT_EQ(again, out);  // the same seed plays the same season
    EXPECT_EQ(readText(dataFile("league-2.json")), file);

    ASSERT_EQ(run({"cup", "1", std::to_string(team)}, out), 0);
    EXPECT_NE(out.find("Winner: "), std::string::npos);
    EXPECT_NE(out.find("Final"), std::string::npos);
    auto cup = Cup::getSavedCup(0);
    ASSERT_NE(cup, nullptr);
    EXPECT_TRUE(cup->cupFinished);
    ASSERT_NE(cup->getCupWinner(), nullptr);
}
