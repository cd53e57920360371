#pragma once
// The offer of a rewarded advert (one more minute at the end of a match): a panel with a watch
// button and two close buttons, and the continuations of the current offer.
#include <functional>

#include "platform/core/single_instance.h"

namespace pf {
class Button;
class GameObject;
class Text;
}  // namespace pf

// The rewarded-advert slot as the offer uses it; filled in by the ads service.
struct RewardedAdService {
    std::function<bool()> isLoaded;
    // Loads the next advert; the callbacks are those its showing will report to.
    std::function<void(std::function<void()> onPaid, std::function<void()> onFail)> load;
    // Shows the loaded advert. `onPaid` when the reward was earned; `onLeftEarly` when the player
    // closed it before that; `onFail` when it could not be shown.
    std::function<void(std::function<void()> onPaid, std::function<void()> onLeftEarly, std::function<void()> onFail)>
        show;
};

class RewardManager : public pf::SingleInstance<RewardManager> {
public:
    static inline RewardedAdService ads;
    static bool isRewardLoaded() { return ads.isLoaded && ads.isLoaded(); }

    pf::GameObject* panel = nullptr;
    pf::Button* watch = nullptr;
    pf::Button* close = nullptr;
    pf::Button* close2 = nullptr;
    pf::Text* offerText = nullptr;
    std::function<void()> onAdWatched, onAdFailed;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void init(std::function<void()> onWatched, std::function<void()> onFailed);
    void closeAd();
    void watchAd();
    void onAdPaid();
    void onAdFail();

private:
    void loadNext();
    void showInSelectedLanguage();
    // Each offer ends once: its continuation is taken before it runs.
    void finish(bool watched);
};
