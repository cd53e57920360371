// Adverts end to end: the game itself runs the scripts against a fresh data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/ads_analytics/scripts/";

class AdScripts : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-ad-scripts-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    int play(const std::string& script, const std::string& flags) {
        const std::string cmd = "cd " + dir_.string() + " && " + PITCHFLICK_BINARY + " --headless --seed 3 --data-dir " +
                                (dir_ / "data").string() + " --pref language2=en " + flags + " --script " + kScripts +
                                script + " > " + (dir_ / "out.log").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir_ / "out.log");
        const std::string log(std::istreambuf_iterator<char>(in), {});
        if (WEXITSTATUS(status) != 0) ADD_FAILURE() << script << ":\n" << log;
        return WEXITSTATUS(status);
    }
    std::filesystem::path dir_;
};

TEST_F(AdScripts, DeclinedAtTheFormNoAdvertIsEverLoadedOrShownAndTheGameGoesOn) {
    EXPECT_EQ(play("ad_declined.txt", "--ads"), 0);
}

TEST_F(AdScripts, TheThirdRequestShowsAnInterstitialThatLeadsToWhatItPromotes) {
    EXPECT_EQ(play("ad_interstitial.txt", "--pref adsConsent=personalised"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "ad_interstitial.png"));
}

TEST_F(AdScripts, TheRewardOfferGivesItsMinuteOnlyForAnAdvertWatchedToTheEnd) {
    EXPECT_EQ(play("ad_reward_offer.txt", "--pref adsConsent=non_personalised"), 0);
}

TEST_F(AdScripts, EveryCreativesButtonLeadsToWhatItPromotes) {
    EXPECT_EQ(play("ad_promotions.txt", "--pref adsConsent=non_personalised"), 0);
}

TEST_F(AdScripts, TheStoresAdvertPaysSevenCoinsOnlyWhenWatchedToTheEnd) {
    EXPECT_EQ(play("ad_store_coins.txt", "--pref adsConsent=personalised"), 0);
}

// Without --ads and nothing stored, a headless run is never stopped by the form or an advert.
TEST_F(AdScripts, AHeadlessRunWithoutAdsNeitherAsksNorShows) {
    std::ofstream(dir_ / "plain.txt") << "wait 1.5\nscene Config-sc\nscene Menu-sc\nscene Config-sc\n"
                                         "expect state ads /consent unset\nexpect state ads /initialised false\n"
                                         "expect state ads /interstitialShows 0\nexpect absent adsConsent\n";
    const std::string cmd = std::string(PITCHFLICK_BINARY) + " --headless --data-dir " + (dir_ / "data").string() +
                            " --script " + (dir_ / "plain.txt").string() + " > /dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
}

}  // namespace
