// The summary after a match, the score board and the result uploader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/game_scene.h"
#include "catalogue/data_import_manager.h"
#include "match/hud/score_controller.h"
#include "match/player_ai.h"
#include "match/match_scene_names.h"
#include "match_fixture.h"
#include "platform/core/scene_manager.h"
#include "platform/render/world_renderers.h"
#include "tests/common/log_capture.h"

using namespace pf;

namespace {

// Stands in for the backend. It records what was sent and holds the callback back, so the test
// decides when and with what outcome a call finishes.
class FakeFunctions : public CloudFunctions {
public:
    std::vector<std::pair<std::string, nlohmann::json>> calls;
    // Holds the callback of the latest call only; a further call replaces it.
    Done pending;
    void call(const std::string& name, const nlohmann::json& data, Done done) override {
        calls.emplace_back(name, data);
        pending = std::move(done);
    }
};

class HudTest : public MatchTest {
protected:
    // Loads the match scene and returns its controller. GameMode is written before the load
    // because the scene takes its settings from the preferences, so a test must also write its
    // other keys before calling this.
    GlobalGameManager& start(int gameMode) {
        PlayerPrefs::SetInt("GameMode", gameMode);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        return *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>();
    }
    // Anything not found comes back as a "<no ...>" text, so a comparison with an expected value
    // fails with a readable message instead of a null access. A child that has the right name but
    // no WorldText is passed over and the search goes on.
    static std::string text(const std::string& path) {
        // "Parent/Child": the first child of that name under the named parent.
        const auto slash = path.find('/');
        GameObject* parent = GameObject::Find(path.substr(0, slash));
        if (!parent) return "<no " + path + ">";
        std::string rest = path.substr(slash + 1);
        for (Transform* c : parent->transform().children())
            if (c->gameObject().name() == rest)
                if (auto* t = c->gameObject().GetComponent<WorldText>()) return t->text;
        return "<no " + path + ">";
    }
    // The numbers of a summary row, left then right.
    static std::pair<std::string, std::string> row(int index) {
        // Gathers the values in child order, which runs left then right for one row after another.
        // Callers assert that the panel exists before they ask for a row.
        GameObject* panel = GameObject::Find("SummaryPanel");
        std::vector<std::string> values;
        for (Transform* c : panel->transform().children())
            if (c->gameObject().name() == "P1Value" || c->gameObject().name() == "P2Value")
                values.push_back(c->gameObject().GetComponent<WorldText>()->text);
        // Row 2 reads values 4 and 5. A row that is not there makes at() throw instead of reading
        // past the end.
        return {values.at(2 * index), values.at(2 * index + 1)};
    }
};

TEST_F(HudTest, SummaryShowsBothSidesNumbersOnceTheMatchIsOver) {
    GlobalGameManager& gm = start(0);
    EXPECT_EQ(GameObject::Find("SummaryPanel"), nullptr) << "hidden during play";
    // All eight numbers differ, so a swapped row or swapped side cannot pass unnoticed.
    state().playerGoals = 3;
    state().opponentGoals = 1;
    state().playerShoots = 7;
    state().opponentShoots = 4;
    state().playerShootToGate = 5;
    state().opponentShootToGate = 2;
    state().playerPasses = 9;
    state().opponentPasses = 6;
    gm.onEndButton();
    seconds(1.5f);
    ASSERT_NE(GameObject::Find("SummaryPanel"), nullptr);
    // Rows: goals, shots, shots on goal, passes.
    EXPECT_EQ(row(0), std::make_pair(std::string("3"), std::string("1")));
    EXPECT_EQ(row(1), std::make_pair(std::string("7"), std::string("4")));
    EXPECT_EQ(row(2), std::make_pair(std::string("5"), std::string("2")));
    EXPECT_EQ(row(3), std::make_pair(std::string("9"), std::string("6")));
}

TEST_F(HudTest, OnlineGuestBoardAndSummaryPutTheHostOnTheLeft) {
    FakeRoom room;
    room.master = false;
    room.roomProps = {{"serverPassCount", 4}, {"clientShootCount", 8}};
    room.otherProps = {{"Flag", 7}};  // the host's team
    PlayerPrefs::SetInt("league-id", 1);
    PlayerPrefs::SetInt("team-id", 12);
    services.room = &room;
    PlayerPrefs::SetString("username", "Guesty");
    PlayerPrefs::SetString("Player2Name", "Hosty");
    GlobalGameManager& gm = start(3);
    state().playerGoals = 1;  // the guest's own goals
    state().opponentGoals = 2;
    frames(1);
    EXPECT_EQ(text("ScoreBoard/ScoreA"), "2");
    EXPECT_EQ(text("ScoreBoard/ScoreB"), "1");
    EXPECT_EQ(text("Player1Tag/Player1TagName"), "Hosty");
    EXPECT_EQ(text("Player2Tag/Player2TagName"), "Guesty");

    state().isGameReady = true;
    gm.onEndButton();
    seconds(1.5f);
    ASSERT_NE(GameObject::Find("SummaryPanel"), nullptr);
    EXPECT_EQ(row(0), std::make_pair(std::string("2"), std::string("1")));
    EXPECT_EQ(row(1).second, "8");
    EXPECT_EQ(row(3).first, "4");
    // Each logo stands beside its own team's numbers: the host's team first.
    auto* playerAI = GameObject::FindWithTag("playerAI")->GetComponent<PlayerAI>();
    auto& catalogue = DataImportManager::Instance();
    auto logo = [](const char* name) { return GameObject::Find(name)->GetComponent<SpriteRenderer>()->texture; };
    EXPECT_EQ(logo("P1Logo"), catalogue.getTeamById(7)->getTeamIcon(false, nullptr));
    EXPECT_EQ(logo("P2Logo"), catalogue.getTeamById(playerAI->getPlayerATeamId())->getTeamIcon(true, nullptr));
}

TEST_F(HudTest, OfflineBoardHidesThePlayerTags) {
    start(0);
    state().playerGoals = 2;
    frames(1);
    EXPECT_EQ(text("ScoreBoard/ScoreA"), "2");
    EXPECT_EQ(GameObject::Find("Player1Tag"), nullptr);
    EXPECT_EQ(GameObject::Find("Player2Tag"), nullptr);
    EXPECT_NE(text("ScoreBoard/TeamAName"), "");
}

TEST_F(HudTest, ResultUploaderIsOneInstanceAndOnlyWarnsWithoutBackend) {
    LogCapture log;
    start(0);
    ScoreController* uploader = ScoreController::instance();
    ASSERT_NE(uploader, nullptr);
    SceneManager::LoadScene(kGameScene);  // the next match scene brings its own copy, which removes itself
    frames(3);
    // The same pointer after a second load shows that the first uploader outlives its scene and
    // that the newcomer did not take its place.
    EXPECT_EQ(ScoreController::instance(), uploader);

    MatchResultReport won;
    won.goalsA = 2;
    won.goalsB = 1;
    // Sent before Init has supplied a backend, so the report ends in a warning.
    ScoreController::instance()->onMatchOver(won);
    EXPECT_TRUE(log.has("Backend functions not initialized"));

    // The test shares ownership with the uploader so that it can still read the recorded calls and
    // run the callback.
    auto functions = std::make_shared<FakeFunctions>();
    uploader->Init(functions);
    MatchResultReport drawnOnline;
    drawnOnline.online = true;
    drawnOnline.goalsA = drawnOnline.goalsB = 1;
    drawnOnline.userId = "u-7";
    ScoreController::instance()->onMatchOver(drawnOnline);
    // A count of one also shows that the earlier report was not stored and sent after Init.
    ASSERT_EQ(functions->calls.size(), 1u);
    EXPECT_EQ(functions->calls[0].first, "saveMatch");
    // A level score sets draw and leaves both win and lost false. The user id sits beside the
    // match data, not inside it.
    EXPECT_EQ(functions->calls[0].second,
              (nlohmann::json{{"userId", "u-7"},
                              {"match",
                               {{"multiplayer", true}, {"league", false}, {"singlePlayer", false}, {"win", false},
                                {"draw", true}, {"lost", false}, {"playerGoals", 1}, {"opponentGoals", 1}}}}));
    // The callback takes an optional error first and the reply second. Running the held callback
    // twice covers both outcomes: no error logs the reply's message, an error logs its text.
    functions->pending(std::nullopt, nlohmann::json{{"message", "ok"}});
    EXPECT_TRUE(log.has("Match saved successfully: ok"));
    functions->pending(std::string("denied"), nullptr);
    EXPECT_TRUE(log.has("Failed to save match: denied"));
}

TEST_F(HudTest, TheResultGoesUnderTheAccountSignedInDuringTheMatch) {
    // A first start: the account answers while the match is already under way.
    PlayerPrefs::DeleteKey("userId");
    GlobalGameManager& gm = start(0);
    PlayerPrefs::SetString("userId", "signed-in-at-minute-3");
    auto functions = std::make_shared<FakeFunctions>();
    ScoreController::instance()->Init(functions);
    gm.onEndButton();
    seconds(1.5f);
    ASSERT_EQ(functions->calls.size(), 1u);
    EXPECT_EQ(functions->calls[0].second["userId"], "signed-in-at-minute-3");
}

}  // namespace
