// The online match rules on one device, with the room stood in for: the turn messages, the
// corrections' lead, who decides a goal, the end-of-shot positions, leaving and losing the room,
// and the stand-in's team.
#include <gtest/gtest.h>

#include "match/ball_manager.h"
#include "match/game_scene.h"
#include "match/match_scene_names.h"
#include "match/online_messages.h"
#include "match_fixture.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace pf;

namespace {

class OnlineMatchTest : public MatchTest {
protected:
    // An online match with this device as host or guest, past its first frames.
    GlobalGameManager& start(bool host) {
        room.master = host;
        services.room = &room;
        PlayerPrefs::SetInt("GameMode", 3);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        return *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>();
    }
    // The turn events this device sent, as their payloads.
    std::vector<bool> turnMessages() const {
        std::vector<bool> out;
        for (const auto& [code, payload] : room.events)
            if (code == online_codes::kTurnChange) out.push_back(payload.at(0).get<bool>());
        return out;
    }
    static BallManager& ball() { return *GameObject::FindWithTag("ball")->GetComponent<BallManager>(); }
    static Collider& goal(const char* tag) { return *GameObject::FindWithTag(tag)->GetComponent<Collider>(); }
    static nlohmann::json vec(Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

    FakeRoom room;
};

TEST_F(OnlineMatchTest, TurnMessagesLeaveExactlyOneDeviceOnTurn) {
    struct Case {
        const char* name;
        bool host, own, sender, busyWithAShot;
        bool ownAfter;
        std::vector<bool> sent;  // the turn messages this device sends in reply
    };
    const Case cases[] = {
        {"both claim it: the guest gives way", false, true, true, false, false, {false}},
        {"both claim it: the host keeps it", true, true, true, false, true, {}},
        {"neither claims it: the host takes it", true, false, false, false, true, {true}},
        {"neither claims it: the guest waits for the host", false, false, false, false, false, {}},
        {"the other has it", false, false, true, false, false, {}},
        {"this device has it", true, true, false, false, true, {}},
        {"a shot playing out opens the next turn itself", true, false, false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        room = FakeRoom{};
        GlobalGameManager& gm = start(c.host);
        MatchState& s = state();
        s.round = c.own ? 1 : 2;
        gm.roundTurnManager();
        ASSERT_EQ(s.myShootTurn, c.own);
        s.shootHappened = c.busyWithAShot;
        room.events.clear();
        gm.onTurnChangeMessage(c.sender);
        EXPECT_EQ(s.myShootTurn, c.ownAfter);
        EXPECT_EQ(turnMessages(), c.sent);
        TearDown();
    }
}

TEST_F(OnlineMatchTest, OneBallCorrectionInElevenIsAppliedAheadByBothRoundTrips) {
    start(false);  // the guest, not on turn
    struct Case {
        int own, sender;
        float lead;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{60, 140, 0.05f}, Case{200, 0, 0.05f}, Case{100, 100, 0.05f}}) {
        SCOPED_TRACE(std::to_string(c.own) + " / " + std::to_string(c.sender));
        EXPECT_FLOAT_EQ(correctionLead(c.own, c.sender), c.lead);
        BallManager& b = ball();
        b.fixedCounter = 0;
        const Vector3 v{10, -4, 0}, p{1, 2, -0.5f};
        const auto payload = nlohmann::json::array({vec(v), vec(p), c.sender});
        EXPECT_FALSE(b.onBallStateMessage(payload, c.own));  // counter 0: skipped
        EXPECT_TRUE(b.onBallStateMessage(payload, c.own));   // counter 1: applied
        const Vector3 at = b.gameObject().GetComponent<Rigidbody>()->position();
        EXPECT_NEAR(at.x, p.x + v.x * c.lead, 1e-4f);
        EXPECT_NEAR(at.y, p.y + v.y * c.lead, 1e-4f);
        // The next nine are the receiver's own physics; the eleventh is applied again.
        int applied = 0;
        for (int i = 0; i < 11; ++i) applied += b.onBallStateMessage(payload, c.own);
        EXPECT_EQ(applied, 1);
    }
    // The device on turn sends corrections; it never takes them.
    state().myShootTurn = true;
    ball().fixedCounter = 1;
    EXPECT_FALSE(ball().onBallStateMessage(nlohmann::json::array({vec({1, 0, 0}), vec({0, 0, -0.5f}), 0}), 0));
}

TEST_F(OnlineMatchTest, OnlyTheDeviceOnTurnDecidesAGoalAndTheOtherCountsItFromTheMessage) {
    struct Case {
        const char* name;
        bool host, onTurn;
        const char* trigger;
        int playerGoals, opponentGoals;
        const char* sent;  // the scorer named in the goal message, or none
    };
    const Case cases[] = {
        {"host on turn scores at positive x", true, true, "opponentGoalTrigger", 1, 0, "Player"},
        {"host on turn concedes at negative x", true, true, "playerGoalTrigger", 0, 1, "Player_2"},
        // The guest's goal in the host's goal (negative x) is its own side's.
        {"guest on turn scores at negative x", false, true, "playerGoalTrigger", 1, 0, "Player"},
        {"guest off turn waits for the kicker's word", false, false, "playerGoalTrigger", 0, 0, nullptr},
        {"host off turn waits for the kicker's word", true, false, "opponentGoalTrigger", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        room = FakeRoom{};
        start(c.host);
        state().myShootTurn = c.onTurn;
        room.events.clear();
        ball().OnTriggerEnter(goal(c.trigger));
        EXPECT_EQ(state().playerGoals, c.playerGoals);
        EXPECT_EQ(state().opponentGoals, c.opponentGoals);
        std::vector<std::string> sent;
        for (const auto& [code, payload] : room.events)
            if (code == online_codes::kGoal) sent.push_back(payload.at(0).get<std::string>());
        EXPECT_EQ(sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
        TearDown();
    }
    // The host reads the guest's "Player" as its side B's goal.
    SetUp();
    room = FakeRoom{};
    GlobalGameManager& gm = start(true);
    gm.onGoalMessage("Player");
    EXPECT_EQ(state().opponentGoals, 1);
    EXPECT_EQ(state().playerGoals, 0);
}

TEST_F(OnlineMatchTest, TheOtherDevicesShotEndsWithItsPositionsBeforeTheNextTurn) {
    GlobalGameManager& gm = start(false);
    while (Time::time() < 1.2f) frames(1);  // units in formation
    MatchContext& m = match();
    GameObject* ball = GameObject::FindWithTag("ball");
    GameObject* theirUnit = GameObject::Find("Player2Unit-2");
    ASSERT_TRUE(ball && theirUnit);
    const Vector3 ballBefore = ball->transform().position();

    gm.onPostShootMessage();
    seconds(5.5f);  // past the step time: waiting for the kicker's positions
    EXPECT_TRUE(state().shootHappened);
    EXPECT_FALSE(state().myShootTurn);
    // The kicker names its own units "PlayerUnit-n"; here they are "Player2Unit-n".
    m.online.pendingSnapshot = std::make_shared<const nlohmann::json>(nlohmann::json::array(
        {vec({3, 1, -0.5f}), vec({0, 0, 0}), {{"PlayerUnit-2", vec({-4, 4, -0.5f}), vec({0, 0, 0})}}}));
    frames(2);
    EXPECT_EQ(m.online.snapshotsApplied, 1);
    EXPECT_NEAR(m.online.lastSnapshotBallError, Vector3::Distance(ballBefore, {3, 1, -0.5f}), 0.05f);
    EXPECT_NEAR(ball->transform().position().x, 3, 0.05f);
    EXPECT_NEAR(theirUnit->transform().position().y, 4, 0.05f);
    EXPECT_FALSE(state().myShootTurn);  // the turn opens half a second after the positions
    seconds(0.6f);
    EXPECT_TRUE(state().myShootTurn);

    // No positions at all: after two seconds the turn opens from this device's own pitch.
    gm.onPostShootMessage();
    state().myShootTurn = false;
    seconds(4.5f + TurnCycle::kSnapshotWait + 0.7f);
    EXPECT_EQ(m.online.snapshotsMissed, 1);
    EXPECT_TRUE(state().myShootTurn);
}

TEST_F(OnlineMatchTest, AMalformedSnapshotMovesNothing) {
    start(false);
    MatchContext& m = match();
    GameObject* ball = GameObject::FindWithTag("ball");
    const Vector3 before = ball->transform().position();
    // The second unit lacks its velocity: nothing is placed, not even the ball.
    const auto bad = nlohmann::json::array({vec({3, 1, -0.5f}), vec({0, 0, 0}),
                                            {{"PlayerUnit-1", vec({1, 1, -0.5f}), vec({0, 0, 0})},
                                             {"PlayerUnit-2", vec({2, 2, -0.5f})}}});
    EXPECT_ANY_THROW(TurnCycle::applyShotSnapshot(m, bad));
    EXPECT_EQ(ball->transform().position().x, before.x);
}

TEST_F(OnlineMatchTest, TheOtherPlayerLeavingWinsTheMatchAndALostConnectionRecordsALoss) {
    int coins = 0, saved = 0;
    services.addCoins = [&](int n) { coins += n; };
    services.saveMatchToProfile = [&](const MatchResultReport& r) {
        ++saved;
        EXPECT_EQ(r.goalsA, 0);
        EXPECT_EQ(r.goalsB, 3);  // the real score is recorded
    };
    GlobalGameManager& gm = start(true);
    state().opponentGoals = 3;
    gm.onOtherPlayerLeft();
    frames(3);
    EXPECT_TRUE(state().gameIsFinished);
    EXPECT_EQ(coins, 15);
    EXPECT_EQ(saved, 1);
    // The other device's goodbye after the whistle changes nothing.
    gm.onConnectionLost();
    EXPECT_FALSE(state().disconnectedRelay);

    // This device's own link gone for good before the whistle: the other wins by forfeit, so
    // this one records the loss, whatever the score, and earns nothing.
    SetUp();
    room = FakeRoom{};
    coins = saved = 0;
    services.saveMatchToProfile = [&](const MatchResultReport& r) {
        ++saved;
        EXPECT_TRUE(r.forfeitLoss);
        EXPECT_TRUE(r.lost());
        EXPECT_FALSE(r.win());
        EXPECT_EQ(r.goalsA, 2);
    };
    GlobalGameManager& gm2 = start(true);
    state().playerGoals = 2;
    gm2.onConnectionLost();
    frames(3);
    EXPECT_TRUE(state().gameIsFinished);
    EXPECT_TRUE(state().disconnectedRelay);
    EXPECT_TRUE(match().scene.disconnectedPlane->activeSelf());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(coins, 0);
}

// The room with the service's clock under the test's hand.
struct ClockedRoom : FakeRoom {
    double now = 100;
    double networkTime() const override { return now; }
};

TEST_F(OnlineMatchTest, TheOtherPlayerGoingIsAForfeitOnlyBeforeTheSharedWhistle) {
    struct Case {
        const char* name;
        bool host;
        double goneAfterWhistle;  // seconds on the service's clock; negative: before it
        int playerGoals, opponentGoals;
        int coins;
        bool win, draw;
    };
    const Case cases[] = {
        {"gone mid-match while 0-2 down: a forfeit win", true, -60, 0, 2, 15, true, false},
        {"guest: gone a moment before the whistle", false, -0.05, 0, 1, 15, true, false},
        // Its own whistle came first and it left; this device was a frame short of its own.
        {"gone just after the whistle, 0-1 down: the loss stands", false, 0.05, 0, 1, 0, false, false},
        {"gone just after the whistle, 1-0 up: a win by the score", true, 0.05, 1, 0, 15, true, false},
        {"gone just after the whistle, level: a draw", true, 0.05, 1, 1, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ClockedRoom clocked;
        room = FakeRoom{};
        clocked.master = c.host;
        // The host's clock as the guest finds it in the room.
        clocked.roomProps = {{"storeTime", 100.0}, {"gameTimer", 20.0f}};
        services.room = &clocked;
        int coins = 0;
        std::vector<MatchResultReport> saved;
        services.addCoins = [&](int n) { coins += n; };
        services.saveMatchToProfile = [&](const MatchResultReport& r) { saved.push_back(r); };
        PlayerPrefs::SetInt("GameMode", 3);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        auto& gm = *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>();
        if (!c.host) gm.onOnlineClockStart(20, 100, clocked.now);
        ASSERT_TRUE(match().online.whistleAt);
        state().playerGoals = c.playerGoals;
        state().opponentGoals = c.opponentGoals;
        clocked.now = *match().online.whistleAt + c.goneAfterWhistle;
        gm.onOtherPlayerLeft();
        seconds(1);
        EXPECT_TRUE(state().resultRecorded);
        EXPECT_EQ(coins, c.coins);
        ASSERT_EQ(saved.size(), 1u);
        // The statistics get the same result as the coins, with the score as it stood.
        EXPECT_EQ(saved[0].win(), c.win);
        EXPECT_EQ(saved[0].draw(), c.draw);
        EXPECT_EQ(saved[0].goalsA, c.playerGoals);
        EXPECT_EQ(saved[0].goalsB, c.opponentGoals);
        TearDown();
    }
}

TEST_F(OnlineMatchTest, BothClocksFollowTheSharedWhistle) {
    ClockedRoom clocked;
    clocked.master = false;
    services.room = &clocked;
    PlayerPrefs::SetInt("GameMode", 3);
    registerScenes();
    SceneManager::LoadScene(kGameScene);
    frames(3);
    auto& gm = *GameObject::FindWithTag("GameController")->GetComponent<GlobalGameManager>();
    gm.onOnlineClockStart(20, 100, clocked.now);
    // A stalled device's clock is behind; the next frame puts it on the shared clock.
    state().gameTimer = 19.9f;
    clocked.now = 110;
    frames(1);
    EXPECT_NEAR(state().gameTimer, 10, 1e-3);
    clocked.now = 120.01;
    frames(2);
    EXPECT_TRUE(state().gameIsFinished);
    EXPECT_FALSE(state().opponentForfeited);
    // The other device's goal of its last shot, on the wire at the whistle, still counts.
    EXPECT_FALSE(state().resultRecorded);
    gm.onGoalMessage("Player");
    seconds(1);
    EXPECT_TRUE(state().resultRecorded);
    EXPECT_EQ(state().opponentGoals, 1);
    gm.onGoalMessage("Player");  // once recorded the result is final
    EXPECT_EQ(state().opponentGoals, 1);
}

TEST_F(OnlineMatchTest, TheHostStoresTheClockWithTheServiceTimeAndTheGuestStartsFromIt) {
    struct TimedRoom : FakeRoom {
        double networkTime() const override { return 100.0; }
    } timed;
    room = FakeRoom{};
    services.room = &timed;
    timed.master = true;
    PlayerPrefs::SetInt("GameMode", 3);
    registerScenes();
    SceneManager::LoadScene(kGameScene);
    frames(2);
    ASSERT_TRUE(timed.roomProps.count("storeTime") && timed.roomProps.count("gameTimer"));
    EXPECT_EQ(timed.roomProps["storeTime"].get<double>(), 100.0);
    EXPECT_EQ(timed.roomProps["gameTimer"].get<float>(), 180.0f);
    // A guest that starts 2 s after the host stored the time has 2 s less.
    EXPECT_FLOAT_EQ(clockFromRoom(20, 100.0, 102.0), 18.0f);
}

TEST_F(OnlineMatchTest, TheStandInPlaysTheTeamItsFlagNames) {
    services.teamExists = [](int id) { return id >= 1 && id <= 40; };
    struct Case {
        int flag;
        int lo, hi;
    };
    for (const Case& c : {Case{7, 7, 7}, Case{31, 31, 31}, Case{0, 1, 31}}) {
        SCOPED_TRACE(c.flag);
        SetUp();
        PlayerPrefs::SetInt("GameMode", 0);
        PlayerPrefs::SetInt("IsFakeOnlineWithBot", 1);
        PlayerPrefs::SetInt("Player2Flag", c.flag);
        // The configuration screen's hidden side B is not the stand-in's team.
        PlayerPrefs::SetInt("league-id-2", 1);
        PlayerPrefs::SetInt("team-id-2", 12);
        registerScenes();
        SceneManager::LoadScene(kGameScene);
        frames(3);
        auto* cpu = GameObject::FindWithTag("opponentAI")->GetComponent<OpponentAI>();
        const int team = cpu->getPlayerBTeamId();
        EXPECT_GE(team, c.lo);
        EXPECT_LE(team, c.hi);
        TearDown();
    }
}

}  // namespace
