// Balances, the free-coin offer of the menu and the coin-pack screen.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/camera/camera.h"
#include "platform/l10n/localization.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"
#include "store/free_coin_controller.h"
#include "store/money_controller.h"
#include "store_fixture.h"

using namespace pf;

namespace {

// Checks the two balances, which are stored apart, and the two screens that pay into the money
// one. The tests load a registered scene, move time on with seconds(), tap buttons by name and
// read the balances back. The free-coin tests replace the controller's clock, so whether the offer
// appears depends on the stored lastPlayTime alone. That preference must therefore be written
// before the scene is loaded.
TEST_F(StoreTest, CoinBalanceStartsAtZeroAndRemoveDoesNotCheck) {
    EXPECT_EQ(CoinManager::GetCoin(), 0);
    CoinManager::AddCoin(10);
    CoinManager::AddCoin(3);
    EXPECT_EQ(CoinManager::GetCoin(), 13);
    CoinManager::RemoveCoin(20);
    EXPECT_EQ(CoinManager::GetCoin(), -7);
    CoinManager::SetCoin(5);
    EXPECT_EQ(PlayerPrefs::GetInt("coin"), 5);
    EXPECT_EQ(wallet::money(), 0);  // the other balance is untouched
}

// 500 more than a balance 10 below the maximum would overflow an int, as would taking 20 from one
// just above the minimum; both must stop at the limit instead of wrapping round.
TEST_F(StoreTest, CoinBalanceStopsAtTheEndsOfItsRange) {
    CoinManager::SetCoin(std::numeric_limits<int>::max() - 10);
    CoinManager::AddCoin(500);
    EXPECT_EQ(CoinManager::GetCoin(), std::numeric_limits<int>::max());
    CoinManager::SetCoin(std::numeric_limits<int>::min() + 1);
    CoinManager::RemoveCoin(20);
    EXPECT_EQ(CoinManager::GetCoin(), std::numeric_limits<int>::min());
}

class FreeCoinTest : public StoreTest {
protected:
    // Small enough for a 32-bit integer, so the tests can store and compare it through SetInt and
    // GetInt.
    static constexpr std::int64_t kNow = 1'000'000;
    void SetUp() override {
        StoreTest::SetUp();
        FreeCoinController::clock = [] { return kNow; };
        SceneManager::Register("FreeCoinMenu-sc", [] {
            GameObject& cam = GameObject::Create("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({0, 0, -10});
            cam.AddComponent<Camera>();
            buildFreeCoinOffer({0, -2, 0});
        });
    }
    void TearDown() override {
        // The clock is static and would outlast the test, so it is cleared before the base fixture
        // is torn down.
        FreeCoinController::clock = nullptr;
        StoreTest::TearDown();
    }
    // A missing object and an inactive one both count as not shown.
    static bool offerShown() {
        GameObject* offer = GameObject::Find("FreeCoins");
        return offer && offer->activeSelf();
    }
};

TEST_F(FreeCoinTest, FirstVisitShowsTheOfferAndATapPaysOnceThenTheMenuHidesIt) {
    load("FreeCoinMenu-sc");
    ASSERT_TRUE(offerShown());
    EXPECT_EQ(PlayerPrefs::GetInt("lastPlayTime", -1), kNow);
    auto* c = GameObject::Find("FreeCoins")->GetComponent<FreeCoinController>();
    EXPECT_EQ(c->offerText->text, "+10 money every 6 hours!");
    seconds(1.1f);
    ASSERT_EQ(tap("FreeCoinsButton"), 0);
    ASSERT_EQ(tap("FreeCoinsButton"), 0);
    EXPECT_EQ(wallet::money(), 10);
    seconds(1.1f);  // the menu reloads
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(wallet::money(), 10);
}

TEST_F(FreeCoinTest, TheIntervalRunsFromWhenTheOfferWasLastShown) {
    struct Case { std::int64_t ago; bool shown; };
    // One minute short of six hours (21540 s) hides the offer; exactly 21600 s already shows it.
    for (Case c : {Case{6 * 3600 - 60, false}, Case{6 * 3600, true}, Case{9 * 3600, true}}) {
        Engine::get().reset();
        PlayerPrefs::SetInt("lastPlayTime", static_cast<int>(kNow - c.ago));
        load("FreeCoinMenu-sc");
        EXPECT_EQ(offerShown(), c.shown) << c.ago;
        // Shown but left untaken still starts the interval again.
        EXPECT_EQ(PlayerPrefs::GetInt("lastPlayTime"), c.shown ? kNow : kNow - c.ago) << c.ago;
    }
}

// Past January 2038 the time no longer fits the 32-bit integer every install wrote so far.
TEST_F(FreeCoinTest, TimesBeyondThirtyTwoBitsAreKeptAndOldValuesStillRead) {
    // 4294967296 is beyond a signed and an unsigned 32-bit integer alike.
    constexpr std::int64_t kLate = std::int64_t{1} << 32;  // about 2106
    struct Case {
        const char* what;
        std::int64_t now;
        std::function<void()> stored;
        bool shown;
    };
    const Case cases[] = {
        {"old int value, interval over", kLate, [] { PlayerPrefs::SetInt("lastPlayTime", 2'000'000'000); }, true},
        {"late value an hour ago", kLate, [] { PlayerPrefs::SetString("lastPlayTime", std::to_string(kLate - 3600)); },
         false},
        {"unreadable value", kNow, [] { PlayerPrefs::SetString("lastPlayTime", "soon"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::get().reset();
        // Clears what the case before stored, and must come before c.stored() or it would wipe
        // this case's value.
        PlayerPrefs::DeleteAll();
        const std::int64_t now = c.now;
        // Captured by value, as the clock is kept beyond this statement.
        FreeCoinController::clock = [now] { return now; };
        c.stored();
        load("FreeCoinMenu-sc");
        EXPECT_EQ(offerShown(), c.shown);
        if (c.shown) EXPECT_EQ(FreeCoinController::storedLastPlayTime(), now);
    }
    // While the time fits it is still written as the integer older builds read.
    EXPECT_EQ(PlayerPrefs::GetInt("lastPlayTime", -1), kNow);
}

TEST_F(FreeCoinTest, TapWithinTheFirstSecondDoesNothing) {
    load("FreeCoinMenu-sc");
    seconds(0.5f);
    tap("FreeCoinsButton");
    // Long enough to show that the early tap was dropped, not held back and paid later.
    seconds(2);
    EXPECT_EQ(wallet::money(), 0);
    EXPECT_TRUE(offerShown());
}

class CoinPackTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        registerStoreScenes();
        // A stand-alone scene with one marker gives the back button somewhere to arrive.
        SceneManager::Register("Menu-sc", [] { GameObject::Create("MenuMarker"); });
    }
    // Looked up on every call, because a reload builds the scene again and an older reference
    // would point at the previous controller.
    static MoneyController& screen() { return *GameObject::Find("MoneyController")->GetComponent<MoneyController>(); }
};

TEST_F(CoinPackTest, PacksAddToTheMoneyBalanceAndAQuickSecondTapIsIgnored) {
    wallet::setMoney(40);
    load(kCoinPackScene);
    EXPECT_EQ(screen().balanceText->text, "40");

    ASSERT_EQ(tap("coinPack_1"), 0);
    EXPECT_EQ(wallet::money(), 40);
    // The first pack pays nothing and leaves taps enabled, which the next tap relies on.
    EXPECT_TRUE(screen().canTap);

    ASSERT_EQ(tap("coinPack_2"), 0);
    ASSERT_EQ(tap("coinPack_2"), 0);  // inside the press animation
    // 40 + 500, paid once although the pack was tapped twice.
    EXPECT_EQ(wallet::money(), 540);
    EXPECT_EQ(screen().availableMoney, 540);
    EXPECT_EQ(screen().balanceText->text, "540");
    seconds(1.6f);  // reloaded with the new balance
    EXPECT_EQ(screen().balanceText->text, "540");
    ASSERT_EQ(tap("coinPack_3"), 0);
    // 540 + 2500.
    EXPECT_EQ(wallet::money(), 3040);
    EXPECT_EQ(CoinManager::GetCoin(), 0);
}

TEST_F(CoinPackTest, BackGoesToTheMenuAfterASecond) {
    load(kCoinPackScene);
    ASSERT_EQ(tap("Btn-Back"), 0);
    seconds(0.8f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kCoinPackScene);
    // 1.2 s in all, past the one-second delay.
    seconds(0.4f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu-sc");
}

}  // namespace

// The offer counts its hours in each language's plural forms (Arabic has a dual and a form for
// 3 to 10); the prize is money, never coins.
TEST_F(FreeCoinTest, OfferLineReadsRightForEveryCountInEveryLanguage) {
    struct Case {
        const char* language;
        int hours;
        const char* expected;
    } const cases[] = {
        {"en", 6, "+10 money every 6 hours!"},          {"en", 1, "+10 money every hour!"},
        {"fr", 6, "+10 d’argent toutes les 6 heures !"}, {"fr", 1, "+10 d’argent chaque heure !"},
        {"es", 6, "¡+10 de dinero cada 6 horas!"},      {"es", 1, "¡+10 de dinero cada hora!"},
        {"pt", 6, "+10 de dinheiro a cada 6 horas!"},   {"pt", 1, "+10 de dinheiro a cada hora!"},
        {"tr", 6, "Her 6 saatte +10 para!"},            {"tr", 1, "Her saat +10 para!"},
        {"id", 6, "+10 uang setiap 6 jam!"},            {"id", 1, "+10 uang setiap 1 jam!"},
        {"ar", 6, "+10 من المال كل 6 ساعات!"},          {"ar", 1, "+10 من المال كل ساعة!"},
        {"ar", 2, "+10 من المال كل ساعتين!"},           {"ar", 12, "+10 من المال كل 12 ساعة!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.hours));
        Localization::SetSelectedLocale(*Localization::FindLocale(c.language));
        EXPECT_EQ(FreeCoinController::offerLine(10, c.hours), c.expected);
    }
    Localization::ResetForTests();
}
