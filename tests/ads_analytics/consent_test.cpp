// Consent: asked once, stored in "adsConsent", changed or reset later; without it no advert is
// ever loaded or shown.
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "platform/l10n/localization.h"
#include "tests/common/log_capture.h"

namespace {

using pf::PlayerPrefs;

// Answers the form with "none", then tries every way of loading or showing an advert and expects
// no effect from any of them.
TEST_F(AdsTest, DeclinedConsentNeverLoadsOrShowsAnAdvert) {
    LogCapture log;
    AdServiceManager& ads = start("");
    ASSERT_TRUE(ConsentForm::isShowing());
    EXPECT_FALSE(ads.initAds);  // nothing starts before the player answers
    ASSERT_EQ(run("tap ConsentForm/none"), 0);
    EXPECT_EQ(PlayerPrefs::GetString(ConsentInformation::kKey), "none");
    EXPECT_FALSE(ConsentForm::isShowing());

    // Every callback adds to the same counter, including the second one of LoadRewardedAd, so zero
    // at the end means that none of them ran.
    int rewards = 0;
    // Six rounds of twelve seconds rule out the ordinary reasons for seeing no advert: the first
    // two requests of a run are skipped, interstitials keep forty seconds apart, and failed loads
    // are retried after ten.
    for (int i = 0; i < 6; ++i) {
        ads.ShowInterstitialAd();
        ads.LoadRewardedAd([&] { ++rewards; }, [&] { ++rewards; });
        ads.LoadCoinRewardedAd();
        ads.ShowRewardedAd([&] { ++rewards; });
        ads.ShowCoinRewardedAd([&] { ++rewards; });
        seconds(12);
    }
    EXPECT_FALSE(ads.initAds);
    EXPECT_FALSE(ads.isRewardLoaded());
    EXPECT_FALSE(ads.isCoinRewardLoaded());
    EXPECT_EQ(ads._interstitialAd, nullptr);
    EXPECT_EQ(HouseAdService::instance(), nullptr);  // the service itself never started
    EXPECT_EQ(pf::GameObject::Find("AdCard"), nullptr);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ads.interstitialShows + ads.rewardedShows, 0);
    EXPECT_TRUE(log.has("[AdServiceManager] Ads not initialized yet."));
}

TEST_F(AdsTest, TheStoredChoiceDecidesWhetherAdvertsStartAndWhetherTheFormIsAsked) {
    // `stored` is the preference before the start and `after` is what storedValue() reports once
    // started. An unknown value such as "maybe" is reported as "unset", the same as no value at
    // all.
    struct Case { const char* stored; bool ask; bool form; bool ads; const char* after; };
    for (Case c : {Case{"personalised", true, false, true, "personalised"},
                   Case{"non_personalised", true, false, true, "non_personalised"},
                   Case{"none", true, false, false, "none"},
                   Case{"", false, false, false, "unset"},           // headless without --ads
                   Case{"", true, true, false, "unset"},             // first start: asked
                   Case{"maybe", true, true, false, "unset"}}) {     // unreadable: asked again
        SCOPED_TRACE(std::string(c.stored) + (c.ask ? " asking" : " not asking"));
        // Each case needs a fresh engine and empty preferences, or the previous choice would carry
        // over. askWhenUnset has to be set before start(), which is where it is decided whether
        // the form appears.
        pf::Engine::get().reset();
        clean();
        PlayerPrefs::DeleteAll();
        ConsentInformation::askWhenUnset = c.ask;
        LogCapture log;
        AdServiceManager& ads = start(c.stored);
        EXPECT_EQ(ConsentForm::isShowing(), c.form);
        EXPECT_EQ(ads.initAds, c.ads);
        EXPECT_EQ(ConsentInformation::storedValue(), c.after);
        // The error is expected for "maybe" alone; an empty preference is normal and must not log
        // it.
        EXPECT_EQ(log.loggedError("Unknown stored advert consent"), std::string(c.stored) == "maybe");
    }
}

TEST_F(AdsTest, PrivacyOptionsChangeTheChoiceAtOnceAndResetForgetsIt) {
    AdServiceManager& ads = start("none");
    AdManager& manager = *AdManager::instance();
    ASSERT_FALSE(ads.initAds);

    // Unlike the form at the start, this one opens although a choice is stored, and marks that
    // choice with a tick.
    manager.ShowPrivacyOptionsForm();
    ASSERT_TRUE(ConsentForm::isShowing());
    EXPECT_EQ(run("expect text ConsentForm/none.Label \u2713 " +
                  pf::Localization::GetDisplayString("Ads", "CONSENT_NONE")),
              0);
    ASSERT_EQ(run("tap ConsentForm/personalised"), 0);
    frames(2, kDt);
    EXPECT_TRUE(ads.initAds);
    EXPECT_TRUE(HouseAdService::instance()->personalised());
    EXPECT_TRUE(settle(allLoaded));

    manager.ShowPrivacyOptionsForm();
    ASSERT_EQ(run("tap ConsentForm/reset"), 0);
    EXPECT_FALSE(ConsentForm::isShowing());
    // Reset removes the key and does not store "none", which is why the question can be asked
    // again at a later start.
    EXPECT_FALSE(PlayerPrefs::HasKey(ConsentInformation::kKey));
    // Until the player answers again, at the next start, no advert runs.
    EXPECT_FALSE(ads.initAds);
    EXPECT_FALSE(ads.isRewardLoaded());
    // Four requests, because the first two of a run are skipped anyway and only from the third on
    // would an advert be due.
    for (int i = 0; i < 4; ++i) ads.ShowInterstitialAd();
    EXPECT_EQ(onScreen(), nullptr);
}

}  // namespace
