// The daily board against a real service: what it asks for and when, and its two buttons.
#include <gtest/gtest.h>

#include "cloud/account_text.h"
#include "cloud/leaderboard_daily_controller.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_factory.h"
#include "tests/cloud/cloud_panel_fixture.h"

namespace {

using namespace pitchflick::gamecloud;
using namespace pf;

class LeaderboardPanelTest : public CloudPanelTest {
protected:
    // A board with the parts the controller drives, on a clock the test moves.
    LeaderboardDailyController& build() {
        Canvas& canvas = ui::CreateCanvas("Board");
        auto& board = canvas.gameObject().AddComponent<LeaderboardDailyController>();
        GameObject& content = ui::CreateObject("content", canvas.transform(), {0, 0, 600, 400});
        board.contentPanel = &content.transform();
        board.LoadingPanel = &ui::CreateObject("LoadingPanel", content.transform(), {0, 0, 600, 40});
        board.ErrorPanel = &ui::CreateObject("ErrorPanel", content.transform(), {0, 0, 600, 40});
        board.WaitingPanel = &ui::CreateObject("WaitingPanel", content.transform(), {0, 0, 600, 40});
        board.retryButton = &ui::CreateButton(board.WaitingPanel->transform(), "retry", "Retry", {0, 0, 40, 40});
        board.prevDayButton = &ui::CreateButton(canvas.transform(), "prev", "<", {0, 0, 40, 40});
        board.nextDayButton = &ui::CreateButton(canvas.transform(), "next", ">", {0, 0, 40, 40});
        board.dateText = &ui::CreateText(canvas.transform(), "date", "", {0, 0, 200, 40});
        board.rowTemplate = [](Transform* parent) -> GameObject& {
            GameObject& row = ui::CreateObject("row", *parent, {0, 0, 600, 40});
            row.AddComponent<LeaderBoardRankController>();
            return row;
        };
        board.separatorTemplate = [](Transform* parent) -> GameObject& {
            return ui::CreateObject("separator", *parent, {0, 0, 600, 20});
        };
        board.clock = [this] { return now_; };
        frames(1);
        return board;
    }
    void loaded(LeaderboardDailyController& board) {
        settle();
        ASSERT_FALSE(board.LoadingPanel->activeSelf());
    }
    WallClock::time_point now_ = WallClock::now();
};

TEST_F(LeaderboardPanelTest, TodayIsAskedAgainOnlyAfterAMinuteAndEarlierDaysOnce) {
    signIn();
    auto& board = build();
    // The player is signed in, but the board asks for nothing until its own Init.
    EXPECT_TRUE(board.LoadingPanel->activeSelf()) << "loading until the account is ready";
    EXPECT_EQ(board.fetches(), 0);
    board.Init();
    loaded(board);
    EXPECT_EQ(board.fetches(), 1);
    // The player's own row below a separator: nobody has played today.
    ASSERT_EQ(board.state()["rows"].size(), 2u);
    EXPECT_TRUE(board.state()["rows"][1]["isCurrentUser"].get<bool>());

    now_ += std::chrono::seconds(30);
    board.LoadRanking();
    loaded(board);
    EXPECT_EQ(board.fetches(), 1) << "today's answer is kept for a minute";
    // Brings the total to 61 seconds since the first answer. The reload at 30 seconds was served
    // from the cache and must not have restarted the minute.
    now_ += std::chrono::seconds(31);
    board.LoadRanking();
    loaded(board);
    EXPECT_EQ(board.fetches(), 2) << "61 seconds on, today is asked again";

    // Yesterday has not been shown before, so this first visit costs a call.
    board.onPrevDayClicked();
    loaded(board);
    EXPECT_EQ(board.fetches(), 3);
    now_ += std::chrono::minutes(10);
    board.onNextDayClicked();
    loaded(board);
    EXPECT_EQ(board.fetches(), 4) << "today is asked again after ten minutes";
    // Yesterday's answer is ten minutes old by now, an age at which today was asked again, yet the
    // count stays at 4.
    board.onPrevDayClicked();
    loaded(board);
    EXPECT_EQ(board.fetches(), 4) << "yesterday comes from the cache";
    EXPECT_EQ(board.state()["shownDate"], utcDayKey(now_, -1));
}

TEST_F(LeaderboardPanelTest, DayButtonsStopAtTodayAndTheDayBeforeYesterday) {
    signIn();
    auto& board = build();
    // Each step names the click and what must hold after it: the day as an offset from today, and
    // which buttons can still be pressed.
    struct Step { void (LeaderboardDailyController::*click)(); int day; bool prev, next; };
    // The first and fourth steps click past an end of the range, where the day has to stay at 0
    // and at -2.
    const std::vector<Step> steps = {{&LeaderboardDailyController::onNextDayClicked, 0, true, false},
                                     {&LeaderboardDailyController::onPrevDayClicked, -1, true, true},
                                     {&LeaderboardDailyController::onPrevDayClicked, -2, false, true},
                                     {&LeaderboardDailyController::onPrevDayClicked, -2, false, true},
                                     {&LeaderboardDailyController::onNextDayClicked, -1, true, true}};
    // Checked before any click, since the board opens on today and has no later day to offer.
    EXPECT_FALSE(board.nextDayButton->interactable);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        (board.*steps[i].click)();
        EXPECT_EQ(board.currentRanking, steps[i].day);
        EXPECT_EQ(board.prevDayButton->interactable, steps[i].prev);
        EXPECT_EQ(board.nextDayButton->interactable, steps[i].next);
        // Today is shown as a word from the account texts, the other days as their UTC date.
        EXPECT_EQ(board.dateText->text, steps[i].day == 0 ? accountText("TODAY") : utcDayKey(now_, steps[i].day));
    }
}

TEST_F(LeaderboardPanelTest, AnAnswerForADayAlreadyLeftIsKeptButNotShown) {
    signIn();
    auto& board = build();
    board.Init();
    loaded(board);
    // Yesterday is asked for, and the player is back on today before the answer comes.
    board.onPrevDayClicked();
    // No frame runs between the two clicks, so yesterday's answer can only be delivered once today
    // is selected again.
    board.onNextDayClicked();
    settle();
    EXPECT_EQ(board.state()["shownDate"], utcDayKey(now_, 0));
    // The late answer is filed under its own day, so going back to yesterday can use it.
    EXPECT_EQ(board.rankingByDate.count(utcDayKey(now_, -1)), 1u);
}

TEST_F(LeaderboardPanelTest, AFailedCallShowsTheErrorAndKeepsTheRows) {
    signIn();
    auto& board = build();
    board.Init();
    loaded(board);
    // Taken before the service stops, as the state that the failed call must leave alone.
    const auto rows = board.state()["rows"];
    cloud_->stop();
    // Yesterday is not cached yet, so this click has to call the stopped service. Reloading today
    // within its minute would be answered from the cache and never fail.
    board.onPrevDayClicked();
    // The failure arrives some frames later, so the test waits for the error panel itself.
    ASSERT_TRUE(runUntil([&] { return board.ErrorPanel->activeSelf(); }));
    EXPECT_FALSE(board.LoadingPanel->activeSelf());
    EXPECT_EQ(board.state()["rows"], rows);
}

TEST_F(LeaderboardPanelTest, TenSecondsWithoutTheServiceBringARetryThatConnectsOnceItIsBack) {
    // The first attempt finds nobody; the service is there again by the time the player retries.
    CloudClientOptions dead;
    dead.baseUrl = "http://127.0.0.1:1";
    CloudClient unreachable(dead);
    auto& users = UserManager::Instance();
    users.attach(&unreachable);
    users.Init();
    ASSERT_TRUE(runUntil([&] { return !users.loading(); }));
    ASSERT_FALSE(UserManager::isConnected);

    auto& board = build();
    users.addConnectedListener([&board] { board.Init(); });  // as the game wires the board
    frames(9 * 60);
    EXPECT_TRUE(board.LoadingPanel->activeSelf());
    EXPECT_FALSE(board.state()["waitingForConnection"].get<bool>()) << "not before ten seconds";
    frames(2 * 60);
    EXPECT_TRUE(board.state()["waitingForConnection"].get<bool>());
    EXPECT_TRUE(board.state()["loading"].get<bool>()) << "the line comes beside \"Loading\", not instead";
    ASSERT_TRUE(board.state()["retryShown"].get<bool>());

    users.attach(client_.get());
    board.retryButton->click();
    EXPECT_FALSE(board.state()["retryShown"].get<bool>()) << "hidden while the attempt runs";
    ASSERT_TRUE(runUntil([&] { return !board.LoadingPanel->activeSelf(); }));
    EXPECT_TRUE(UserManager::isConnected);
    EXPECT_FALSE(board.state()["waitingForConnection"].get<bool>());
    EXPECT_EQ(board.state()["retries"], 1);
    EXPECT_EQ(board.state()["rows"].size(), 2u) << "the player's own row below a separator";
}

}  // namespace
