#pragma once
// A clean engine with the consent controller and the advert slots of a fresh run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ads_analytics/ad_manager.h"
#include "ads_analytics/ad_service.h"
#include "ads_analytics/ad_service_manager.h"
#include "ads_analytics/consent_form.h"
#include "ads_analytics/consent_information.h"
#include "platform/automation/script_runner.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "tests/common/engine_test.h"

class AdsTest : public EngineTest {
protected:
    static constexpr float kDt = 0.05f;

    void SetUp() override {
        EngineTest::SetUp();
        clean();
    }
    void TearDown() override {
        EngineTest::TearDown();
        clean();
    }
    static void clean() {
        AdServiceManager::resetForTests();
        ConsentInformation::resetForTests();
        HouseAdService::settings = {};
        HouseAdService::isAvailable = nullptr;
        HouseAdService::playerHas = nullptr;
        HouseAdService::openPromotion = nullptr;
        HouseAdService::SetRaiseAdEventsOnMainThread(false);
    }
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f), kDt); }

    // A run starting with this stored choice ("" for none stored).
    AdServiceManager& start(const std::string& consent) {
        if (!consent.empty()) pf::PlayerPrefs::SetString(ConsentInformation::kKey, consent);
        AdServiceManager& ads = AdServiceManager::Instance();
        AdManager::Instance();
        frames(3, kDt);
        return ads;
    }
    static std::shared_ptr<HouseAdvert> onScreen() {
        HouseAdService* s = HouseAdService::instance();
        return s ? s->onScreen() : nullptr;
    }
    static int run(const std::string& line) {
        std::ostringstream out, err;
        pf::ScriptRunner runner({kDt, &out, &err});
        return runner.runLine(line, 1);
    }
};
