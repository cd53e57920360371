// Adverts end to end: the game itself runs the scripts against a fresh data folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/game_run.h"

namespace {

const std::string kScripts = std::string(PITCHFLICK_SOURCE_ASSETS) + "/../tests/ads_analytics/scripts/";

class AdScripts : public gamerun::GameScriptTest {
protected:
    int play(const std::string& script, const std::string& flags) {
        return GameScriptTest::play(kScripts + script, "--seed 3 --pref language2=en " + flags);
    }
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
    const auto r = runLines("wait 1.5\nscene Config-sc\nscene Menu-sc\nscene Config-sc\n"
                            "expect state ads /consent unset\nexpect state ads /initialised false\n"
                            "expect state ads /interstitialShows 0\nexpect absent adsConsent\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
