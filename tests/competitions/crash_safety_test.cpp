// Processes that save (preferences, the profile, a league slot) killed with SIGKILL at random
// instants: every file left is the old or the new complete version, and the next start clears
// what a cut-short save left behind.
#include "competitions_fixture.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include "competitions/user_profile.h"

namespace {

// Step k of the child writes k everywhere; the payload makes each preference write a different size.
std::string payloadFor(int step) { return std::string(static_cast<size_t>(step % 97) * 40, char('a' + step % 26)); }

[[noreturn]] void saveForever(League& league, int readyFd) {
    UserProfile& profile = UserProfile::getInstance();
    for (int step = profile.userStats.singlePlayerStats.gameWon + 1;; ++step) {
        pf::PlayerPrefs::SetInt("step", step);
        pf::PlayerPrefs::SetString("payload", payloadFor(step));
        if (!pf::PlayerPrefs::FlushIfDirty()) ::_exit(3);
        profile.saveMatch(false, false, 1, 0);  // gameWon and goalScored become `step`
        league.teams[0]->goalScored = step;
        if (!league.SaveData()) ::_exit(4);
        char byte = 1;
        (void)!::write(readyFd, &byte, 1);
    }
}

TEST_F(CompetitionTest, SavesKilledAtRandomInstantsLeaveTheOldOrTheNewCompleteFile) {
    catalogue(teamRows(1, 4, "FOUR"), leagueRow(7, "FOUR"));
    auto league = buildLeague(7, 1, 0);
    ASSERT_TRUE(league->SaveData());
    // CI runs a few rounds; PF_CRASH_ROUNDS asks for a longer soak by hand.
    const char* asked = std::getenv("PF_CRASH_ROUNDS");
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 12;
    std::mt19937 random(std::random_device{}());
    int lastPrefs = 0, lastProfile = 0, lastSlot = 0, kills = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);  // a full pipe must not park the child at a tidy moment
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveForever(*league, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        pollfd ready{pipeFds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        ++kills;

        // A fresh start reads each file whole: never damaged, never older than before.
        errors.clear();
        pf::PlayerPrefs::ResetForTests((dir_ / "data").string());
        const int prefsStep = pf::PlayerPrefs::GetInt("step", -1);
        EXPECT_GE(prefsStep, lastPrefs);
        EXPECT_EQ(pf::PlayerPrefs::GetString("payload"), payloadFor(prefsStep));
        UserProfile::resetInstance();
        const Stats& stats = UserProfile::getInstance().userStats.singlePlayerStats;
        EXPECT_EQ(stats.gameWon, stats.goalScored);
        EXPECT_GE(stats.gameWon, lastProfile);
        auto saved = League::getSavedLeague(0);
        ASSERT_NE(saved, nullptr);
        const int slotStep = saved->teams[0]->goalScored;
        EXPECT_GE(slotStep, lastSlot);
        // Written in this order, so each file is at most one step ahead of the next.
        EXPECT_TRUE(prefsStep == stats.gameWon || prefsStep == stats.gameWon + 1) << prefsStep << " " << stats.gameWon;
        EXPECT_TRUE(stats.gameWon == slotStep || stats.gameWon == slotStep + 1) << stats.gameWon << " " << slotStep;
        EXPECT_TRUE(errors.empty()) << errors.front();
        lastPrefs = prefsStep;
        lastProfile = stats.gameWon;
        lastSlot = slotStep;
        league->teams[0]->goalScored = slotStep;

        // The slot clears its temporaries when it is next written; the others when read.
        ASSERT_TRUE(saved->SaveData());
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    UserProfile::resetInstance();
    RecordProperty("kills", kills);
    std::printf("crash safety: %d kills, last steps %d/%d/%d\n", kills, lastPrefs, lastProfile, lastSlot);
}

}  // namespace
