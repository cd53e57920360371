// A match of the tournament ladder: its teams come from the ladder, it is settled by golden
// goal, and it hands its result back to the ladder.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "match/hud/pause_manager.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/core/scene_manager.h"

using namespace pf;

namespace {

class LadderMatchTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Eight ladder teams with ids that tell them from their places in the list.
        auto& teams = GlobalGameSettings::Instance().availableTeams;
        teams.clear();
        for (int i = 0; i < 8; ++i) {
            auto t = std::make_shared<TeamObject>();
            t->teamId = 200 + i;
            teams.push_back(t);
        }
        registerScenes();
    }
    // The keys the ladder writes before one of its matches, with stray team keys of a friendly.
    void launchLadderMatch(int playerFlag, int opponentFlag) {
        PlayerPrefs::SetInt("league-id", 3);
        PlayerPrefs::SetInt("team-id", 17);
        PlayerPrefs::SetInt("league-id-2", 3);
        PlayerPrefs::SetInt("team-id-2", 18);
        PlayerPrefs::SetInt("IsTournament", 1);
        PlayerPrefs::SetInt("PlayerFlag", playerFlag);
        PlayerPrefs::SetInt("OpponentFlag", opponentFlag);
        PlayerPrefs::SetInt("draw-allowed", 0);
        PlayerPrefs::SetInt("GameMode", 0);
        PlayerPrefs::SetInt("GameTime", 0);
        SceneManager::LoadScene(kGameScene);
        frames(2);
    }
    GlobalGameManager& gm() { return *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>(); }
};

TEST_F(LadderMatchTest, TheLadderFlagsPickBothTeamsAndTheFlagIsReadOnce) {
    launchLadderMatch(2, 5);
    EXPECT_TRUE(match().settings.isTournament);
    EXPECT_FALSE(match().settings.drawAllowed);
    auto* a = match().scene.playerAI->GetComponent<PlayerAI>();
    auto* b = match().scene.opponentAI->GetComponent<OpponentAI>();
    EXPECT_EQ(a->getPlayerATeamId(), 202);
    EXPECT_EQ(b->getPlayerBTeamId(), 205);
    EXPECT_FALSE(PlayerPrefs::HasKey("IsTournament"));
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerFlag", -1), 2);  // the ladder's own key stays

    // The next match, a friendly, plays its own teams again.
    SceneManager::LoadScene(kGameScene);
    frames(2);
    EXPECT_FALSE(match().settings.isTournament);
    EXPECT_EQ(match().scene.playerAI->GetComponent<PlayerAI>()->getPlayerATeamId(), 17);
}

TEST_F(LadderMatchTest, TheEndHandsTheResultToTheLadderAndOffersTheWayBack) {
    struct Case {
        const char* name;
        int goalsA, goalsB;
        int result;
    };
    for (const Case& c : {Case{"won", 2, 1, 1}, Case{"lost", 0, 1, 0}}) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("TorunamentLevel", 1);
        launchLadderMatch(0, 3);
        state().playerGoals = c.goalsA;
        state().opponentGoals = c.goalsB;
        gm().onEndButton();
        seconds(1);
        ASSERT_TRUE(state().gameIsFinished);
        EXPECT_EQ(PlayerPrefs::GetInt("TorunamentMatchResult", -1), c.result);
        EXPECT_EQ(PlayerPrefs::GetInt("TorunamentLevel", -1), 2);
        EXPECT_TRUE(match().scene.continueTournamentBtn->activeSelf());
        EXPECT_FALSE(match().scene.restartButton->activeSelf());
    }
    // The way back is the ladder.
    SceneManager::Register(kTournamentScene, [] {});
    auto* pause = GameObject::Find("_PauseManager")->GetComponent<PauseManager>();
    ASSERT_TRUE(pause->onObjectTapped("ContinueTournamentBtn"));
    frames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kTournamentScene);
}

TEST_F(LadderMatchTest, ALevelScoreAtFullTimeGoesToGoldenGoal) {
    launchLadderMatch(0, 1);
    gm().onEndButton();
    seconds(1);
    EXPECT_FALSE(state().gameIsFinished);
    EXPECT_EQ(state().remainingTime, "G G");
    gm().StartRoutine(gm().managePostGoal(Side::B));
    seconds(5.5f);  // the goal sequence, then the end
    EXPECT_TRUE(state().gameIsFinished);
    EXPECT_EQ(PlayerPrefs::GetInt("TorunamentMatchResult", -1), 0);
}

}  // namespace
