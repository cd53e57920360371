// The store panel, the stadium and ring choosers, and the shop hub with its showcases.
#include <gtest/gtest.h>

#include "catalogue/data_import_manager.h"
#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "platform/automation/state_registry.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "store/coin_manager.h"
#include "store/reward_manager.h"
#include "store/ring_selector.h"
#include "store/shop_manager.h"
#include "store/stadium_selector.h"
#include "store/store_panel.h"
#include "store/store_state.h"
#include "store_fixture.h"

using namespace pf;

namespace {

// Plays the store's screens as a player would, tapping named objects and then reading the scene,
// the balances and the saved preferences. The screens share global state, namely the two
// catalogues, the advert functions, the balances and the preferences, so the fixture restarts the
// catalogues around a test and clears the advert functions after it. Objects start and refresh as
// frames run, which is why tests advance frames between an action and the check that depends on
// it. The selectors without a scene are the exception: they are used before any start.
class StoreScreensTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        StadiumsManager::restart();
        RingController::restart();
    }
    void TearDown() override {
        // The advert functions capture the test's local variables by reference. Those are gone by
        // now, so the functions are dropped before the base teardown runs.
        RewardManager::ads = {};
        StoreTest::TearDown();
        StadiumsManager::restart();
        RingController::restart();
    }
    // Walks a path such as StoreRing-gold/buy. The first part, up to the slash at index 14, is
    // looked up in the whole scene; later parts are looked up below the object found so far. A
    // missing part gives null at once.
    static GameObject* find(const std::string& path) {
        GameObject* at = nullptr;
        size_t from = 0;
        while (true) {
            size_t slash = path.find('/', from);
            std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (!at) at = GameObject::Find(part);
            else if (Transform* t = at->transform().Find(part)) at = &t->gameObject();
            else return nullptr;
            if (!at || slash == std::string::npos) return at;
            from = slash + 1;
        }
    }
    // A missing object counts as inactive, so a false answer alone doesn't tell hidden from
    // absent; use find for that.
    static bool active(const std::string& path) {
        GameObject* go = find(path);
        return go && go->activeInHierarchy();
    }
    // Relies on the label being a child named after its button with .Label added, and gives an
    // empty text when there is none.
    static std::string buttonText(Button* b) {
        Transform* t = b->transform().Find(b->gameObject().name() + ".Label");
        return t ? t->gameObject().GetComponent<Text>()->text : "";
    }
};

TEST_F(StoreScreensTest, PanelSellsAtExactlyTheBalanceAndRefusesWhatItCannotPay) {
    StoreManager& store = buildStorePanel(false);
    frames(2);
    store.OpenStore();
    frames(1);
    // Rows for both tabs exist as soon as the store opens; changing tabs only switches which list
    // is active.
    EXPECT_EQ(store.rowNames().size(),
              StadiumsManager::instance().stadiums.size() + RingController::Instance().rings.size());
    EXPECT_TRUE(active("RingList"));  // the rings tab comes first
    EXPECT_FALSE(active("StadiumList"));
    EXPECT_TRUE(active("StoreRing-silver/purchased"));  // given from the start
    EXPECT_FALSE(active("StoreRing-silver/buy"));

    const int harbour = StadiumsManager::instance().getStadiumByShortName("harbour")->price;
    CoinManager::SetCoin(harbour);
    ASSERT_EQ(tap("StadiumTab"), 0);
    EXPECT_TRUE(active("StadiumList"));
    // The button of the tab on show is disabled and the other one stays usable.
    EXPECT_FALSE(store.stadiumStoreButton->interactable);
    EXPECT_TRUE(store.ringStoreButton->interactable);
    ASSERT_EQ(tap("StoreStadium-harbour/buy"), 0);
    EXPECT_EQ(CoinManager::GetCoin(), 0);
    EXPECT_EQ(store.coinText->text, "0");
    EXPECT_TRUE(active("StoreStadium-harbour/purchased"));
    EXPECT_FALSE(active("StoreStadium-harbour/buy"));

    // Too dear with no coins left, whatever the money balance: no change anywhere, the button stays.
    wallet::setMoney(100000);
    ASSERT_EQ(tap("StoreStadium-volcano/buy"), 0);
    EXPECT_TRUE(active("StoreStadium-volcano/buy"));
    EXPECT_FALSE(StadiumsManager::instance().getStadiumByShortName("volcano")->isPurchased);
    EXPECT_EQ(wallet::money(), 100000);

    const int gold = RingController::Instance().getRingById("gold")->price;
    CoinManager::SetCoin(gold);
    // The ring rows are hidden while the stadium tab is open, so the tab has to change before the
    // tap.
    ASSERT_EQ(tap("RingTab"), 0);
    ASSERT_EQ(tap("StoreRing-gold/buy"), 0);
    EXPECT_EQ(CoinManager::GetCoin(), 0);
    EXPECT_TRUE(active("StoreRing-gold/purchased"));

    store.CloseStore();
    frames(1);
    EXPECT_TRUE(store.rowNames().empty());
    // Closing removes the rows instead of hiding them, so the next opening builds them anew from
    // the catalogues.
    EXPECT_EQ(find("StoreStadium-harbour"), nullptr);
    EXPECT_FALSE(storeState()["open"].get<bool>());
    // What was bought survives a new run.
    StadiumsManager::restart();
    RingController::restart();
    store.OpenStore();
    frames(1);
    EXPECT_TRUE(active("StoreRing-gold/purchased"));
    EXPECT_TRUE(StadiumsManager::instance().getStadiumByShortName("harbour")->isPurchased);
}

TEST_F(StoreScreensTest, AdvertButtonFollowsTheSlotAndPaysOnlyAWatchedAdvert) {
    StoreManager& store = buildStorePanel(false);
    frames(2);
    store.OpenStore();
    frames(1);
    // No ads service at all: the button says so and does nothing.
    EXPECT_FALSE(store.watchAdButton->interactable);
    EXPECT_EQ(buttonText(store.watchAdButton), "Advert not loaded");
    // Called directly, past the disabled button, so the manager itself must cope with empty advert
    // functions.
    store.WatchAd();
    EXPECT_EQ(CoinManager::GetCoin(), 0);

    // Models the advert slot: show empties it, and load only counts, so the test fills the slot by
    // hand when it wants an advert ready.
    bool loaded = false;
    int loads = 0, shows = 0;
    std::function<void()> paid, leftEarly;
    RewardManager::ads.isLoaded = [&] { return loaded; };
    RewardManager::ads.load = [&](auto, auto) { ++loads; };
    RewardManager::ads.show = [&](auto p, auto l, auto) {
        ++shows;
        loaded = false;
        paid = p;
        leftEarly = l;
    };
    frames(1);
    // A tap result of 0 doesn't mean that the button acted, so the count of adverts shown is what
    // proves the press did nothing.
    ASSERT_EQ(tap("StoreWatchAd"), 0);
    EXPECT_EQ(shows, 0);  // not loaded yet

    loaded = true;
    // The button picks up the slot's state during a frame, so one must pass before the check and
    // the tap.
    frames(1);
    EXPECT_TRUE(store.watchAdButton->interactable);
    ASSERT_EQ(tap("StoreWatchAd"), 0);
    ASSERT_EQ(shows, 1);
    leftEarly();
    EXPECT_EQ(CoinManager::GetCoin(), 0);
    EXPECT_EQ(loads, 1);  // the next advert is asked for however the last one ended

    // Starting from 5 instead of 0 shows that the reward is added to the balance and doesn't
    // replace it.
    CoinManager::SetCoin(5);
    loaded = true;
    frames(1);
    ASSERT_EQ(tap("StoreWatchAd"), 0);
    ASSERT_EQ(shows, 2);
    ASSERT_EQ(tap("StoreWatchAd"), 0);  // the advert on screen was the loaded one: nothing more to show
    EXPECT_EQ(shows, 2);
    paid();
    EXPECT_EQ(CoinManager::GetCoin(), 5 + StoreManager::kAdReward);
    EXPECT_EQ(store.coinText->text, std::to_string(5 + StoreManager::kAdReward));
    EXPECT_EQ(loads, 2);
}

TEST_F(StoreScreensTest, ChoosersShowLockedGoodsButHandOutTheLastOwnedOne) {
    // Saved before the selectors exist, because they read the favourite when they start.
    PlayerPrefs::SetString(RingController::kFavKey, "gold");  // a ring not owned
    auto& stadiums = GameObject::Create("Stadiums").AddComponent<StadiumSelector>();
    auto& rings = GameObject::Create("Rings").AddComponent<RingSelector>();
    auto& lock = GameObject::Create("Lock");
    rings.lockIcon = &lock;
    auto& stadiumLock = GameObject::Create("StadiumLock");
    stadiums.lockIcon = &stadiumLock;
    // The selectors start in this frame and set their lock icons, so the icons had to be assigned
    // before it.
    frames(1);

    EXPECT_EQ(rings.rings[size_t(rings.currentRingIndex)]->id, "gold");
    EXPECT_TRUE(lock.activeSelf());
    EXPECT_EQ(rings.GetSelectedRing()->id, RingController::kNoRing);  // the first entry, none owned seen
    rings.SetFavRing();
    EXPECT_EQ(PlayerPrefs::GetString(RingController::kFavKey, ""), "gold");  // the ring on display

    struct Step {
        const char* move;
        const char* shown;
        bool locked;
        const char* selected;
    };
    // The steps build on one another, starting from gold. Silver is owned and becomes the
    // selection; bronze is locked, so the display moves on while the selection stays silver. Going
    // back past gold to simple selects simple, and one more step back wraps round to royal, which
    // is locked and leaves simple selected.
    const Step steps[] = {
        {"next", "silver", false, "silver"},
        {"next", "bronze", true, "silver"},
        {"prev", "silver", false, "silver"},
        {"prev", "gold", true, "silver"},
        {"prev", "simple", false, "simple"},
        {"prev", "royal", true, "simple"},  // round to the last
        {"next", "simple", false, "simple"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.move) + " to " + s.shown);
        std::string(s.move) == "next" ? rings.NextRing() : rings.PreviousRing();
        EXPECT_EQ(rings.rings[size_t(rings.currentRingIndex)]->id, s.shown);
        EXPECT_EQ(lock.activeSelf(), s.locked);
        EXPECT_EQ(rings.GetSelectedRing()->id, s.selected);
    }

    EXPECT_EQ(stadiums.stadiums[size_t(stadiums.currentStadiumIndex)].shortName, "default");
    stadiums.NextStadium();
    EXPECT_TRUE(stadiumLock.activeSelf());
    // Unlike SetFavRing above, which saves the ring on display even when locked, this saves the
    // last owned stadium.
    stadiums.SetFavStadium();
    EXPECT_EQ(PlayerPrefs::GetString(StadiumsManager::kFavKey, ""), "default");  // only owned ones
    EXPECT_EQ(stadiums.GetSelectedStadium()->shortName, "default");
}

TEST_F(StoreScreensTest, EmptyCataloguesLeaveTheChoosersWithNothingToHand) {
    // Plain local objects that are never started, so their lists stay empty. Both indexes, 3 and
    // -1, are then out of range and must be ignored, and the selection is null.
    StadiumSelector stadiums;
    RingSelector rings;
    stadiums.ShowStadium(3);
    rings.ShowRing(-1);
    EXPECT_EQ(stadiums.GetSelectedStadium(), nullptr);
    EXPECT_EQ(rings.GetSelectedRing(), nullptr);
}

// Adds the shop's scenes and a bare menu scene, so that leaving the hub has somewhere to go
// without building the whole menu.
class ShopTest : public StoreScreensTest {
protected:
    void SetUp() override {
        StoreScreensTest::SetUp();
        registerShopScenes();
        SceneManager::Register("Menu-sc", [] { GameObject::Create("MenuStandIn"); });
    }
};

TEST_F(ShopTest, HubLeavesOnceForTwoQuickTapsAndGoesHomeOnTheBackKey) {
    wallet::setMoney(1234);
    int showcaseLoads = 0;
    // Registered after the shop's own scenes so that it takes the place of the formation showcase
    // and counts how often it is loaded.
    SceneManager::Register(kShopFormationScene, [&] { ++showcaseLoads; });
    load(kShopScene);
    EXPECT_EQ(GameObject::Find("MoneyText")->GetComponent<WorldText>()->text, "1234");
    seconds(0.1f);
    ASSERT_EQ(tap("shopItem_1"), 0);
    seconds(0.3f);  // the press has sprung back, the load is still to come
    tap("shopItem_1");
    // Long enough for the delayed load and for a second one, had the second tap started it, so a
    // count of 1 is final.
    seconds(1);
    EXPECT_EQ(showcaseLoads, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kShopFormationScene);

    load(kShopScene);
    // The key stays down for one whole frame so that the hub sees the press; the frames after the
    // release let the scene change.
    InputEvents::keyDown(KeyCode::Escape);
    frames(1);
    InputEvents::keyUp(KeyCode::Escape);
    frames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu-sc");
}

TEST_F(ShopTest, TeamShowcaseListsTheCupTeamsWithAttributesAndTheTeamInUse) {
    auto& settings = GlobalGameSettings::Instance();
    DataImportManager::Instance();
    // The settings are a singleton that an earlier test may have filled already, so they are
    // filled only when empty.
    if (settings.availableTeams.empty()) settings.fillAvailableTeams();
    ASSERT_EQ(settings.availableTeams.size(), 32u);
    // The favourite is stored as a team id, not a position. Using the id of the team at position 3
    // means that only item 3 may be marked in use and lose its price.
    PlayerPrefs::SetInt("favTeamA-2", settings.availableTeams[3]->teamId);
    load(kShopTeamScene);
    nlohmann::json state = *StateRegistry::Take("shop");
    ASSERT_EQ(state["items"].size(), 32u);
    const auto& first = state["items"][0];
    EXPECT_EQ(first["itemIndex"], 1000);
    EXPECT_EQ(first["teamId"], settings.availableTeams[0]->teamId);
    auto attributes = settings.availableTeams[0]->getTeamAttributes();
    // The showcase publishes attributes as text of whole numbers, so the value is cast to int
    // before it is compared.
    EXPECT_EQ(first["power"], std::to_string(int(attributes[0])));
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(state["items"][i]["isInUse"], i == 3 ? 1 : 0);
        EXPECT_EQ(state["items"][i]["priceShown"], i != 3);
    }
    const int money = wallet::money();
    ASSERT_EQ(tap("Btn-Back"), 0);
    seconds(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), kShopScene);
    EXPECT_EQ(wallet::money(), money);  // a showcase sells nothing
}

TEST_F(ShopTest, FormationShowcaseNamesEveryFormation) {
    // For formations the saved favourite is the position itself, so 2 marks the third item.
    PlayerPrefs::SetInt("favFormationA", 2);
    load(kShopFormationScene);
    nlohmann::json state = *StateRegistry::Take("shop");
    const auto& formations = GlobalGameSettings::Instance().availableFormations;
    ASSERT_EQ(state["items"].size(), formations.size());
    for (size_t i = 0; i < formations.size(); ++i) {
        SCOPED_TRACE(i);
        // Formation items are numbered from 100 where teams start at 1000, so position 2 has index
        // 102.
        EXPECT_EQ(state["items"][i]["itemIndex"], 100 + int(i));
        EXPECT_EQ(state["items"][i]["name"], formations[i].formationName);
        EXPECT_EQ(state["items"][i]["itemPrice"], formations[i].formationPrice);
        EXPECT_EQ(state["items"][i]["isInUse"], i == 2 ? 1 : 0);
    }
}

}  // namespace
