// The creatives: the shipped list is whole, a bad one is refused with its reason, and the
// personalised choice favours what the player has not got.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "ad_fixture.h"
#include "ads_analytics/ad_creatives.h"
#include "platform/l10n/localization.h"

namespace {

// Works on the real list in the source assets, so adding a creative without its picture or one of
// its translations fails here.
TEST(AdCreatives, EveryShippedCreativeHasItsPictureAndItsWordsInEveryLanguage) {
    const std::string assets = PITCHFLICK_SOURCE_ASSETS;
    auto creatives = loadAdCreatives(assets + "/ads/creatives.json");
    std::set<std::string> subjects;
    for (const AdCreative& c : creatives) subjects.insert(c.subject);
    // The match is exact: a subject that disappears from the list fails, and so does a new one
    // until it is added here.
    EXPECT_EQ(subjects, (std::set<std::string>{"mode", "stadium", "ring", "editor"}));
    for (const pf::Locale& locale : pf::Localization::AvailableLocales()) {
        pf::Localization::SetSelectedLocale(locale);
        for (const AdCreative& c : creatives) {
            SCOPED_TRACE(locale.code + " " + c.id);
            EXPECT_TRUE(std::filesystem::exists(assets + "/" + c.art));
            for (const std::string& key : {c.titleKey, c.bodyKey, c.actionKey})
                EXPECT_FALSE(pf::Localization::GetLocalizedString("Ads", key).empty()) << key;
        }
    }
    // The selected locale is global and the loop leaves it on the last language, so it is put back
    // for the tests that follow.
    pf::Localization::ResetForTests();
}

TEST(AdCreatives, ABadListIsRefusedWithItsReason) {
    const nlohmann::json good = {{"id", "a"},    {"subject", "mode"}, {"target", "gameMode_4"}, {"art", "ads/a.png"},
                                 {"title", "T"}, {"body", "B"},       {"action", "A"}};
    struct Case { const char* what; nlohmann::json doc; const char* reason; };
    // Copies the valid entry and changes one field, so a refusal can only come from that field. A
    // null value removes the field altogether, which is how the missing "art" case is made.
    auto with = [&](const char* field, nlohmann::json value) {
        nlohmann::json c = good;
        if (value.is_null()) c.erase(field);
        else c[field] = value;
        return nlohmann::json{{"creatives", {c}}};
    };
    for (const Case& c : {Case{"no list", nlohmann::json::object(), "no \"creatives\" list"},
                          Case{"no art", with("art", nullptr), "no \"art\""},
                          Case{"art outside", with("art", "../../etc/passwd"), "inside the assets folder"},
                          Case{"absolute art", with("art", "/tmp/a.png"), "inside the assets folder"},
                          Case{"subject", with("subject", "shoes"), "unknown subject"},
                          Case{"title kind", with("title", 3), "is not text"},
                          Case{"repeated", nlohmann::json{{"creatives", {good, good}}}, "repeated"}}) {
        SCOPED_TRACE(c.what);
        try {
            parseAdCreatives(c.doc);
            // Reached only if the parser didn't throw, which means the bad list was taken.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Looks for a fragment of the message, so the wording around it may change; on a
            // mismatch the whole message is printed.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(AdsTest, PersonalisedAdvertsShowWhatThePlayerHasNotGotAndOthersTakeTurns) {
    // The player owns every ring and stadium but the fire ring; the editor is not in this build.
    HouseAdService::playerHas = [](const AdCreative& c) {
        // Modes are never reported as owned, which is why "crazy_mode" is expected in both passes
        // below.
        return (c.subject == "ring" || c.subject == "stadium") && c.item != "fire";
    };
    HouseAdService::isAvailable = [](const AdCreative& c) { return c.subject != "editor"; };
    for (bool personalised : {true, false}) {
        SCOPED_TRACE(personalised ? "personalised" : "not personalised");
        // Each pass starts from a reset engine, so the adverts shown in the first don't affect the
        // second.
        pf::Engine::get().reset();
        HouseAdService& service = HouseAdService::Instance();
        service.setPersonalised(personalised);
        service.Initialize(nullptr);
        std::set<std::string> shown;
        int answers = 0;
        for (int i = 0; i < 16; ++i)
            service.Load("house-interstitial", [&](std::shared_ptr<HouseAdvert> ad, std::optional<AdError>) {
                // Counted before the assertion, which leaves only this callback when it fails; the
                // wait below can then still reach 16.
                ++answers;
                ASSERT_TRUE(ad);
                shown.insert(ad->creative().id);
            });
        // The callbacks write to locals of this loop by reference, so all 16 answers must be in
        // before the pass goes on.
        ASSERT_TRUE(settle([&] { return answers == 16; }));
        EXPECT_FALSE(shown.count("editor"));
        EXPECT_TRUE(shown.count("ring_fire"));
        // Both are owned, so a personalised run shows neither (0), while the other run must show
        // each at least once: the set counts an id once, giving 1 + 1 = 2.
        EXPECT_EQ(shown.count("ring_gold") + shown.count("stadium_royal"), personalised ? 0u : 2u);
        EXPECT_EQ(shown.count("crazy_mode"), 1u);
    }
}

}  // namespace
