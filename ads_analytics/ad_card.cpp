/*
 * Builds and runs the full-screen card that shows one advert at a time. Build() makes the widgets;
 * present() fills them for an advert, restarts the clock and shows the card. Each frame Update()
 * adds the time passed, and refreshTimer() turns what is left into the countdown, the progress bar
 * and the close button. Both buttons end in finish(), which hides the card, frees the service's
 * slot and raises the reward, closed and promotion events in that order. advert_ is null while the
 * card is idle; present() must set it before layout(), which reads it unchecked.
 */
#include "ads_analytics/ad_card.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "ads_analytics/ad_service.h"
#include "platform/core/time.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/ui/ui_factory.h"

using namespace pf;

namespace {

constexpr int kCanvasOrder = 200;  // over every screen and panel; the consent form goes above
constexpr float kBandTop = 500;

std::string tr(const std::string& key, const char* english = "") {
    return Localization::GetDisplayString("Ads", key, english);
}

// Fills the first "{0}" only: "Reward in {0} s" with 5 gives "Reward in 5 s". A pattern without
// the mark comes back unchanged.
std::string withNumber(std::string pattern, int n) {
    auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, std::to_string(n));
    return pattern;
}

// Takes "#" and six digits: "#28c878" is split by shifts into 40, 200 and 120. A wrong length, a
// missing "#" or text that stoul rejects gives the fallback.
Color hexColor(const std::string& s, Color fallback) {
    if (s.size() != 7 || s[0] != '#') return fallback;
    try {
        unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        return Color::FromBytes(int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff));
    } catch (const std::exception&) {
        return fallback;
    }
}

// Finds the text by the child's name, the button's own name plus ".Label"; null when there is no
// such child, so callers must check.
Text* labelOf(Button& b) {
    if (Transform* t = b.transform().Find(b.gameObject().name() + ".Label")) return t->gameObject().GetComponent<Text>();
    return nullptr;
}

// Mirrors on the 1280-wide canvas for right-to-left text: x 900 with width 320 becomes 1280 - 900
// - 320 = 60. The vertical position stays.
void place(Component& c, Rect r, bool rtl) {
    if (rtl) r.x = 1280 - r.x - r.width;
    RectTransform::of(c.gameObject()).setRect(r.x, r.y, r.width, r.height);
}

}  // namespace

// Returns the canvas and not the card: the service keeps a reference to it, looks for the AdCard
// among its children and destroys it when the service itself goes.
GameObject& AdCard::Build() {
    Canvas& canvas = ui::CreateCanvas("AdCanvas", kCanvasOrder);
    GameObject::DontDestroyOnLoad(&canvas.gameObject());
    // The card takes every press: nothing behind an advert is reached while it is up.
    Panel& card = ui::CreatePanel(canvas.transform(), "AdCard", {0, 0, 1280, 720});
    card.color = Color::FromBytes(10, 14, 22);
    card.cornerRadius = 0;
    AdCard& self = card.gameObject().AddComponent<AdCard>();
    self.card_ = &card.gameObject();
    // The picture is its own object so the panel keeps taking presses under it.
    GameObject& artObject = ui::CreateObject("Art", card.transform(), {0, 0, 1280, 720});
    self.art_ = &artObject.AddComponent<RawImage>();
    self.art_->raycastTarget = false;
    Image& band = ui::CreateImage(card.transform(), "Copy", {0, kBandTop, 1280, 720 - kBandTop},
                                  Color(0.03f, 0.05f, 0.09f, 0.86f));
    band.raycastTarget = false;
    self.band_ = &ui::CreateImage(card.transform(), "Accent", {0, kBandTop, 1280, 6}, Color::white());
    self.band_->raycastTarget = false;
    Image& tagPlate = ui::CreateImage(card.transform(), "Tag", {24, 20, 240, 40}, Color(0, 0, 0, 0.6f));
    tagPlate.cornerRadius = 20;
    tagPlate.raycastTarget = false;
    self.tagPlate_ = &tagPlate;
    self.tag_ = &ui::CreateText(tagPlate.transform(), "Label", "", {0, 0, 240, 40}, 18, TextAlign::MiddleCenter);
    self.tag_->bold = true;
    self.title_ = &ui::CreateText(card.transform(), "Title", "", {60, kBandTop + 22, 800, 64}, 42, TextAlign::MiddleLeft);
    self.title_->bold = true;
    self.body_ = &ui::CreateText(card.transform(), "Body", "", {60, kBandTop + 92, 800, 110}, 23, TextAlign::UpperLeft);
    self.body_->color = Color::FromBytes(214, 222, 234);
    self.open_ = &ui::CreateButton(card.transform(), "open", "", {900, kBandTop + 62, 320, 92});
    self.open_->onClick.AddListener([&self] { self.open(); });
    self.timer_ = &ui::CreateText(card.transform(), "Timer", "", {880, kBandTop + 52, 360, 112}, 26);
    self.timer_->bold = true;
    // The rewarded advert's progress to its reward, under the countdown.
    self.track_ = &ui::CreateImage(card.transform(), "Progress", {920, kBandTop + 150, 280, 10}, Color(1, 1, 1, 0.18f));
    self.track_->cornerRadius = 5;
    self.track_->raycastTarget = false;
    // A child of the track, so its x and width count within the track's 280 units; refreshTimer()
    // widens it from nothing.
    self.fill_ = &ui::CreateImage(self.track_->transform(), "Fill", {0, 0, 0, 10}, Color::white());
    self.fill_->cornerRadius = 5;
    self.fill_->raycastTarget = false;
    self.closeButton_ = &ui::CreateButton(card.transform(), "close", "X", {1196, 20, 64, 64});
    if (auto* img = self.closeButton_->gameObject().GetComponent<Image>()) img->color = Color(0, 0, 0, 0.6f);
    self.closeButton_->onClick.AddListener([&self] { self.close(); });
    card.gameObject().SetActive(false);
    return canvas.gameObject();
}

void AdCard::present(std::shared_ptr<HouseAdvert> advert) {
    advert_ = std::move(advert);
    elapsed_ = 0;
    earned_ = false;
    // No countdown value can be -1, as secondsLeft() stops at 0, so the first refreshTimer()
    // writes its texts even when the last advert ended on the same second.
    lastShownSecond_ = -1;
    layout();
    card_->SetActive(true);
    refreshTimer();
}

// Sets again the rectangles Build() gave the texts, buttons and track, so a change of position has
// to be made here to be seen. The picture and the band span the full width and need no mirroring.
void AdCard::layout() {
    const AdCreative& c = advert_->creative();
    const bool rtl = Localization::IsRightToLeft();
    const bool rewarded = advert_->format() == AdFormat::Rewarded;
    art_->texture = advert_->art();
    const Color accent = hexColor(c.accent, Color::FromBytes(40, 200, 120));
    band_->color = accent;
    tag_->text = tr(rewarded ? "AD_TAG_REWARDED" : "AD_TAG", rewarded ? "Rewarded advert" : "Advert");
    title_->text = tr(c.titleKey);
    body_->text = tr(c.bodyKey);
    for (Text* t : {tag_, title_, body_, timer_}) t->rightToLeft = rtl;
    title_->alignment = rtl ? TextAlign::MiddleRight : TextAlign::MiddleLeft;
    body_->alignment = rtl ? TextAlign::UpperRight : TextAlign::UpperLeft;
    place(*tagPlate_, {24, 20, 240, 40}, rtl);
    place(*title_, {60, kBandTop + 22, 800, 64}, rtl);
    place(*body_, {60, kBandTop + 92, 800, 110}, rtl);
    place(*open_, {900, kBandTop + 62, 320, 92}, rtl);
    place(*timer_, {880, kBandTop + 40, 360, 112}, rtl);
    place(*track_, {920, kBandTop + 150, 280, 10}, rtl);
    fill_->color = accent;
    track_->gameObject().SetActive(rewarded);
    place(*closeButton_, {1196, 20, 64, 64}, rtl);
    if (Text* label = labelOf(*open_)) {
        label->text = tr(c.actionKey);
        label->rightToLeft = rtl;
        label->fontSize = 28;
        label->bold = true;
    }
    if (auto* img = open_->gameObject().GetComponent<Image>()) img->color = accent;
    // A rewarded advert is watched for its reward; its card leads nowhere else.
    open_->gameObject().SetActive(!rewarded);
}

// The settings are read on each call, so a changed delay counts at once, even for the advert on
// screen. With a delay of 3 and 1.2 seconds elapsed it gives 1.8; past the delay it stays at 0.
float AdCard::secondsLeft() const {
    if (!advert_) return 0;
    const auto& s = HouseAdService::settings;
    const float total = advert_->format() == AdFormat::Rewarded ? s.rewardSeconds : s.interstitialCloseDelay;
    return std::max(0.0f, total - elapsed_);
}

bool AdCard::closable() const {
    // A rewarded advert may be left at any time (without its reward); an interstitial after its delay.
    return advert_ && (advert_->format() == AdFormat::Rewarded || secondsLeft() <= 0);
}

void AdCard::refreshTimer() {
    if (!advert_) return;
    const bool rewarded = advert_->format() == AdFormat::Rewarded;
    closeButton_->gameObject().SetActive(closable());
    if (rewarded) {
        // The floor keeps the division below defined when the reward time is set to 0; the bar is
        // then full.
        const float total = std::max(0.01f, HouseAdService::settings.rewardSeconds);
        // With 5 seconds to watch and 3 left, done is 1 - 3/5 = 0.4 and the bar 112 wide; right to
        // left it starts at 280 - 112 = 168.
        const float done = std::clamp(1 - secondsLeft() / total, 0.0f, 1.0f);
        // Right to left, the bar fills from the right.
        const float w = 280 * done;
        RectTransform::of(fill_->gameObject()).setRect(Localization::IsRightToLeft() ? 280 - w : 0, 0, w, 10);
    }
    // Rounded up, so 2.1 seconds left reads 3, and 0 appears only when the time is really over.
    // The texts below are rewritten only when this number changes; the button and the bar above
    // follow every frame.
    const int second = static_cast<int>(std::ceil(secondsLeft()));
    if (second == lastShownSecond_) return;
    lastShownSecond_ = second;
    if (rewarded) timer_->text = earned_ ? tr("AD_REWARD_EARNED", "Reward earned!") : withNumber(tr("AD_REWARD_IN", "Reward in {0} s"), second);
    // The interstitial's countdown sits in the corner until the close button takes its place.
    timer_->gameObject().SetActive(rewarded);
    if (!rewarded) {
        // Agrees with closable() above, since the rounded-up second is 0 exactly when no time is
        // left. Until then the tag carries the number after its text.
        closeButton_->gameObject().SetActive(second <= 0);
        tag_->text = tr("AD_TAG", "Advert") + (second > 0 ? "  \u00b7  " + std::to_string(second) : std::string());
    }
}

void AdCard::Update() {
    if (!advert_) return;
    // Real seconds: a paused match (time scale 0) still lets the advert run.
    elapsed_ += Time::unscaledDeltaTime();
    // Must come before refreshTimer(): the frame that reaches second 0 writes the timer text for
    // the last time, and it reads earned_ to choose between the countdown and the earned message.
    if (advert_->format() == AdFormat::Rewarded && !earned_ && secondsLeft() <= 0) earned_ = true;
    refreshTimer();
}

void AdCard::close() {
    if (!closable()) return;
    finish(false);
}

// Does not ask closable(), so the creative's button works even while an interstitial's close
// button is still held back.
void AdCard::open() {
    if (!advert_ || advert_->format() != AdFormat::Interstitial) return;
    finish(true);
}

// Takes the advert out of advert_ first, so the card is already idle when the handlers run. The
// local share, and the copies in the events, keep the advert alive until the last of them is done.
void AdCard::finish(bool thenOpen) {
    auto advert = std::move(advert_);
    advert_.reset();
    card_->SetActive(false);
    // The slot is freed before any event is raised, because CanShowAd() refuses while an advert is
    // on screen and a closed handler may want to show the next one.
    if (HouseAdService* service = HouseAdService::instance()) service->closed(advert);
    log::infof("House advert closed: {}{}", advert->creative().id,
               advert->format() == AdFormat::Rewarded ? (earned_ ? ", reward earned" : ", left before the reward") : "");
    if (earned_ && advert->onEarned_) {
        AdReward reward = HouseAdService::settings.reward;
        HouseAdService::raise([advert, reward] { advert->onEarned_(reward); });
    }
    HouseAdService::raise([advert] {
        if (advert->OnAdFullScreenContentClosed) advert->OnAdFullScreenContentClosed();
    });
    if (thenOpen && HouseAdService::openPromotion) {
        AdCreative c = advert->creative();
        HouseAdService::raise([c] { HouseAdService::openPromotion(c); });
    }
}

// Gives JSON null when no advert is up. The seconds are rounded to a tenth, so 2.34 is reported as
// 2.3.
nlohmann::json AdCard::state() const {
    if (!advert_) return nullptr;
    return {{"creative", advert_->creative().id},
            {"format", advert_->format() == AdFormat::Rewarded ? "rewarded" : "interstitial"},
            {"unit", advert_->unitId()},
            {"closable", closable()},
            {"secondsLeft", std::round(double(secondsLeft()) * 10) / 10},
            {"rewardEarned", earned_}};
}
