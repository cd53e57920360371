// The advert slots: which interstitial requests show an advert, failed loads and their retry,
// rewarded adverts paying only when watched to the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ad_fixture.h"
#include "ads_analytics/ad_card.h"
#include "platform/core/time.h"
#include "tests/common/log_capture.h"

namespace {

constexpr const char* kNotReady = "[AdServiceManager] Interstitial ad is not ready yet.";

TEST_F(AdsTest, FirstTwoRequestsOfARunAreSkippedAndInterstitialsStayFortySecondsApart) {
    AdServiceManager& ads = start("personalised");
    ASSERT_TRUE(ads.initAds);
    ASSERT_TRUE(allLoaded());
    LogCapture log;
    ads.ShowInterstitialAd();
    ads.ShowInterstitialAd();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_FALSE(log.has(kNotReady));  // skipped, not refused
    ads.ShowInterstitialAd();
    ASSERT_NE(onScreen(), nullptr);
    EXPECT_EQ(onScreen()->format(), AdFormat::Interstitial);
    EXPECT_EQ(ads.interstitialShows, 1);

    // Closed as soon as it may be; the next one loads meanwhile.
    EXPECT_NE(run("tap AdCard/close"), 0);  // not yet closable
    seconds(3.2f);
    ASSERT_EQ(run("tap AdCard/close"), 0);
    frames(2, kDt);
    EXPECT_EQ(onScreen(), nullptr);
    ASSERT_TRUE(settle(allLoaded));

    // Thirty seconds after the last one: refused and said so.
    seconds(30 - 3.3f);
    ads.ShowInterstitialAd();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_TRUE(log.has(kNotReady));
    seconds(11);
    ads.ShowInterstitialAd();
    EXPECT_NE(onScreen(), nullptr);
    EXPECT_EQ(ads.interstitialShows, 2);
    EXPECT_EQ(AdServiceManager::loadInterstitialAdCount, 5);
}

// Creatives in a folder of the test's own, whose picture the test can take away and give back.
class AdRetryTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        std::filesystem::create_directories(folder_ / "ads");
        std::ofstream(folder_ / "ads" / "creatives.json") << R"({"creatives": [{"id": "cup", "subject": "mode",
            "target": "gameMode_6", "art": "ads/cup.png", "title": "AD_CUP_TITLE", "body": "AD_CUP_BODY",
            "action": "AD_CUP_ACTION"}]})";
        HouseAdService::settings.assetsFolder = folder_.string();
    }
    void givePicture() {
        std::filesystem::copy_file(std::string(PITCHFLICK_SOURCE_ASSETS) + "/ads/cup.png", folder_ / "ads" / "cup.png");
    }
};

TEST_F(AdRetryTest, FailedLoadsOfEverySlotAreRetriedOnceTenSecondsHavePassed) {
    LogCapture log;
    AdServiceManager& ads = start("non_personalised");
    ASSERT_TRUE(ads.initAds);
    EXPECT_TRUE(ads.loadFailed);
    EXPECT_TRUE(ads.rewardFailed);
    EXPECT_TRUE(ads.rewardedCoinFailed);
    const int failures = log.errorsContaining("failed to load");
    EXPECT_EQ(failures, 3);
    givePicture();
    seconds(9.5f);
    // Not yet: nothing was tried again.
    EXPECT_EQ(log.errorsContaining("failed to load"), failures);
    EXPECT_FALSE(ads.isRewardLoaded());
    seconds(1);
    ASSERT_TRUE(settle(allLoaded));
    EXPECT_FALSE(ads.loadFailed || ads.rewardFailed || ads.rewardedCoinFailed);
}

TEST_F(AdRetryTest, ACoinAdvertAskedForBeforeTheServiceStartsIsLoadedTenSecondsLater) {
    givePicture();
    AdServiceManager& ads = AdServiceManager::Instance();
    LogCapture log;
    ads.LoadCoinRewardedAd();
    EXPECT_TRUE(log.has("[AdServiceManager] Ads not initialized yet."));
    EXPECT_TRUE(ads.rewardedCoinFailed);
    // Consent arrives late (the form was up): the service starts then, and the retry still fires.
    seconds(2);
    ads.initAds = true;
    HouseAdService::Instance().Initialize(nullptr);
    seconds(7);
    EXPECT_TRUE(settle([] { return pf::MainThreadQueue::pending() == 0; }));
    EXPECT_FALSE(ads.isCoinRewardLoaded());
    seconds(1.5f);
    EXPECT_TRUE(settle([&] { return ads.isCoinRewardLoaded(); }));
}

TEST_F(AdsTest, ARewardedAdvertPaysOnlyWhenWatchedToTheEndOfItsCountdown) {
    AdServiceManager& ads = start("personalised");
    ASSERT_TRUE(ads.isRewardLoaded());
    // Paused game: the advert runs on real frame time all the same.
    pf::Time::setTimeScale(0);
    struct Case { const char* how; float watch; int paid, left; };
    for (Case c : {Case{"left after two seconds", 2, 0, 1}, Case{"watched to the end", 5.2f, 1, 0}}) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(ads.isRewardLoaded());
        int paid = 0, left = 0;
        ads.ShowRewardedAd([&] { ++paid; }, [&] { ++left; });
        ASSERT_NE(onScreen(), nullptr);
        EXPECT_FALSE(ads.isRewardLoaded());  // the advert on screen cannot be shown again
        seconds(c.watch);
        EXPECT_EQ(paid, 0);  // paid when the card closes, not while it is up
        ASSERT_EQ(run("tap AdCard/close"), 0);
        frames(3, kDt);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(onScreen(), nullptr);
        // Reloaded after each close.
        EXPECT_TRUE(settle([&] { return ads.isRewardLoaded(); }));
    }
    EXPECT_EQ(ads.rewardedShows, 2);
}

TEST_F(AdsTest, AnInterstitialsButtonOpensWhatItPromotes) {
    AdServiceManager& ads = start("non_personalised");
    std::vector<std::string> opened;
    HouseAdService::openPromotion = [&](const AdCreative& c) { opened.push_back(c.target); };
    for (int i = 0; i < 3; ++i) ads.ShowInterstitialAd();
    ASSERT_NE(onScreen(), nullptr);
    const std::string target = onScreen()->creative().target;
    ASSERT_EQ(run("tap AdCard/open"), 0);
    frames(2, kDt);
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{target});
    EXPECT_TRUE(settle(allLoaded));
}

}  // namespace
