// The reward offer: panel, buttons and the continuations of each offer.
#include <gtest/gtest.h>

#include "platform/l10n/localization.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_factory.h"
#include "store/reward_manager.h"
#include "store_fixture.h"

using namespace pf;

namespace {

// Drives the reward offer through its buttons, with the advert service replaced by functions set
// on the static RewardManager::ads. installAds counts the calls and keeps the three callbacks
// passed to show, so a test decides how an advert ends by calling one of them. Those functions
// capture the fixture and would outlast it, so TearDown clears them before the base teardown.
class RewardTest : public StoreTest {
protected:
    void TearDown() override {
        RewardManager::ads = {};
        StoreTest::TearDown();
    }
    // An ads service whose advert ends the way the test says.
    std::function<void()> paid, leftEarly, failed;
    int loads = 0, shows = 0;
    void installAds() {
        RewardManager::ads.isLoaded = [] { return true; };
        RewardManager::ads.load = [this](auto, auto) { ++loads; };
        RewardManager::ads.show = [this](auto p, auto l, auto f) {
            ++shows;
            paid = p;
            leftEarly = l;
            failed = f;
        };
    }
};

TEST_F(RewardTest, ClosePressEndsOnlyTheCurrentOfferAndOnlyOnce) {
    RewardManager& r = RewardManager::Instance();
    frames(1);
    int firstFailed = 0, secondFailed = 0, watched = 0;
    r.init([&] { ++watched; }, [&] { ++firstFailed; });
    r.closeAd();
    EXPECT_EQ(firstFailed, 1);
    // Each init replaces the offer before it, so three in a row followed by one press must give a
    // single failure, not three.
    for (int i = 0; i < 3; ++i) r.init([&] { ++watched; }, [&] { ++secondFailed; });
    EXPECT_TRUE(r.panel->activeSelf());
    r.close->click();
    r.close2->click();  // the panel is already gone; nothing more runs
    EXPECT_EQ(firstFailed, 1);
    EXPECT_EQ(secondFailed, 1);
    EXPECT_EQ(watched, 0);
    EXPECT_FALSE(r.panel->activeSelf());
}

TEST_F(RewardTest, EachWayAnAdvertEndsRunsOneContinuation) {
    installAds();
    RewardManager& r = RewardManager::Instance();
    frames(1);
    EXPECT_EQ(loads, 1);  // the first advert is asked for at start
    EXPECT_TRUE(RewardManager::isRewardLoaded());
    struct Case { const char* how; int watched, declined; };
    // Leaving early and failing to play both count as declined; only the paid ending runs the
    // watched continuation.
    for (Case c : {Case{"paid", 1, 0}, Case{"left", 0, 1}, Case{"failed", 0, 1}}) {
        int watched = 0, declined = 0;
        r.init([&] { ++watched; }, [&] { ++declined; });
        r.watch->click();
        EXPECT_FALSE(r.panel->activeSelf());
        std::string how = c.how;
        // The click above made show fill these members, so the ending can only be called after it.
        auto& end = how == "paid" ? paid : how == "left" ? leftEarly : failed;
        end();
        end();  // a late second report of the same advert changes nothing
        EXPECT_EQ(watched, c.watched) << how;
        EXPECT_EQ(declined, c.declined) << how;
    }
    EXPECT_EQ(shows, 3);
}

TEST_F(RewardTest, WithoutAnAdsServiceNothingIsLoadedAndWatchingDeclines) {
    EXPECT_FALSE(RewardManager::isRewardLoaded());
    RewardManager& r = RewardManager::Instance();
    frames(1);
    int declined = 0;
    r.init([] {}, [&] { ++declined; });
    // With no show function to call, the press goes straight to the declined continuation and
    // still closes the panel.
    r.watch->click();
    EXPECT_EQ(declined, 1);
    EXPECT_FALSE(r.panel->activeSelf());
}

// The panel sits inside the screen, speaks the player's language and reads from the right in Arabic.
TEST_F(RewardTest, PanelFitsTheScreenInThePlayersLanguage) {
    RewardManager& r = RewardManager::Instance();
    frames(1);
    for (const char* code : {"en", "ar"}) {
        SCOPED_TRACE(code);
        Localization::SetSelectedLocale(*Localization::FindLocale(code));
        // Null continuations are allowed, and closeAd below has to cope with them too.
        r.init(nullptr, nullptr);
        Rect panel = RectTransform::of(*r.panel).rect();
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.x + panel.width, 1280);
        EXPECT_LE(panel.y + panel.height, 720);
        EXPECT_EQ(r.offerText->text, Localization::GetDisplayString("Store", "REWARD_OFFER"));
        EXPECT_FALSE(r.offerText->text.empty());
        const float watchX = RectTransform::of(r.watch->gameObject()).rect().x;
        const float closeX = RectTransform::of(r.close->gameObject()).rect().x;
        // One comparison serves both languages: English needs the watch button left of the close
        // button, Arabic needs it not to be.
        EXPECT_EQ(watchX < closeX, std::string(code) == "en");
        r.closeAd();
    }
    // The chosen locale is global, so without this later tests would start in Arabic.
    Localization::ResetForTests();
}

}  // namespace
