#include "store/reward_manager.h"

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/ui/ui_factory.h"

using namespace pf;

void RewardManager::Awake() {
    if (!claimInstance()) return;
    if (!panel) {
        Canvas& canvas = ui::CreateCanvas("RewardCanvas", 50);
        GameObject::DontDestroyOnLoad(&canvas.gameObject());
        Panel& p = ui::CreatePanel(canvas.transform(), "RewardPanel", {560, 300, 800, 420});
        panel = &p.gameObject();
        ui::CreateText(p.transform(), "RewardText", "Watch an advert for one more minute?", {40, 40, 720, 160});
        watch = &ui::CreateButton(p.transform(), "watch", "Watch", {100, 260, 280, 100});
        close = &ui::CreateButton(p.transform(), "close", "No thanks", {420, 260, 280, 100});
        close2 = &ui::CreateButton(p.transform(), "close2", "X", {720, 10, 70, 70});
    }
    // Bound once for the whole run, so a press ends the offer once however many offers came.
    if (watch) watch->onClick.AddListener([this] { watchAd(); });
    if (close) close->onClick.AddListener([this] { closeAd(); });
    if (close2) close2->onClick.AddListener([this] { closeAd(); });
    if (panel) panel->SetActive(false);
}

void RewardManager::Start() { loadNext(); }

void RewardManager::OnDestroy() { releaseInstance(); }

void RewardManager::loadNext() {
    if (ads.load) ads.load([this] { onAdPaid(); }, [this] { onAdFail(); });
}

void RewardManager::init(std::function<void()> onWatched, std::function<void()> onFailed) {
    onAdWatched = std::move(onWatched);
    onAdFailed = std::move(onFailed);
    if (panel) panel->SetActive(true);
}

void RewardManager::finish(bool watched) {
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
    loadNext();
    finish(true);
}

void RewardManager::onAdFail() {
    if (panel) panel->SetActive(false);
    loadNext();
    finish(false);
}
