// Online matches that survive a bad network: two copies of the real game play in real time, the
// guest through a loopback relay that cuts its link on a signal, against a real room service
// with short timers. Every process is bounded in time and stopped by its pid.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <functional>
#include <iostream>
#include <memory>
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

class ResumePlay : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pf-resume-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        players_.clear();
        relay_.reset();
        rooms_.clear();
        if (HasFailure()) std::cerr << "kept " << dir_ << "\n";
        else fs::remove_all(dir_);
    }

    // A room service that notices a silent player within 3 s; `port` "0" picks a free one.
    Child& startRooms(const std::vector<std::string>& extra, const std::string& port = "0") {
        std::vector<std::string> args{PITCHFLICK_ROOMS_BINARY, "--port",           port, "--http-port", "-1",
                                      "--peer-timeout-ms",     "3000"};
        args.insert(args.end(), extra.begin(), extra.end());
        rooms_.push_back(std::make_unique<Child>(args, dir_ / ("rooms-" + std::to_string(rooms_.size()) + ".out")));
        auto found = rooms_.back()->awaitOutput(std::regex("udp port ([0-9]+)"), 10);
        EXPECT_TRUE(found) << rooms_.back()->output();
        if (found) port_ = *found;
        return *rooms_.back();
    }
    // The guest's way to the service; each SIGUSR1 cuts it for the next of `cuts` seconds.
    std::string startRelay(const std::string& cuts) {
        relay_ = std::make_unique<Child>(std::vector<std::string>{PITCHFLICK_RELAY_BINARY, "--upstream", port_,
                                                                  "--cut-seconds", cuts, "--max-seconds", "240"},
                                         dir_ / "relay.out");
        auto found = relay_->awaitOutput(std::regex("relay port ([0-9]+)"), 10);
        EXPECT_TRUE(found) << relay_->output();
        return found ? *found : "";
    }

    Child& play(const std::string& who, const std::string& script, const std::vector<std::string>& prefs,
                const std::string& port, const std::vector<std::string>& settings) {
        std::ofstream(dir_ / (who + ".txt")) << script;
        std::vector<std::string> args{PITCHFLICK_BINARY,       "--headless", "--realtime",
                                      "--rooms",               "127.0.0.1:" + port,
                                      "--data-dir",            (dir_ / who).string(),
                                      "--script",              (dir_ / (who + ".txt")).string()};
        for (const auto& p : prefs) args.insert(args.end(), {"--pref", p});
        for (const auto& s : settings) args.insert(args.end(), {"--setting", s});
        players_.push_back(std::make_unique<Child>(args, dir_ / (who + ".out")));
        return *players_.back();
    }
    // Host first (its room is the one found), then the guest; both into the match.
    void meet(const std::string& hostScript, const std::string& guestScript, const std::string& guestPort,
              int clockSeconds) {
        const std::vector<std::string> settings{"onlineModeTimer=" + std::to_string(clockSeconds), "useFakeOpponent=0"};
        host_ = &play("host", hostScript, team(5, "Ana", "FR"), port_, settings);
        ASSERT_TRUE(host_->awaitOutput(std::regex("Loading scene MatchMaking-sc"), 20)) << host_->output();
        guest_ = &play("guest", guestScript, team(12, "Bruno", "BR"), guestPort, settings);
        ASSERT_TRUE(guest_->awaitOutput(std::regex("Loading scene Game-v3-sc"), 40)) << guest_->output();
        ASSERT_TRUE(host_->awaitOutput(std::regex("Loading scene Game-v3-sc"), 10)) << host_->output();
    }

    static std::vector<std::string> team(int teamId, const std::string& name, const std::string& country) {
        return {"team-id=" + std::to_string(teamId), "league-id=1", "username=" + name, "userCountry=" + country,
                "GameMode=3", "IsOnline=1", "coin=100"};
    }
    nlohmann::json onlineRecord(const std::string& who) const { return e2e::onlineRecord(dir_ / who); }
    // Both devices agree on the score and each profile holds that one match from its own side.
    void expectSameResult() {
        const auto h = lastState(host_->output(), "shots"), g = lastState(guest_->output(), "shots");
        ASSERT_TRUE(h.contains("match") && g.contains("match")) << host_->output() << guest_->output();
        EXPECT_EQ(h["match"]["hostGoals"], g["match"]["hostGoals"]);
        EXPECT_EQ(h["match"]["guestGoals"], g["match"]["guestGoals"]);
        for (const auto* m : {&h, &g}) {
            EXPECT_FALSE((*m)["match"]["opponentDisconnected"].get<bool>());
            EXPECT_FALSE((*m)["match"]["disconnectedRelay"].get<bool>());
            EXPECT_TRUE((*m)["reconnecting"].is_null());
        }
        EXPECT_GE(h["match"]["resumesSent"].get<int>() + g["match"]["resumesSent"].get<int>(), 1);
        EXPECT_GE(h["match"]["resumesApplied"].get<int>() + g["match"]["resumesApplied"].get<int>(), 1);
        const int hostGoals = h["match"]["hostGoals"], guestGoals = h["match"]["guestGoals"];
        const auto hr = onlineRecord("host"), gr = onlineRecord("guest");
        ASSERT_TRUE(hr.is_object() && gr.is_object());
        EXPECT_EQ(hr["goalScored"], hostGoals);
        EXPECT_EQ(hr["goalConceded"], guestGoals);
        EXPECT_EQ(gr["goalScored"], guestGoals);
        EXPECT_EQ(gr["goalConceded"], hostGoals);
        EXPECT_EQ(hr["gameWon"], gr["gameLost"]);
        EXPECT_EQ(hr["gameLost"], gr["gameWon"]);
        EXPECT_EQ(hr["gameDrawn"], gr["gameDrawn"]);
        EXPECT_EQ(hr["gameWon"].get<int>() + hr["gameLost"].get<int>() + hr["gameDrawn"].get<int>(), 1);
    }

    fs::path dir_;
    std::string port_;
    std::vector<std::unique_ptr<Child>> rooms_;
    std::unique_ptr<Child> relay_;
    std::vector<std::unique_ptr<Child>> players_;
    Child* host_ = nullptr;
    Child* guest_ = nullptr;
};

// Plays to the end; sees `who` reconnecting on the way (the other device, or itself). It stays
// a moment after its whistle, as a player would, so the other's whistle is not beaten by its exit.
std::string playThrough(const std::string& who) {
    return R"(scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
autoplay on
await state online /reconnecting/who )" + who + R"( 40
print state online
await state match /gameIsFinished true 120
print state online
print pref coin
wait 3
)";
}

TEST_F(ResumePlay, AFiveAndAFifteenSecondCutMidMatchResumeAndBothAgreeOnTheResult) {
    startRooms({"--rejoin-grace-ms", "20000"});
    const std::string relayPort = startRelay("5,15");
    ASSERT_FALSE(relayPort.empty());
    ASSERT_NO_FATAL_FAILURE(meet(playThrough("opponent"), playThrough("me"), relayPort, 20));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    relay_->signal(SIGUSR1);
    ASSERT_TRUE(host_->awaitOutput(std::regex("Both devices are back"), 30)) << host_->output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    relay_->signal(SIGUSR1);
    EXPECT_EQ(host_->wait(120), 0) << host_->output();
    EXPECT_EQ(guest_->wait(30), 0) << guest_->output();
    // Held through both cuts: the other device was shown reconnecting, with seconds to go.
    const auto held = lastState(host_->output().substr(0, host_->output().find("\"gameIsFinished\":true")), "reconnecting");
    EXPECT_EQ(held["reconnecting"]["who"], "opponent");
    EXPECT_GT(held["reconnecting"]["secondsLeft"].get<int>(), 0);
    std::regex resumed("Both devices are back");
    const std::string out = host_->output();
    EXPECT_EQ(std::distance(std::sregex_iterator(out.begin(), out.end(), resumed), std::sregex_iterator()), 2) << out;
    expectSameResult();
}

TEST_F(ResumePlay, ACutPastTheGraceEndsWithTheStayerWinning) {
    startRooms({"--rejoin-grace-ms", "8000"});
    const std::string relayPort = startRelay("15");
    ASSERT_FALSE(relayPort.empty());
    const std::string dropped = R"(scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
autoplay on
await state online /reconnecting/who me 40
await state match /gameIsFinished true 60
expect state match /disconnectedRelay true
print state online
# The other side of the same story: the dropped device counts a loss and earns nothing.
expect state stats /multiplayerStats/gameLost 1
expect state stats /multiplayerStats/gameWon 0
expect pref coin 100
)";
    ASSERT_NO_FATAL_FAILURE(meet(playThrough("opponent"), dropped, relayPort, 60));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    relay_->signal(SIGUSR1);
    EXPECT_EQ(host_->wait(60), 0) << host_->output();
    EXPECT_EQ(guest_->wait(40), 0) << guest_->output();
    const auto h = lastState(host_->output(), "shots");
    ASSERT_TRUE(h.contains("match")) << host_->output();
    EXPECT_TRUE(h["match"]["opponentDisconnected"].get<bool>());
    std::vector<int> coins;
    const std::string out = host_->output();
    std::regex coin("\"pref\":\"coin\",\"value\":(-?[0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), coin); it != std::sregex_iterator(); ++it)
        coins.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(coins.size(), 1u) << out;
    EXPECT_EQ(coins[0], 115);
}

TEST_F(ResumePlay, AServiceStoppedAtOnceAndStartedAgainOnItsPortResumesTheMatch) {
    Child& first = startRooms({"--rejoin-grace-ms", "8000", "--drain-timeout-ms", "3000"});
    ASSERT_NO_FATAL_FAILURE(meet(playThrough("me"), playThrough("me"), port_, 20));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The first stop drains, the second stops at once.
    first.signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(10), 0) << first.output();
    EXPECT_NE(first.output().find("drain=cut_short"), std::string::npos) << first.output();
    startRooms({"--rejoin-grace-ms", "8000"}, port_);
    EXPECT_EQ(host_->wait(90), 0) << host_->output();
    EXPECT_EQ(guest_->wait(30), 0) << guest_->output();
    EXPECT_NE(rooms_.back()->output().find("event=room_restored"), std::string::npos) << rooms_.back()->output();
    expectSameResult();
}

TEST_F(ResumePlay, ADrainLetsTheRunningMatchFinishAndRefusesANewRoom) {
    Child& rooms = startRooms({"--drain-timeout-ms", "60000"});
    const std::string finish = R"(scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
autoplay on
await state match /gameIsFinished true 60
print state online
wait 3
)";
    ASSERT_NO_FATAL_FAILURE(meet(finish, finish, port_, 12));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    rooms.signal(SIGTERM);
    ASSERT_TRUE(rooms.awaitOutput(std::regex("event=draining"), 5)) << rooms.output();
    Child& late = play("late", R"(scene Login-sc
tap btnLogin
wait 4
expect scene Login-sc
print state lobby
)", team(7, "Cem", "TR"), port_, {"useFakeOpponent=0"});
    EXPECT_EQ(late.wait(40), 0) << late.output();
    EXPECT_EQ(lastState(late.output(), "autoJoinIn")["lastError"], "the room service is stopping") << late.output();
    EXPECT_EQ(host_->wait(60), 0) << host_->output();
    EXPECT_EQ(guest_->wait(30), 0) << guest_->output();
    // Both left after the whistle: nothing holds the service any more.
    EXPECT_EQ(rooms.wait(15), 0) << rooms.output();
    for (Child* p : {host_, guest_}) {
        const auto s = lastState(p->output(), "shots");
        ASSERT_TRUE(s.contains("match")) << p->output();
        EXPECT_FALSE(s["match"]["opponentDisconnected"].get<bool>());
        EXPECT_FALSE(s["match"]["disconnectedRelay"].get<bool>());
    }
}

}  // namespace
