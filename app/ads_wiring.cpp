/*
 * Joins the adverts to the menu, the matches, the store and the rewards through function hooks, so
 * those parts need not call the advert classes themselves. wireAdverts fills the hooks and
 * startAdverts creates the managers. The interstitial and reward hooks look up the advert manager
 * each time they run and cope when there is none, so they can be filled before it exists. House
 * adverts use hooks of their own to ask whether a creative can be shown or its item is already
 * owned, and to open what it promotes, which PromotionOpener does over several frames.
 */
#include "app/ads_wiring.h"

#include <string>
#include <utility>

#include "ads_analytics/ad_manager.h"
#include "ads_analytics/ad_service.h"
#include "ads_analytics/ad_service_manager.h"
#include "ads_analytics/consent_information.h"
#include "match/match_services.h"
#include "menus/menu_controller.h"
#include "menus/menu_scenes.h"
#include "menus/menu_services.h"
#include "menus/menu_tiles.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/single_instance.h"
#include "platform/core/time.h"
#include "platform/l10n/localization.h"
#include "platform/ui/ui_factory.h"
#include "store/reward_manager.h"
#include "store/ring_controller.h"
#include "store/store_panel_state.h"
#include "store/stadiums_manager.h"

using namespace pf;

namespace {

// Takes the player to what a creative promotes: the menu, then the menu's own tap on its target,
// so the mode flags, popups and panels are exactly those of a tap there.
class PromotionOpener : public SingleInstance<PromotionOpener> {
public:
    // Seconds the follow-up control is looked for once the target is open.
    static constexpr float kFollowSeconds = 3;

    // Only notes the wish and asks for the menu scene; Update does the rest once that scene is up.
    // A second call replaces a promotion still waiting. Zeroing followLeft_ keeps the follow-up
    // from being looked for before the new target is open.
    void open(const AdCreative& c) {
        pending_ = c.target;
        follow_ = c.follow;
        followLeft_ = 0;
        if (SceneManager::ActiveSceneName() != menus::kMenuScene) SceneManager::LoadScene(menus::kMenuScene);
    }
    void Update() override {
        // Second stage, entered only after the target was tapped. The control is looked for each
        // frame until it exists and can be pressed, or the time runs out. Unscaled time keeps the
        // limit running while game time is paused.
        if (!follow_.empty() && followLeft_ > 0) {
            followLeft_ -= Time::unscaledDeltaTime();
            if (GameObject* go = GameObject::Find(follow_))
                if (auto* b = go->GetComponent<Button>(); b && b->interactable) {
                    // Cleared before the click, so the control is pressed once and a new promotion
                    // opened by that click is not wiped afterwards.
                    follow_.clear();
                    b->click();
                }
            return;
        }
        // Waits until the menu is active and started and no other scene is about to replace it;
        // otherwise the tap could land on objects that are not ready or about to go.
        if (pending_.empty() || SceneManager::ActiveSceneName() != menus::kMenuScene ||
            !SceneManager::ActiveSceneStarted() || !SceneManager::PendingSceneName().empty())
            return;
        GameObject* root = GameObject::Find("MenuController");
        auto* menu = root ? root->GetComponent<MenuController>() : nullptr;
        if (!menu) return;
        // Empties pending_ before the tap, so the target is tapped once even though Update runs
        // each frame.
        std::string target = std::exchange(pending_, {});
        menu->handleTap(target, GameObject::Find(target));
        followLeft_ = kFollowSeconds;
    }

private:
    std::string pending_, follow_;
    float followLeft_ = 0;
};

// A target the menu does not know counts as not ready.
bool readyOnMenu(const std::string& target) {
    const menus::MenuTarget* t = menus::findMenuTarget(target);
    return t && menus::isReady(*t);
}

// The target must be ready in any case; a stadium or ring must also be found by its name or id.
// Other subjects need only the target.
bool creativeAvailable(const AdCreative& c) {
    if (!readyOnMenu(c.target)) return false;
    if (c.subject == "stadium") return StadiumsManager::instance().getStadiumByShortName(c.item) != nullptr;
    if (c.subject == "ring") return RingController::Instance().getRingById(c.item) != nullptr;
    return true;
}

// An item that cannot be found, or a subject other than these two, counts as not owned.
bool playerHas(const AdCreative& c) {
    if (c.subject == "stadium") {
        const Stadium* s = StadiumsManager::instance().getStadiumByShortName(c.item);
        return s && s->isPurchased;
    }
    if (c.subject == "ring") {
        auto r = RingController::Instance().getRingById(c.item);
        return r && r->unlocked;
    }
    return false;
}

void requestInterstitial() {
    if (AdServiceManager* ads = AdServiceManager::instance()) ads->ShowInterstitialAd();
}

// The store panel's offer of coins uses the coin slot; every other rewarded advert (the reward
// offer at the end of a match) the caller-reward slot. Both reach it through the same hook.
bool forTheStore() { return storePanel::isOpen(); }

// The slot is chosen anew on each call, from whether the store panel is open at that moment.
bool rewardReady(const AdServiceManager& ads) { return forTheStore() ? ads.isCoinRewardLoaded() : ads.isRewardLoaded(); }

void fillRewardSlot() {
    RewardManager::ads.isLoaded = [] {
        AdServiceManager* ads = AdServiceManager::instance();
        return ads && rewardReady(*ads);
    };
    RewardManager::ads.load = [](std::function<void()> onPaid, std::function<void()> onFail) {
        AdServiceManager* ads = AdServiceManager::instance();
        if (!ads) return;
        if (forTheStore()) {
            // Starts a load only while the coin slot is empty. The callbacks for this slot are
            // handed over when the advert is shown.
            if (!ads->isCoinRewardLoaded()) ads->LoadCoinRewardedAd();
            return;
        }
        // An advert already waiting keeps its place; only its callbacks change.
        if (ads->isRewardLoaded()) {
            // The two fields are copied first because the next call moves the callbacks away; in
            // the other order they could be left empty.
            ads->onReward = onPaid;
            ads->onFail = onFail;
            ads->registerRewardHandler(std::move(onPaid), std::move(onFail), false);
            return;
        }
        ads->LoadRewardedAd(std::move(onPaid), std::move(onFail));
    };
    RewardManager::ads.show = [](std::function<void()> onPaid, std::function<void()> onLeftEarly,
                                 std::function<void()> onFail) {
        AdServiceManager* ads = AdServiceManager::instance();
        // Nothing to show (no consent, or still loading): the caller goes on as declined.
        if (!ads || !rewardReady(*ads)) {
            if (onFail) onFail();
            return;
        }
        if (forTheStore()) ads->ShowCoinRewardedAd(std::move(onPaid), std::move(onLeftEarly));
        else ads->ShowRewardedAd(std::move(onPaid), std::move(onLeftEarly));
    };
}

// A quiet link under the menu's bottom row, as privacy links usually sit.
void buildPrivacyButton() {
    // Without an advert manager there is nothing to attach the button to, so none is made.
    AdManager* manager = AdManager::instance();
    if (!manager) return;
    Canvas& canvas = ui::CreateCanvas("PrivacyCanvas", 0);
    const std::string label = Localization::GetDisplayString("Ads", "PRIVACY_BUTTON", "Advert choices");
    Button& b = ui::CreateButton(canvas.transform(), "PrivacyButton", "", {550, 694, 180, 24});
    if (Transform* t = b.transform().Find("PrivacyButton.Label"))
        if (auto* text = t->gameObject().GetComponent<Text>()) {
            text->text = label;
            text->fontSize = 15;
            text->rightToLeft = Localization::IsRightToLeft();
            text->color = Color::FromBytes(200, 210, 224);
        }
    if (auto* img = b.gameObject().GetComponent<Image>()) {
        img->color = Color(0.05f, 0.07f, 0.11f, 0.85f);
        img->cornerRadius = 12;
    }
    manager->attachPrivacyButton(b);
}

}  // namespace

namespace pitchflick {

void wireAdverts(MatchServices& match) {
    MenuServices::showInterstitialAd = &requestInterstitial;
    match.showInterstitial = &requestInterstitial;
    fillRewardSlot();
    HouseAdService::isAvailable = &creativeAvailable;
    HouseAdService::playerHas = &playerHas;
    HouseAdService::openPromotion = [](const AdCreative& c) { PromotionOpener::Instance().open(c); };
    // Keeps the extras that were registered earlier and runs them first, then adds the privacy
    // button. Calling wireAdverts twice would wrap the hook twice and make two buttons.
    auto others = std::move(MenuServices::buildExtras);
    MenuServices::buildExtras = [others] {
        if (others) others();
        buildPrivacyButton();
    };
}

void startAdverts(bool askForConsent) {
    // Set before either manager is created, so the choice is already in place if they read it
    // while starting.
    ConsentInformation::askWhenUnset = askForConsent;
    AdServiceManager::Instance();
    AdManager::Instance();
}

}  // namespace pitchflick
