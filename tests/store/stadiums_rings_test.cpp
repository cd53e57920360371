// The stadium and ring catalogues: purchases, ownership across runs, and ring composition.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "platform/prefs/player_prefs.h"
#include "platform/render/texture.h"
#include "store/coin_manager.h"
#include "store/ring_controller.h"
#include "store/stadiums_manager.h"
#include "tests/store/store_fixture.h"

using pf::Color;

namespace {

// Checks the two catalogues against the saved preferences and the coin balance: what is owned at
// the start, what a purchase takes and what is still owned later. Both are singletons, and restart
// makes the next access start afresh from content and preferences, which is how a test plays a new
// run of the game. The fixture restarts them on both sides of a test, after the base SetUp has
// prepared the preferences, so purchases don't carry over. The remaining tests compose small
// solid-coloured logos with frames and read single pixels back.
class CatalogueTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        StadiumsManager::restart();
        RingController::restart();
    }
    void TearDown() override {
        StadiumsManager::restart();
        RingController::restart();
        StoreTest::TearDown();
    }
};

// One solid colour means that a sampled pixel shows whether it came from the logo or the frame.
std::shared_ptr<pf::Texture> filled(int n, Color c) {
    auto t = pf::Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) t->SetPixel(x, y, c);
    return t;
}

TEST_F(CatalogueTest, ContentHasDistinctStadiumsAndFramedRings) {
    auto& stadiums = StadiumsManager::instance().stadiums;
    ASSERT_GE(stadiums.size(), 6u);
    std::set<std::string> looks;
    // Equal looks dump to the same text and collapse in the set, so the sizes agree only when no
    // two stadiums look alike.
    for (const auto& s : stadiums) looks.insert(s.look.dump());
    EXPECT_EQ(looks.size(), stadiums.size());
    ASSERT_NE(StadiumsManager::instance().getStadiumByShortName("default"), nullptr);
    EXPECT_TRUE(StadiumsManager::instance().getStadiumByShortName("default")->isPurchased);

    auto& rc = RingController::Instance();
    int framed = 0;
    for (const auto& r : rc.rings) {
        // The entry for no ring has no pictures to load or measure.
        if (r->id == RingController::kNoRing) continue;
        RingController::loadPictures(*r);
        ASSERT_TRUE(r->texture && r->texture_small) << r->id;
        EXPECT_EQ(r->texture->width(), 800) << r->id;
        EXPECT_EQ(r->texture_small->width(), 200) << r->id;
        // Corners are the cut-away key colour, the centre shows the logo.
        EXPECT_TRUE(RingController::colorSimilar(r->texture_small->GetPixel(0, 0), RingController::kKeyGreen, 0.2f));
        // The middle of the 200 pixel picture must be fully clear, or the ring would cover the
        // logo.
        EXPECT_EQ(r->texture_small->GetPixel(100, 100).a, 0);
        ++framed;
    }
    EXPECT_GE(framed, 8);
    EXPECT_EQ(rc.GetRing(), nullptr);  // "simple" carries the flag: masked logos stay plain
}

TEST_F(CatalogueTest, StadiumAtExactlyTheBalanceStaysOwnedAfterARestart) {
    Stadium* s = StadiumsManager::instance().getStadiumByShortName("harbour");
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->isPurchased);
    // The two sides of the price limit: one coin short is refused and leaves the balance alone,
    // the exact price is accepted and leaves 0.
    CoinManager::SetCoin(s->price - 1);
    EXPECT_FALSE(StadiumsManager::instance().purchaseStadium(s));
    EXPECT_EQ(CoinManager::GetCoin(), s->price - 1);
    CoinManager::SetCoin(s->price);
    EXPECT_TRUE(StadiumsManager::instance().purchaseStadium(s));
    EXPECT_EQ(CoinManager::GetCoin(), 0);
    CoinManager::SetCoin(500);
    EXPECT_FALSE(StadiumsManager::instance().purchaseStadium(s));  // owned: nothing taken
    EXPECT_FALSE(StadiumsManager::instance().purchaseStadium(nullptr));
    EXPECT_EQ(CoinManager::GetCoin(), 500);

    // Ownership has to come back from the preferences here; neon, never bought, shows that it is
    // saved for each stadium separately.
    StadiumsManager::restart();
    EXPECT_TRUE(StadiumsManager::instance().getStadiumByShortName("harbour")->isPurchased);
    EXPECT_FALSE(StadiumsManager::instance().getStadiumByShortName("neon")->isPurchased);
}

TEST_F(CatalogueTest, RingPurchasesTakeCoinsOnlyWhenTheyHappen) {
    auto& rc = RingController::Instance();
    ASSERT_TRUE(rc.getRingById("silver")->unlocked);  // given from the start, no key written
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("ring-silver"));
    const int gold = rc.getRingById("gold")->price;
    struct Case {
        const char* id;
        int coins;
        bool bought;
    } cases[] = {{"nosuch", 1000, false}, {"silver", 1000, false}, {"gold", gold - 1, false}, {"gold", gold, true}};
    // The order matters: gold one coin short comes before gold at its full price, since afterwards
    // a refusal could just as well mean that it is already owned.
    for (const auto& c : cases) {
        CoinManager::SetCoin(c.coins);
        EXPECT_EQ(rc.PurchaseRing(c.id), c.bought) << c.id;
        EXPECT_EQ(CoinManager::GetCoin(), c.bought ? c.coins - gold : c.coins) << c.id;
    }
    RingController::restart();
    EXPECT_TRUE(RingController::Instance().getRingById("gold")->unlocked);
    EXPECT_TRUE(RingController::Instance().getRingById("silver")->unlocked);
    EXPECT_FALSE(RingController::Instance().getRingById("fire")->unlocked);
}

TEST_F(CatalogueTest, CompositionPixelRules) {
    const Color key = RingController::kKeyGreen, red{1, 0, 0, 1}, blue{0, 0, 1, 1}, clear{0, 0, 0, 0};
    auto frame = pf::Texture::Create(4, 4);
    frame->SetPixel(0, 0, key);                // cut away
    frame->SetPixel(1, 0, blue);               // the ring over the logo
    frame->SetPixel(2, 0, clear);              // logo shows through
    frame->SetPixel(3, 0, {0, 0, 1, 0.5f});    // half blended, made opaque
    auto logo = filled(4, red);
    logo->SetPixel(0, 1, clear);               // under a clear frame pixel (row 1 is clear)
    auto out = RingController::mergeTexture(logo, frame);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixel(0, 0).a, 0);
    EXPECT_EQ(out->GetPixel(1, 0).b, 1);
    EXPECT_EQ(out->GetPixel(2, 0).r, 1);
    // Blue at alpha 0.5 over opaque red gives 0.5 of each; the tolerance leaves room for rounding
    // in the stored pixel.
    Color half = out->GetPixel(3, 0);
    EXPECT_NEAR(half.r, 0.5f, 0.01f);
    EXPECT_NEAR(half.b, 0.5f, 0.01f);
    EXPECT_EQ(half.a, 1);
    Color white = out->GetPixel(0, 1);  // clear over clear becomes opaque white
    EXPECT_EQ(white.r, 1);
    EXPECT_EQ(white.g, 1);
    EXPECT_EQ(white.a, 1);
    // Without a frame there is nothing to merge, and the result is null rather than the logo;
    // applyRing is the one that falls back to the logo.
    EXPECT_EQ(RingController::mergeTexture(logo, nullptr), nullptr);
    // A different green must stay outside the tolerance, or greens drawn in a ring would be cut
    // away with the key colour.
    EXPECT_FALSE(RingController::colorSimilar(key, {0.4f, 0.7f, 0, 1}, 0.2f));
}

TEST_F(CatalogueTest, ApplyRingSizesAndFallbacks) {
    auto gold = RingController::Instance().getRingById("gold");
    ASSERT_TRUE(gold);
    auto big = filled(800, {1, 0, 0, 1}), small = filled(200, {1, 0, 0, 1});
    // The result takes the small ring's size, so a logo of 800 and one of 200 both come out 200
    // wide.
    EXPECT_EQ(RingController::applyRing(big, gold.get())->width(), 200);
    EXPECT_EQ(RingController::applyRing(small, gold.get())->width(), 200);
    // A smaller logo fills the ring instead of sitting in its corner.
    auto tiny = filled(128, {1, 0, 0, 1});
    auto framed = RingController::applyRing(tiny, gold.get());
    EXPECT_EQ(framed->width(), 200);
    // Column 160 lies beyond the logo's own 128 pixels, so it is red only if the logo was
    // stretched to 200.
    EXPECT_EQ(framed->GetPixel(160, 100).r, 1);
    EXPECT_EQ(framed->GetPixel(160, 100).g, 0);
    // Compares the pointers: with no ring the very same texture comes back, not a copy.
    EXPECT_EQ(RingController::applyRing(small, nullptr), small);
    Ring bare;  // no pictures: the plain logo is kept
    EXPECT_EQ(RingController::applyRing(small, &bare), small);
    // The first form follows the flagged ring; "simple" flagged leaves logos untouched.
    EXPECT_EQ(RingController::Instance().applyRing(small), small);
}

TEST_F(CatalogueTest, BadCataloguesAreRefusedWithAReason) {
    // Three kinds of bad input: an object where a list is expected, an entry with nothing but a
    // name, and a negative price.
    EXPECT_THROW(StadiumsManager::parse(nlohmann::json::object()), std::runtime_error);
    EXPECT_THROW(StadiumsManager::parse(nlohmann::json::parse(R"([{"name":"X"}])")), std::runtime_error);
    EXPECT_THROW(RingController::parse(nlohmann::json::parse(R"([{"id":"a","name":"A","price":-1}])"), false),
                 std::runtime_error);
}

}  // namespace
