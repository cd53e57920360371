/*
 * Builds the rewarded-advert panel once and turns each way an offer can end into a call of one of
 * two continuations. init() stores the pair and shows the panel; a button press or a callback from
 * the ads service then leads to finish(), which runs one and drops both. An advert is asked for at
 * the start and again after a paid or failed showing. The service's functions may be unset, so
 * load and show are tested before they are called.
 */
#include "store/reward_manager.h"

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/ui/ui_factory.h"

using namespace pf;

namespace {

// The panel sits in the middle of the 1280x720 canvas.
constexpr Rect kPanel{240, 150, 800, 420};
// Measured within the panel, not the canvas. Mirrored, kWatch moves to x = 800 - 100 - 280 = 420,
// which is kClose's place, and kClose moves to 100, so the two buttons swap.
constexpr Rect kText{40, 40, 720, 160};
constexpr Rect kWatch{100, 260, 280, 100};
constexpr Rect kClose{420, 260, 280, 100};
constexpr Rect kClose2{720, 10, 70, 70};

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Store", key, english); }

// Right to left, the panel reads from the other side.
Rect mirrored(Rect r, bool rtl) { return rtl ? Rect{kPanel.width - r.x - r.width, r.y, r.width, r.height} : r; }

// Relies on the label being a child named after the button, such as "watch.Label". Without such a
// child, or without a button, nothing changes.
void setLabel(Button* button, const std::string& text, bool rtl) {
    if (!button) return;
    if (Transform* t = button->transform().Find(button->gameObject().name() + ".Label"))
        if (auto* label = t->gameObject().GetComponent<Text>()) {
            label->text = text;
            label->rightToLeft = rtl;
        }
}

}  // namespace

void RewardManager::Awake() {
    if (!claimInstance()) return;
    // A panel assigned beforehand is kept, with whatever buttons and text came with it; that is
    // why each of them is tested for null from here on.
    if (!panel) {
        Canvas& canvas = ui::CreateCanvas("RewardCanvas", 50);
        // The panel and its buttons are held as plain pointers, so the canvas has to survive scene
        // changes.
        GameObject::DontDestroyOnLoad(&canvas.gameObject());
        Panel& p = ui::CreatePanel(canvas.transform(), "RewardPanel", kPanel);
        panel = &p.gameObject();
        offerText = &ui::CreateText(p.transform(), "RewardText", "", kText, 34);
        offerText->bold = true;
        watch = &ui::CreateButton(p.transform(), "watch", "", kWatch);
        close = &ui::CreateButton(p.transform(), "close", "", kClose);
        close2 = &ui::CreateButton(p.transform(), "close2", "X", kClose2);
    }
    // Bound once for the whole run, so a press ends the offer once however many offers came.
    if (watch) watch->onClick.AddListener([this] { watchAd(); });
    if (close) close->onClick.AddListener([this] { closeAd(); });
    if (close2) close2->onClick.AddListener([this] { closeAd(); });
    if (panel) panel->SetActive(false);
}

// The panel lives for the whole run; the language may have changed since the last offer.
void RewardManager::showInSelectedLanguage() {
    const Locale* locale = Localization::SelectedLocale();
    // Only the exact code "ar" counts as right to left; with no selected locale the panel reads
    // left to right.
    const bool rtl = locale && locale->code == "ar";
    if (offerText) {
        offerText->text = tr("REWARD_OFFER", "Watch an advert for one more minute?");
        offerText->rightToLeft = rtl;
    }
    setLabel(watch, tr("WATCH", "Watch"), rtl);
    setLabel(close, tr("NO_THANKS", "No thanks"), rtl);
    // Starts from the constants rather than from where the button stands now, so repeated offers
    // do not flip it back and forth.
    auto place = [rtl](Button* b, Rect r) {
        if (!b) return;
        Rect m = mirrored(r, rtl);
        RectTransform::of(b->gameObject()).setRect(m.x, m.y, m.width, m.height);
    };
    place(watch, kWatch);
    place(close, kClose);
    place(close2, kClose2);
}

void RewardManager::Start() { loadNext(); }

void RewardManager::OnDestroy() { releaseInstance(); }

void RewardManager::loadNext() {
    if (ads.load) ads.load([this] { onAdPaid(); }, [this] { onAdFail(); });
}

void RewardManager::init(std::function<void()> onWatched, std::function<void()> onFailed) {
    onAdWatched = std::move(onWatched);
    onAdFailed = std::move(onFailed);
    showInSelectedLanguage();
    if (panel) panel->SetActive(true);
}

void RewardManager::finish(bool watched) {
    // Both fields are emptied before the call, so the continuation may itself call init() without
    // its new pair being wiped. A second ending of the same offer finds nothing to run.
    auto next = watched ? std::move(onAdWatched) : std::move(onAdFailed);
    onAdWatched = nullptr;
    onAdFailed = nullptr;
    if (next) next();
}

void RewardManager::closeAd() {
    if (panel) panel->SetActive(false);
    finish(false);
}

void RewardManager::watchAd() {
    if (!ads.show) {
        // No advert to show: the offer goes on as declined rather than leaving the match waiting.
        log::error("Rewarded advert could not be shown: no ads service");
        if (panel) panel->SetActive(false);
        finish(false);
        return;
    }
    ads.show([this] { onAdPaid(); }, [this] { closeAd(); }, [this] { onAdFail(); });
    if (panel) panel->SetActive(false);
}

void RewardManager::onAdPaid() {
    if (panel) panel->SetActive(false);
    // The next advert is requested before the continuation runs, so a follow-up offer made there
    // comes after the request.
    loadNext();
    finish(true);
}

void RewardManager::onAdFail() {
    if (panel) panel->SetActive(false);
    loadNext();
    finish(false);
}
