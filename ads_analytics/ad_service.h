#pragma once
// The game's own advert service: house adverts, full-screen cards that promote something of the
// game, drawn from the creatives of the assets folder. It serves three kinds of unit (an
// interstitial that can be closed after a few seconds, and rewarded adverts that pay only when
// watched to the end of their countdown) and raises its events on the main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads_analytics/ad_creatives.h"
#include "platform/core/single_instance.h"

namespace pf {
class Texture;
}

enum class AdFormat { Interstitial, Rewarded };

struct AdError {
    std::string message;
};
struct AdReward {
    std::string Type;
    double Amount = 0;
};
// What showing an advert earned the game; house adverts earn nothing.
struct AdValue {
    long long Value = 0;
    std::string CurrencyCode;
};

class HouseAdService;

struct HouseAdSettings {
    // Where the creatives and their pictures are; empty for the game's assets folder.
    std::string assetsFolder;
    // Relative to assetsFolder, as are the pictures the creatives name.
    std::string creativesFile = "ads/creatives.json";
    // Seconds of an interstitial before it can be closed.
    float interstitialCloseDelay = 3;
    // Seconds a rewarded advert must be watched to pay.
    float rewardSeconds = 5;
    AdReward reward{"coins", 7};
    // Unit identifiers the service serves, and their kind.
    std::map<std::string, AdFormat> units{{"house-interstitial", AdFormat::Interstitial},
                                          {"house-rewarded", AdFormat::Rewarded},
                                          {"house-rewarded-coins", AdFormat::Rewarded}};
};

// One loaded advert. Shown at most once; the handlers are set by whoever keeps it.
class HouseAdvert : public std::enable_shared_from_this<HouseAdvert> {
public:
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void(const AdValue&)> OnAdPaid;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    const AdCreative& creative() const { return creative_; }
    const std::shared_ptr<pf::Texture>& art() const { return art_; }

    // Loaded, not yet shown nor destroyed, and no other advert on screen.
    bool CanShowAd() const;
    // `onUserEarnedReward` runs for a rewarded advert watched to its end, before the close event.
    void Show(std::function<void(const AdReward&)> onUserEarnedReward = {});
    void Destroy();
    bool destroyed() const { return destroyed_; }

private:
    friend class HouseAdService;
    friend class AdCard;
    AdFormat format_ = AdFormat::Interstitial;
    std::string unitId_;
    AdCreative creative_;
    std::shared_ptr<pf::Texture> art_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::function<void(const AdReward&)> onEarned_;
};

class HouseAdService : public pf::SingleInstance<HouseAdService> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<HouseAdvert>, std::optional<AdError>)>;

    static inline HouseAdSettings settings;

    // Events go through the main thread's queue (delivered the next frame) instead of at once.
    static void SetRaiseAdEventsOnMainThread(bool onMainThread);

    // Which creatives may run (a promoted screen that is not in the build may not); which ones
    // show something the player already has; and where a tap on a card takes the player.
    static inline std::function<bool(const AdCreative&)> isAvailable;
    static inline std::function<bool(const AdCreative&)> playerHas;
    static inline std::function<void(const AdCreative&)> openPromotion;

    void Awake() override;
    void OnDestroy() override;

    // Reads the creatives; completes on the main thread whether or not they could be read (loads
    // then fail and say why).
    void Initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }
    // Personalised adverts favour what the player has not got yet; others simply take turns.
    void setPersonalised(bool personalised) { personalised_ = personalised; }
    bool personalised() const { return personalised_; }

    // The answer comes on a later frame: the picture is decoded off the main thread.
    void Load(const std::string& unitId, LoadCallback onLoaded);

    // The advert on screen, if any.
    std::shared_ptr<HouseAdvert> onScreen() const { return onScreen_; }
    const std::vector<AdCreative>& creatives() const { return creatives_; }

    // Runs `event` now or on the next frame, as the service was told.
    static void raise(std::function<void()> event);

private:
    friend class HouseAdvert;
    friend class AdCard;
    bool show(const std::shared_ptr<HouseAdvert>& advert);
    void closed(const std::shared_ptr<HouseAdvert>& advert);
    const AdCreative* pick(AdFormat format);
    // Runs `then` with the creative's picture (or the reason there is none), now when it is in
    // memory, else once a worker has decoded it.
    void withArt(const AdCreative& c, std::function<void(std::shared_ptr<pf::Texture>, std::string)> then);
    void artDecoded(const std::string& art, std::shared_ptr<pf::Texture> texture, const std::string& error);
    static std::string asset(const std::string& relative);

    bool initialized_ = false;
    bool personalised_ = false;
    std::vector<AdCreative> creatives_;
    std::string creativesError_;
    std::map<std::string, std::weak_ptr<pf::Texture>> art_;
    std::map<std::string, std::vector<std::function<void(std::shared_ptr<pf::Texture>, std::string)>>> decoding_;
    // Tells a decoded picture's answer from one meant for an earlier service (tests start several).
    int serviceId_ = 0;
    std::map<AdFormat, std::size_t> turn_;
    std::shared_ptr<HouseAdvert> onScreen_;
    pf::GameObject::Ref card_;
    static inline bool raiseOnMainThread_ = false;
};
