// Coins and money are two balances that buy different things. The screens of the money
// balance (money packs, the shop hub, the free gift) show banknotes and never the word for
// coins, in every language, so a player does not look for bought money in the coin store.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/l10n/localization.h"
#include "platform/render/world_renderers.h"
#include "store/free_coin_controller.h"
#include "store/money_controller.h"
#include "store/shop_manager.h"
#include "store_fixture.h"

using namespace pf;

namespace {

class TwoBalances : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Localization::ResetForTests();
        registerStoreScenes();
        registerShopScenes();
    }
    void TearDown() override {
        Localization::ResetForTests();
        StoreTest::TearDown();
    }
    static std::string lower(std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // Every text on screen, and whether an object of that name is shown.
    static std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        for (const auto& object : Engine::get().objects())
            if (object->activeInHierarchy())
                for (WorldText* t : object->GetComponents<WorldText>()) texts.push_back(t->text);
        return texts;
    }
    static bool shown(const std::string& name) {
        const auto& objects = Engine::get().objects();
        return std::any_of(objects.begin(), objects.end(),
                           [&](const auto& o) { return o->activeInHierarchy() && o->name() == name; });
    }
};

TEST_F(TwoBalances, MoneyScreensShowBanknotesAndNeverTheWordForCoins) {
    // The word each language uses for the coin balance (and Turkish's older word for it).
    const std::pair<const char*, std::vector<const char*>> languages[] = {
        {"en", {"coin"}},  {"fr", {"pièce"}}, {"es", {"moneda"}}, {"pt", {"moeda"}},
        {"id", {"koin"}},  {"tr", {"jeton", "altın"}}, {"ar", {"عملة", "عملات"}},
    };
    for (const auto& [code, coinWords] : languages) {
        const Locale* locale = Localization::FindLocale(code);
        ASSERT_NE(locale, nullptr) << code;
        Localization::SetSelectedLocale(*locale);
        for (const char* scene : {kCoinPackScene, kShopScene}) {
            SCOPED_TRACE(std::string(code) + " " + scene);
            load(scene);
            std::vector<std::string> texts = shownTexts();
            texts.push_back(FreeCoinController::offerLine(10, 6));
            for (const std::string& text : texts)
                for (const char* word : coinWords) EXPECT_EQ(lower(text).find(word), std::string::npos) << text;
            EXPECT_TRUE(shown("Banknote"));
            EXPECT_FALSE(shown("Coin"));
        }
    }
}

}  // namespace
