// Two copies of the real game meet and play through a real room service on a free loopback port,
// each in real time with its own data folder and a 20-second online clock. Every process is
// bounded in time and stopped by its pid.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/child_process.h"
#include "tests/common/game_output.h"

namespace {

namespace fs = std::filesystem;
using e2e::Child;
using e2e::lastState;
using e2e::readFile;

class OnlinePlay : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pf-online-play-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A killed player is noticed within 3 s and its seat given up 4 s later; a copy stalled
        // by a loaded machine for a moment is not taken for one.
        rooms_ = std::make_unique<Child>(
            std::vector<std::string>{PITCHFLICK_ROOMS_BINARY, "--port", "0", "--http-port", "-1", "--peer-timeout-ms",
                                     "3000", "--rejoin-grace-ms", "4000"},
            dir_ / "rooms.out");
        auto port = rooms_->awaitOutput(std::regex("udp port ([0-9]+)"), 10);
        ASSERT_TRUE(port) << rooms_->output();
        port_ = *port;
    }
    void TearDown() override {
        players_.clear();
        rooms_.reset();
        // A failed run keeps its scripts, outputs and data folders to look at.
        if (HasFailure()) std::cerr << "kept " << dir_ << "\n";
        else fs::remove_all(dir_);
    }

    // One copy of the game running `script`; `prefs` and `settings` as NAME=VALUE.
    Child& play(const std::string& who, const std::string& script, const std::vector<std::string>& prefs,
                const std::vector<std::string>& settings = {"onlineModeTimer=20", "useFakeOpponent=0"}) {
        std::ofstream(dir_ / (who + ".txt")) << script;
        std::vector<std::string> args{PITCHFLICK_BINARY, "--headless", "--realtime",       "--rooms",
                                      "127.0.0.1:" + port_, "--data-dir", (dir_ / who).string(), "--script",
                                      (dir_ / (who + ".txt")).string()};
        for (const auto& p : prefs) args.insert(args.end(), {"--pref", p});
        for (const auto& s : settings) args.insert(args.end(), {"--setting", s});
        players_.push_back(std::make_unique<Child>(args, dir_ / (who + ".out")));
        return *players_.back();
    }

    nlohmann::json onlineRecord(const std::string& who) const { return e2e::onlineRecord(dir_ / who); }

    static std::vector<std::string> team(int teamId, const std::string& name, const std::string& country) {
        return {"team-id=" + std::to_string(teamId), "league-id=1", "username=" + name, "userCountry=" + country,
                "GameMode=3", "IsOnline=1"};
    }

    fs::path dir_;
    std::string port_;
    std::unique_ptr<Child> rooms_;
    std::vector<std::unique_ptr<Child>> players_;
};

// Pairs, plays, then goes straight back to the lobby (while the last room is still being left)
// and into matchmaking again.
const char* kPairAndPlay = R"(scene Login-sc
tap btnLogin
await scene MatchMaking-sc 20
await state matchmaking /paired true 30
expect state matchmaking /opponentTeam OPPONENT
await scene Game-v3-sc 20
autoplay on
await state match /resultRecorded true 60
print state online
scene Login-sc
tap btnLogin
await scene MatchMaking-sc 20
)";

std::string withOpponent(int teamId) {
    return std::regex_replace(kPairAndPlay, std::regex("OPPONENT"), std::to_string(teamId));
}

TEST_F(OnlinePlay, TwoPlayersMeetSeeEachOthersTeamPlayAndAgreeOnTheScore) {
    Child& host = play("host", withOpponent(12), team(5, "Ana", "FR"));
    // The host's room first, so the guest's random join finds it.
    ASSERT_TRUE(host.awaitOutput(std::regex("Loading scene MatchMaking-sc"), 20)) << host.output();
    Child& guest = play("guest", withOpponent(5), team(12, "Bruno", "BR"));
    EXPECT_EQ(host.wait(90), 0) << host.output();
    EXPECT_EQ(guest.wait(90), 0) << guest.output();

    const auto h = lastState(host.output(), "shots"), g = lastState(guest.output(), "shots");
    ASSERT_TRUE(h.contains("match") && g.contains("match")) << host.output() << guest.output();
    EXPECT_TRUE(h["match"]["isServer"].get<bool>());
    EXPECT_FALSE(g["match"]["isServer"].get<bool>());
    EXPECT_EQ(h["match"]["hostGoals"], g["match"]["hostGoals"]);
    EXPECT_EQ(h["match"]["guestGoals"], g["match"]["guestGoals"]);
    // Every shot ended with the kicker's positions on the other pitch.
    EXPECT_EQ(h["match"]["snapshotsSent"], g["match"]["snapshotsApplied"]);
    EXPECT_EQ(g["match"]["snapshotsSent"], h["match"]["snapshotsApplied"]);
    EXPECT_EQ(h["events"]["dropped"], 0);
    EXPECT_EQ(g["events"]["dropped"], 0);

    // Each profile has one online match with its own side's goals.
    const int hostGoals = h["match"]["hostGoals"], guestGoals = h["match"]["guestGoals"];
    for (auto [who, scored, conceded] : {std::tuple{"host", hostGoals, guestGoals}, {"guest", guestGoals, hostGoals}}) {
        SCOPED_TRACE(who);
        const auto r = onlineRecord(who);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["gameWon"].get<int>() + r["gameLost"].get<int>() + r["gameDrawn"].get<int>(), 1);
        EXPECT_EQ(r["goalScored"], scored);
        EXPECT_EQ(r["goalConceded"], conceded);
    }
}

TEST_F(OnlinePlay, APlayerKilledMidMatchGivesTheOtherTheWin) {
    const std::string stay = R"(pref set coin int 100
print pref coin
scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
await state match /resultRecorded true 30
expect state match /opponentDisconnected true
expect state match /opponentForfeited true
expect state match /disconnectedRelay false
print state match
print pref coin
)";
    const std::string vanish = R"(scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
wait 600
)";
    const std::vector<std::string> longer{"onlineModeTimer=120", "useFakeOpponent=0"};
    Child& host = play("host", stay, team(5, "Ana", "FR"), longer);
    ASSERT_TRUE(host.awaitOutput(std::regex("Loading scene MatchMaking-sc"), 20)) << host.output();
    Child& guest = play("guest", vanish, team(12, "Bruno", "BR"), longer);
    ASSERT_TRUE(guest.awaitOutput(std::regex("Loading scene Game-v3-sc"), 40)) << guest.output();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    guest.killHard();
    EXPECT_EQ(host.wait(40), 0) << host.output();
    // Fifteen coins for the win, whatever the score.
    std::vector<int> coins;
    const std::string out = host.output();
    std::regex coin("\"pref\":\"coin\",\"value\":(-?[0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), coin); it != std::sregex_iterator(); ++it)
        coins.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(coins.size(), 2u) << out;
    EXPECT_EQ(coins[1] - coins[0], 15);
    // The statistics count the win the coins paid; the board shows the match's end.
    const auto r = onlineRecord("host");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["gameWon"], 1);
    EXPECT_EQ(lastState(out, "remainingTime")["remainingTime"], "00 : 00");
}

// No team set: the stand-in's cards and the match still show two different teams, the same ones.
TEST_F(OnlinePlay, ALonelyPlayerGetsTheStandInAfterTheSearchTime) {
    Child& p = play("alone", R"(scene Login-sc
tap btnLogin
await scene MatchMaking-sc 20
await state matchmaking /fake true 10
print state matchmaking
await scene Game-v3-sc 10
frames 5
expect state match /gameMode 0
expect pref IsFakeOnlineWithBot 1
print state match
)", {"username=Ana", "GameMode=3", "IsOnline=1"}, {"onlineModeTimer=20", "useFakeOpponent=1", "fakeOpponentSearchTime=1"});
    EXPECT_EQ(p.wait(60), 0) << p.output();
    const auto m = lastState(p.output(), "cpuName");
    ASSERT_TRUE(m.is_object()) << p.output();
    EXPECT_EQ(m["cpuName"].get<std::string>().rfind("guest_", 0), 0u) << m;
    EXPECT_LE(m["gameTimer"].get<float>(), 20.0f);
    const auto cards = lastState(p.output(), "opponentTeam");
    EXPECT_GT(cards["player1Team"].get<int>(), 0) << cards;
    EXPECT_GT(cards["opponentTeam"].get<int>(), 0) << cards;
    EXPECT_NE(cards["player1Team"], cards["opponentTeam"]);
    EXPECT_EQ(m["playerATeamId"], cards["player1Team"]);
    EXPECT_EQ(m["playerBTeamId"], cards["opponentTeam"]);
}

TEST_F(OnlinePlay, WithoutTheStandInALonelyPlayerWaitsUntilCancelling) {
    Child& p = play("alone", R"(scene Login-sc
tap btnLogin
await scene MatchMaking-sc 20
wait 3
expect scene MatchMaking-sc
expect state matchmaking /fake false
tap OnlineCancelButton
await scene Config-sc 10
expect state rooms /state Disconnected
)", team(5, "Ana", "FR"), {"useFakeOpponent=0", "fakeOpponentSearchTime=1"});
    EXPECT_EQ(p.wait(60), 0) << p.output();
}

TEST_F(OnlinePlay, FriendsMeetByTheRoomCodeAndAStrangerIsNotLetIn) {
    // The stand-in is on, with a short search: a friend's room waits for the friend anyway.
    const std::vector<std::string> quick{"useFakeOpponent=1", "fakeOpponentSearchTime=1"};
    Child& host = play("host", R"(scene Login-sc
tap btnFriend
await scene MatchMaking-sc 20
await state matchmaking /paired true 40
expect state matchmaking /fake false
expect state matchmaking /opponentTeam 12
wait 2
tap OnlineCancelButton
await scene Config-sc 10
)", team(5, "Ana", "FR"), quick);
    auto code = host.awaitOutput(std::regex("Private room ([A-Z0-9]{6}) waits"), 30);
    ASSERT_TRUE(code) << host.output();
    // A stranger looking for a random opponent gets the stand-in, not the friend's room.
    Child& stranger = play("stranger", R"(scene Login-sc
tap btnLogin
await scene MatchMaking-sc 20
await state matchmaking /fake true 10
)", team(7, "Cem", "TR"), quick);
    EXPECT_EQ(stranger.wait(40), 0) << stranger.output();
    // The host holds the pairing for two of its three seconds, so the guest sees it too.
    Child& guest = play("guest", "scene Login-sc\ntap friendCode\ntype " + *code + R"(
tap btnJoinCode
await scene MatchMaking-sc 20
await state matchmaking /paired true 20
expect state matchmaking /opponentTeam 5
)", team(12, "Bruno", "BR"), quick);
    EXPECT_EQ(guest.wait(40), 0) << guest.output();
    EXPECT_EQ(host.wait(40), 0) << host.output();
}

// What a finished match left on one device: the score, its coins and its statistics.
struct Outcome {
    int hostGoals, guestGoals, coins;
    nlohmann::json record;
};

TEST_F(OnlinePlay, APauseOnEitherDeviceChangesNothingInTheResult) {
    // The page stays open for seconds on each device in turn; the clocks run on underneath.
    const std::string script = R"(pref set coin int 100
scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
autoplay on
wait WAIT
key KEY
wait 4
key KEY
await state match /resultRecorded true 40
print state online
print pref coin
wait 3
)";
    auto with = [&](const char* wait, const char* key) {
        return std::regex_replace(std::regex_replace(script, std::regex("WAIT"), wait), std::regex("KEY"), key);
    };
    Child& host = play("host", with("3", "p"), team(5, "Ana", "FR"));
    ASSERT_TRUE(host.awaitOutput(std::regex("Loading scene MatchMaking-sc"), 20)) << host.output();
    Child& guest = play("guest", with("9", "escape"), team(12, "Bruno", "BR"));
    ASSERT_EQ(host.wait(90), 0) << host.output();
    ASSERT_EQ(guest.wait(90), 0) << guest.output();

    auto outcome = [&](Child& c, const std::string& who) {
        const std::string out = c.output();
        const auto online = lastState(out, "shots");
        std::smatch coin;
        EXPECT_TRUE(std::regex_search(out, coin, std::regex("\"pref\":\"coin\",\"value\":(-?[0-9]+)")));
        return Outcome{online["match"]["hostGoals"], online["match"]["guestGoals"], std::stoi(coin[1]) - 100,
                       onlineRecord(who)};
    };
    const Outcome h = outcome(host, "host"), g = outcome(guest, "guest");
    EXPECT_EQ(h.hostGoals, g.hostGoals);
    EXPECT_EQ(h.guestGoals, g.guestGoals);
    // Coins and statistics on each side follow the one score.
    for (auto [who, o, mine, theirs] :
         {std::tuple{"host", h, h.hostGoals, h.guestGoals}, {"guest", g, h.guestGoals, h.hostGoals}}) {
        SCOPED_TRACE(who);
        const int coins = mine > theirs ? 15 : mine == theirs ? 3 : 0;
        EXPECT_EQ(o.coins, coins);
        ASSERT_TRUE(o.record.is_object());
        EXPECT_EQ(o.record["gameWon"], mine > theirs ? 1 : 0);
        EXPECT_EQ(o.record["gameDrawn"], mine == theirs ? 1 : 0);
        EXPECT_EQ(o.record["gameLost"], mine < theirs ? 1 : 0);
    }
}

// Launch keys that name a team but no league: each device falls back to a team of its own
// choosing, publishes it, and both play the published ones.
TEST_F(OnlinePlay, ATeamIdWithoutALeagueIdGivesTheSameTeamsOnBoth) {
    const std::string script = R"(scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
frames 5
print state match
wait 2
)";
    Child& host = play("host", script, {"team-id=5", "username=Ana", "GameMode=3", "IsOnline=1"});
    ASSERT_TRUE(host.awaitOutput(std::regex("Loading scene MatchMaking-sc"), 20)) << host.output();
    Child& guest = play("guest", script, {"team-id=12", "username=Bruno", "GameMode=3", "IsOnline=1"});
    ASSERT_EQ(host.wait(60), 0) << host.output();
    ASSERT_EQ(guest.wait(60), 0) << guest.output();
    const auto h = lastState(host.output(), "playerATeamId"), g = lastState(guest.output(), "playerATeamId");
    EXPECT_GT(h["playerATeamId"].get<int>(), 0);
    EXPECT_GT(g["playerATeamId"].get<int>(), 0);
    EXPECT_EQ(h["playerATeamId"], g["playerBTeamId"]);
    EXPECT_EQ(h["playerBTeamId"], g["playerATeamId"]);
}

// A player left alone in a room where two had met (nobody can join it) moves into the next
// searcher's room, and the two meet.
TEST_F(OnlinePlay, APlayerLeftAloneMeetsTheNextSearcher) {
    Child& host = play("host", R"(scene Login-sc
tap btnLogin
await state matchmaking /paired true 30
await state matchmaking /paired false 20
await state matchmaking /paired true 30
wait 1
)", team(5, "Ana", "FR"));
    ASSERT_TRUE(host.awaitOutput(std::regex("Loading scene MatchMaking-sc"), 20)) << host.output();
    Child& leaver = play("leaver", R"(scene Login-sc
tap btnLogin
await state matchmaking /paired true 20
tap OnlineCancelButton
await scene Config-sc 10
)", team(12, "Bruno", "BR"));
    ASSERT_EQ(leaver.wait(40), 0) << leaver.output();
    Child& next = play("next", R"(scene Login-sc
tap btnLogin
await state matchmaking /paired true 20
wait 1
)", team(7, "Carla", "TR"));
    EXPECT_EQ(next.wait(40), 0) << next.output();
    EXPECT_EQ(host.wait(40), 0) << host.output();
}

// Started together, both may find no room and make one each; the younger room's player moves.
TEST_F(OnlinePlay, TwoPlayersSearchingAtOnceMeet) {
    const std::string script = R"(scene Login-sc
tap btnLogin
await state matchmaking /paired true 10
wait 1
)";
    Child& a = play("a", script, team(5, "Ana", "FR"));
    Child& b = play("b", script, team(12, "Bruno", "BR"));
    EXPECT_EQ(a.wait(30), 0) << a.output();
    EXPECT_EQ(b.wait(30), 0) << b.output();
}

TEST_F(OnlinePlay, TheFriendButtonLeavesARandomSearchForAPrivateRoom) {
    Child& p = play("alone", R"(scene Login-sc
tap btnLogin
await scene MatchMaking-sc 20
await state matchmaking /friendButton true 5
tap btnFriend
await state online /private true 10
expect state online /role host
wait 1
expect state matchmaking /friendButton false
)", team(5, "Ana", "FR"), {"useFakeOpponent=1", "fakeOpponentSearchTime=2"});
    EXPECT_EQ(p.wait(40), 0) << p.output();
    EXPECT_TRUE(std::regex_search(p.output(), std::regex("Private room [A-Z0-9]{6} waits"))) << p.output();
}

}  // namespace
