/*
 * Keeps three advert slots filled and decides when each may be shown. InitAds starts the advert
 * service once consent allows it, and its callback starts the first loads; each load then answers
 * through a callback that either fills its slot or sets a failure flag and time, which Update
 * turns into a retry. Showing an advert installs a close handler that loads the next one, so a
 * slot goes round from load to show to reload. Callbacks look the manager up when they fire, and
 * numbered loads let them ignore answers that have been overtaken. StopAds empties the slots and
 * cancels what is pending.
 */
#include "ads_analytics/ad_service_manager.h"

#include <nlohmann/json.hpp>

#include "ads_analytics/ad_card.h"
#include "ads_analytics/ad_service.h"
#include "ads_analytics/consent_information.h"
#include "platform/automation/state_registry.h"
#include "platform/core/time.h"
#include "platform/log/log.h"

using namespace pf;

namespace {

constexpr const char* kNotInitialised = "[AdServiceManager] Ads not initialized yet.";

// An advert can sit in its slot and still refuse to be shown, so both the pointer and CanShowAd
// are asked.
bool showable(const std::shared_ptr<HouseAdvert>& ad) { return ad && ad->CanShowAd(); }

// Destroy comes before the reset because another holder of the shared pointer could otherwise keep
// the advert going. An empty slot is fine.
void drop(std::shared_ptr<HouseAdvert>& ad) {
    if (ad) ad->Destroy();
    ad.reset();
}

// Advert events arrive on a later frame: they reach the manager of that moment, if there is one.
template <class F>
auto onManager(F f) {
    // Captures f but no manager pointer, so a callback that outlives its manager does nothing or
    // reaches the successor. The arguments are passed on as lvalues.
    return [f](auto&&... args) {
        if (AdServiceManager* m = AdServiceManager::instance()) f(*m, args...);
    };
}

}  // namespace

void AdServiceManager::Awake() {
    // An instance that fails to claim the place registers nothing, so the "ads" entry stays with
    // the one that holds it.
    if (!claimInstance()) return;
    StateRegistry::Register("ads", [this] { return state(); });
}

void AdServiceManager::OnDestroy() {
    // The registered lambda captures this, so it must go before the object does. The check keeps a
    // duplicate from removing the live manager's entry, and has to run before releaseInstance.
    if (instance() == this) StateRegistry::Unregister("ads");
    releaseInstance();
}

// Failure times, retries and interstitial spacing all read this one clock, so setting the static
// clock moves them together.
float AdServiceManager::now() const { return clock ? clock() : Time::unscaledTime(); }

void AdServiceManager::InitAds() {
    // Makes repeated calls harmless, both while the service is starting and after it has started.
    if (initAds || initialising_) return;
    // Whatever path leads here, adverts never start without the player's consent.
    if (!ConsentInformation::CanRequestAds()) {
        log::info("[AdServiceManager] No advertising consent; ads stay off");
        return;
    }
    // Set before Initialize because the callback gives up when it finds the flag cleared, which is
    // how StopAds cancels a start in progress.
    initialising_ = true;
    HouseAdService::SetRaiseAdEventsOnMainThread(true);
    HouseAdService& service = HouseAdService::Instance();
    service.setPersonalised(ConsentInformation::consent() == AdsConsent::Personalised);
    service.Initialize(onManager([](AdServiceManager& m) {
        if (!m.initialising_) return;  // stopped meanwhile
        m.initialising_ = false;
        // Must be true before the loads below, which turn back while it is false.
        m.initAds = true;
        log::info("[AdServiceManager] Ads initialized");
        m.LoadInterstitialAd();
        // Slots asked for before the service was ready are filled now rather than never.
        if (!m._rewardedAd) m.LoadRewardedAd(m.onReward, m.onFail);
        if (!m._rewardedCoinAd) m.LoadCoinRewardedAd();
    }));
}

void AdServiceManager::StopAds() {
    // Clearing the failure flags stops Update from retrying, and raising the three load numbers
    // makes answers still on their way go unmatched. onReward and onFail are kept, so a later
    // InitAds can load the rewarded advert with them.
    initAds = false;
    initialising_ = false;
    drop(_interstitialAd);
    drop(_rewardedAd);
    drop(_rewardedCoinAd);
    loadFailed = rewardFailed = rewardedCoinFailed = false;
    ++interstitialLoad_;
    ++rewardedLoad_;
    ++coinLoad_;
    log::info("[AdServiceManager] Ads stopped");
}

void AdServiceManager::LoadInterstitialAd() {
    if (!initAds) {
        log::info(kNotInitialised);
        return;
    }
    drop(_interstitialAd);
    // Identifies this request. If load 4 is pending and another call makes the number 5, the
    // answer to 4 is ignored and only the answer to 5 can fill the slot.
    const int load = ++interstitialLoad_;
    HouseAdService::Instance().Load(interstitialAdUnitId, onManager([load](AdServiceManager& m,
                                                                            std::shared_ptr<HouseAdvert> ad,
                                                                            std::optional<AdError> error) {
        if (load != interstitialLoad_) return;
        // An answer without an advert counts as a failure even when it carries no error, hence the
        // fallback text in the log.
        if (!ad || error) {
            log::errorf("[AdServiceManager] Interstitial ad failed to load: {}", error ? error->message : "no advert");
            m.loadFailed = true;
            m.lastFailedTime = m.now();
            return;
        }
        m._interstitialAd = ad;
        m.loadFailed = false;
        // Both a normal close and a failure to open lead to a new load, since the shown advert is
        // used up either way.
        ad->OnAdFullScreenContentClosed = onManager([](AdServiceManager& m) { m.LoadInterstitialAd(); });
        ad->OnAdFullScreenContentFailed = onManager([](AdServiceManager& m, const AdError& e) {
            log::errorf("[AdServiceManager] Interstitial ad failed to open: {}", e.message);
            m.LoadInterstitialAd();
        });
    }));
}

void AdServiceManager::LoadRewardedAd(std::function<void()> reward, std::function<void()> fail) {
    // Stored before the initialisation check, so a request made too early is still there for
    // InitAds to repeat. The parameters are taken by value because callers pass these very
    // members, which are copied before being overwritten.
    onReward = std::move(reward);
    onFail = std::move(fail);
    if (!initAds) {
        log::info(kNotInitialised);
        return;
    }
    drop(_rewardedAd);
    const int load = ++rewardedLoad_;
    HouseAdService::Instance().Load(rewardAdUnitId, onManager([load](AdServiceManager& m,
                                                                      std::shared_ptr<HouseAdvert> ad,
                                                                      std::optional<AdError> error) {
        if (load != rewardedLoad_) return;
        if (!ad || error) {
            log::errorf("[AdServiceManager] Rewarded ad failed to load: {}", error ? error->message : "no advert");
            m.rewardFailed = true;
            m.rewardFailTime = m.now();
            return;
        }
        m.rewardFailed = false;
        // Filled before registerRewardHandler is called, which would start another load if it
        // found the slot empty.
        m._rewardedAd = ad;
        if (m.onReward && m.onFail) m.registerRewardHandler(m.onReward, m.onFail, false);
    }));
}

void AdServiceManager::LoadCoinRewardedAd() {
    if (!initAds) {
        log::info(kNotInitialised);
        // Picked up by the retry once the service is ready.
        rewardedCoinFailed = true;
        rewardedCoinFailTime = now();
        return;
    }
    drop(_rewardedCoinAd);
    const int load = ++coinLoad_;
    HouseAdService::Instance().Load(rewardCoinsAdUnitId, onManager([load](AdServiceManager& m,
                                                                           std::shared_ptr<HouseAdvert> ad,
                                                                           std::optional<AdError> error) {
        if (load != coinLoad_) return;
        if (!ad || error) {
            log::errorf("[AdServiceManager] Coin rewarded ad failed to load: {}", error ? error->message : "no advert");
            m.rewardedCoinFailed = true;
            m.rewardedCoinFailTime = m.now();
            return;
        }
        m.rewardedCoinFailed = false;
        m._rewardedCoinAd = ad;
    }));
}

void AdServiceManager::Update() {
    const float t = now();
    // The comparison is strict: a failure at 25 s is retried on the first frame after 35 s. The
    // flag is cleared before the load, otherwise every frame would start a new one while the
    // answer is pending.
    if (loadFailed && t - lastFailedTime > kRetrySeconds) {
        loadFailed = false;
        LoadInterstitialAd();
    }
    if (rewardFailed && t - rewardFailTime > kRetrySeconds) {
        rewardFailed = false;
        LoadRewardedAd(onReward, onFail);
    }
    if (rewardedCoinFailed && t - rewardedCoinFailTime > kRetrySeconds) {
        rewardedCoinFailed = false;
        LoadCoinRewardedAd();
    }
}

void AdServiceManager::ShowInterstitialAd() {
    // Counts every request, shown or not, and being static it carries on across manager instances.
    // The first two calls see 0 and 1 and return; the third sees 2 and may show.
    const int before = loadInterstitialAdCount++;
    if (before < kSkippedRequests) return;
    const float t = now();
    // After an advert at 100 s the next needs a time above 140 s. The initial value of -40 lets
    // the first one through as soon as the clock passes 0. A refused request leaves the time as it
    // was.
    if (showable(_interstitialAd) && t > timeSinceLastAd + kInterstitialSpacing) {
        timeSinceLastAd = t;
        ++interstitialShows;
        _interstitialAd->Show();
        return;
    }
    log::info("[AdServiceManager] Interstitial ad is not ready yet.");
}

bool AdServiceManager::isRewardLoaded() const { return showable(_rewardedAd); }

bool AdServiceManager::isCoinRewardLoaded() const { return showable(_rewardedCoinAd); }

void AdServiceManager::registerRewardHandler(std::function<void()> reward, std::function<void()> failed, bool coin) {
    // With an advert in the slot only its handlers are replaced and nothing is loaded; otherwise a
    // load is started.
    if (_rewardedAd) {
        _rewardedAd->OnAdPaid = [](const AdValue& v) {
            log::infof("[AdServiceManager] Rewarded ad paid {} {}", v.Value, v.CurrencyCode);
        };
        _rewardedAd->OnAdFullScreenContentFailed = [failed](const AdError& e) {
            log::errorf("[AdServiceManager] Rewarded ad failed to open: {}", e.message);
            if (failed) failed();
        };
        return;
    }
    if (coin) LoadCoinRewardedAd();
    else LoadRewardedAd(std::move(reward), std::move(failed));
}

void AdServiceManager::show(std::shared_ptr<HouseAdvert>& slot, int& shows, std::function<void()> reward,
                            std::function<void()> leftEarly, void (AdServiceManager::*reload)()) {
    if (!showable(slot)) return;
    // Shared by the two callbacks below: the reward sets it and the close handler reads it, so
    // leftEarly runs only when no reward came before the close.
    auto earned = std::make_shared<bool>(false);
    // The slot is filled again once this advert is done with, however it ended.
    slot->OnAdFullScreenContentClosed = [earned, leftEarly, reload] {
        if (!*earned && leftEarly) leftEarly();
        if (AdServiceManager* m = instance()) (m->*reload)();
    };
    ++shows;
    slot->Show([earned, reward](const AdReward& r) {
        *earned = true;
        log::infof("[AdServiceManager] Reward earned: {} {}", r.Type, r.Amount);
        if (reward) reward();
    });
}

void AdServiceManager::ShowRewardedAd(std::function<void()> reward, std::function<void()> leftEarly) {
    // These callbacks serve this showing only; the reload uses the pair kept from the last
    // LoadRewardedAd call.
    show(_rewardedAd, rewardedShows, std::move(reward), std::move(leftEarly), &AdServiceManager::reloadRewarded);
}

void AdServiceManager::ShowCoinRewardedAd(std::function<void()> reward, std::function<void()> leftEarly) {
    show(_rewardedCoinAd, coinRewardedShows, std::move(reward), std::move(leftEarly),
         &AdServiceManager::LoadCoinRewardedAd);
}

nlohmann::json AdServiceManager::state() const {
    auto slot = [](const std::shared_ptr<HouseAdvert>& ad, bool failed) {
        nlohmann::json s{{"loaded", showable(ad)}, {"failed", failed}};
        s["creative"] = ad ? nlohmann::json(ad->creative().id) : nlohmann::json(nullptr);
        return s;
    };
    // Stays null unless the service exists, has an advert on screen, and an "AdCard" object with
    // its component is found.
    nlohmann::json onScreen = nullptr;
    if (HouseAdService* service = HouseAdService::instance())
        if (auto ad = service->onScreen())
            if (GameObject* card = GameObject::Find("AdCard"))
                if (auto* c = card->GetComponent<AdCard>()) onScreen = c->state();
    return {{"consent", ConsentInformation::storedValue()},
            {"canRequestAds", ConsentInformation::CanRequestAds()},
            {"initialised", initAds},
            {"personalised", HouseAdService::instance() && HouseAdService::instance()->personalised()},
            {"slots",
             {{"interstitial", slot(_interstitialAd, loadFailed)},
              {"rewarded", slot(_rewardedAd, rewardFailed)},
              {"rewardedCoin", slot(_rewardedCoinAd, rewardedCoinFailed)}}},
            {"interstitialRequests", loadInterstitialAdCount},
            {"interstitialShows", interstitialShows},
            {"rewardedShows", rewardedShows + coinRewardedShows},
            {"onScreen", onScreen}};
}

void AdServiceManager::resetForTests() {
    // The load numbers are left alone, so an answer to a load from before the reset still cannot
    // match a newer one.
    loadInterstitialAdCount = 0;
    clock = nullptr;
}
