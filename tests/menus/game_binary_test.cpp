// The real binary: what it says about scenes and displays, and the trophy counter across matches.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-binary-menus-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string game() const { return std::string(PITCHFLICK_BINARY) + " --data-dir " + dir_.string(); }
    Outcome script(const std::string& lines) const {
        std::ofstream(dir_ / "script.txt") << lines;
        return run("SDL_VIDEODRIVER=dummy " + game() + " --headless --script " + (dir_ / "script.txt").string());
    }
    std::filesystem::path dir_;
};

TEST_F(GameBinary, UnknownSceneListsTheScenes) {
    Outcome r = run(game() + " --headless --scene NoSuch");
    EXPECT_EQ(r.code, 2);
    for (const char* scene : {"NoSuch", "Init-sc", "Menu-sc", "Config-sc", "Game-v3-sc", "1v1"})
        EXPECT_NE(r.output.find(scene), std::string::npos) << scene << " in " << r.output;
}

// With no display SDL may offer only drivers that show nothing; the game refuses them (bounded
// by a timeout, in case it ever runs invisibly again).
TEST_F(GameBinary, WithoutADisplayTheGameSaysSoAndPointsToHeadless) {
    Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 " + game());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

// A win against the CPU counts a trophy; a draw or a loss does not; the menu shows the count.
TEST_F(GameBinary, EveryWinAgainstTheCpuCountsATrophy) {
    const char* match = "scene Game-v3-sc\nwait 1\n";
    Outcome r = script(std::string("pref set language2 string en\n") + match + "match goal A\nwait 3\nmatch end\nwait 2\n" +
                   "expect pref PlayerWins 1\n" + match + "match end\nwait 2\nexpect pref PlayerWins 1\n" + match +
                   "match goal B\nwait 3\nmatch end\nwait 2\nexpect pref PlayerWins 1\n" +
                   "scene Menu-sc\nwait 0.5\nexpect text winsText 1\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
