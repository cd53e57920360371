#pragma once
// The game's three advert slots (an interstitial, a rewarded advert whose reward the caller
// chooses, and a rewarded advert that pays coins): kept loaded, failed loads retried after
// 10 seconds, and the rule of when a screen's request for an interstitial shows one.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/single_instance.h"

class HouseAdvert;

class AdServiceManager : public pf::SingleInstance<AdServiceManager> {
public:
    // Seconds between a failed load and its retry.
    static constexpr float kRetrySeconds = 10;
    // Seconds that must pass after an interstitial before the next one.
    static constexpr float kInterstitialSpacing = 40;
    // Requests of a run that never show anything, so a player's first screens are free of adverts.
    static constexpr int kSkippedRequests = 2;

    std::shared_ptr<HouseAdvert> _interstitialAd, _rewardedAd, _rewardedCoinAd;
    // Settings of the build: the units of the house advert service.
    std::string interstitialAdUnitId = "house-interstitial";
    std::string rewardAdUnitId = "house-rewarded";
    std::string rewardCoinsAdUnitId = "house-rewarded-coins";

    bool initAds = false;
    // Clock (seconds since start) of the last interstitial shown.
    float timeSinceLastAd = -kInterstitialSpacing;
    // The callbacks of the last rewarded-advert request, kept for its retry.
    std::function<void()> onReward, onFail;
    bool loadFailed = false;
    float lastFailedTime = 0;
    bool rewardFailed = false;
    float rewardFailTime = 0;
    bool rewardedCoinFailed = false;
    float rewardedCoinFailTime = 0;
    static inline int loadInterstitialAdCount = 0;

    // Shown this run, for the automation.
    int interstitialShows = 0;
    int rewardedShows = 0;
    int coinRewardedShows = 0;

    // Seconds since the program started; advances with frames, whatever the time scale, so a
    // paused match still counts and a headless run counts its own frames.
    static inline std::function<float()> clock;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void InitAds();
    // Consent withdrawn: every advert is dropped and none is loaded again in this run until
    // consent is given again.
    void StopAds();
    void LoadInterstitialAd();
    void LoadRewardedAd(std::function<void()> onReward, std::function<void()> onFail);
    void LoadCoinRewardedAd();

    void ShowInterstitialAd();
    bool isRewardLoaded() const;
    bool isCoinRewardLoaded() const;
    void registerRewardHandler(std::function<void()> onReward, std::function<void()> onFailed, bool coin);
    // `onReward` only when the advert was watched to its end; `onLeftEarly` when it was closed
    // before. When the slot holds nothing that can be shown, nothing is called.
    void ShowRewardedAd(std::function<void()> onReward, std::function<void()> onLeftEarly = {});
    void ShowCoinRewardedAd(std::function<void()> onReward, std::function<void()> onLeftEarly = {});

    nlohmann::json state() const;
    static void resetForTests();

private:
    float now() const;
    void show(std::shared_ptr<HouseAdvert>& slot, int& shows, std::function<void()> onReward,
              std::function<void()> onLeftEarly, void (AdServiceManager::*reload)());
    void reloadRewarded() { LoadRewardedAd(onReward, onFail); }
    bool initialising_ = false;
    // Bumped by every load and by StopAds, so a late answer to an older load is dropped; shared
    // by every instance, so an answer meant for an earlier one never matches.
    static inline int interstitialLoad_ = 0, rewardedLoad_ = 0, coinLoad_ = 0;
};
