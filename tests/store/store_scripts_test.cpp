// The store's end-to-end scripts, run by the game itself against a fresh data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/store/scripts/";

class StoreScripts : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-store-scripts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The script's "@OUT@" names this test's folder, where its screenshots go.
    int play(const std::string& script) {
        std::ifstream in(kScripts + script);
        std::string text(std::istreambuf_iterator<char>(in), {});
        for (size_t at; (at = text.find("@OUT@")) != std::string::npos;) text.replace(at, 5, dir_.string());
        std::ofstream(dir_ / script) << text;
        const std::string cmd = std::string(PITCHFLICK_BINARY) + " --headless --seed 7 --data-dir " +
                                (dir_ / "data").string() + " --pref language2=en --script " + (dir_ / script).string() +
                                " > " + (dir_ / (script + ".log")).string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        if (WEXITSTATUS(status) != 0) ADD_FAILURE() << script << ":\n" << log(script);
        return WEXITSTATUS(status);
    }
    std::string log(const std::string& script) const {
        std::ifstream in(dir_ / (script + ".log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(StoreScripts, BoughtStadiumAndRingAreChosenAndPlayed) {
    ASSERT_EQ(play("buy_choose_play.txt"), 0);
    EXPECT_GT(std::filesystem::file_size(dir_ / "match.png"), 10000u);
}

TEST_F(StoreScripts, ShopHubLeadsToBothShowcasesAndBack) { ASSERT_EQ(play("shop_hub.txt"), 0); }
