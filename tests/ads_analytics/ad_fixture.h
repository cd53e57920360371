#pragma once
// A clean engine with the consent controller and the advert slots of a fresh run.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "ads_analytics/ad_manager.h"
#include "ads_analytics/ad_service.h"
#include "ads_analytics/ad_service_manager.h"
#include "ads_analytics/consent_form.h"
#include "ads_analytics/consent_information.h"
#include "platform/automation/script_runner.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/threads/main_thread_queue.h"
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

    // Pictures are decoded on a worker: waits (in wall-clock time, without moving the game's
    // clock) until their answers have come back and `done` holds.
    static bool settle(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pf::MainThreadQueue::drain();
        }
        pf::MainThreadQueue::drain();
        return true;
    }
    // Every slot holds an advert that can be shown.
    static bool allLoaded() {
        AdServiceManager* m = AdServiceManager::instance();
        return m && m->isRewardLoaded() && m->isCoinRewardLoaded() && m->_interstitialAd && m->_interstitialAd->CanShowAd();
    }

    // Every slot has had its answer: an advert, or a failure.
    static bool allAnswered() {
        AdServiceManager* m = AdServiceManager::instance();
        return m && (m->isRewardLoaded() || m->rewardFailed) && (m->isCoinRewardLoaded() || m->rewardedCoinFailed) &&
               ((m->_interstitialAd && m->_interstitialAd->CanShowAd()) || m->loadFailed);
    }

    // A run starting with this stored choice ("" for none stored); with consent, until every
    // slot has its answer.
    AdServiceManager& start(const std::string& consent) {
        if (!consent.empty()) pf::PlayerPrefs::SetString(ConsentInformation::kKey, consent);
        AdServiceManager& ads = AdServiceManager::Instance();
        AdManager::Instance();
        frames(3, kDt);
        if (ads.initAds) EXPECT_TRUE(settle(allAnswered));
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
