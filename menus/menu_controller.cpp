/*
 * Runs the main menu: fills the counters, turns taps on named objects into actions and publishes
 * the menu's state to the registry. Update hands the tapped object's name to handleTap, which
 * finds its target, writes the mode flags, gives feedback and calls act, directly or after a wait.
 * The static canTap flag gates Update; pressFeedback clears it and a one-second routine sets it
 * again. Two small components at the end load the menu scene, one from a back button and one from
 * the first scene.
 */
#include "menus/menu_controller.h"

#include <nlohmann/json.hpp>

#include "menus/language_selector.h"
#include "menus/menu_services.h"
#include "menus/menu_tiles.h"
#include "menus/menu_scenes.h"
#include "menus/tap_input.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/state_registry.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"

using namespace pf;

void MenuController::Start() {
    Time::setTimeScale(1);
    Time::setTargetFrameRate(60);
    if (winsText) winsText->text = std::to_string(wallet::wins());
    if (moneyText) moneyText->text = std::to_string(wallet::money());
    if (coinText) coinText->text = std::to_string(CoinManager::GetCoin());
    if (comingSoonNotice) comingSoonNotice->SetActive(false);
    // The callback captures this, so OnDestroy has to unregister it before the component is gone.
    StateRegistry::Register("menu", [this] {
        nlohmann::json tiles = nlohmann::json::array();
        for (const menus::MenuTarget& t : menus::menuTargets())
            if (t.tile) tiles.push_back({{"name", t.name}, {"ready", menus::isReady(t)}});
        return nlohmann::json{{"canTap", canTap},
                              {"PlayerWins", wallet::wins()},
                              {"PlayerMoney", wallet::money()},
                              {"coin", CoinManager::GetCoin()},
                              {"comingSoonShown", comingSoonNotice && comingSoonNotice->activeSelf()},
                              {"tiles", tiles}};
    });
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
    canTap = false;
    StartRoutine(unblockAfter(1));
}

void MenuController::OnDestroy() {
    // The flag is static and would otherwise stay set after this menu is gone.
    canTap = false;
    StateRegistry::Unregister("menu");
}

void MenuController::Update() {
    if (!canTap || panelOpen()) return;
    GameObject* hit = menus::tappedObject();
    if (hit) handleTap(hit->name(), hit);
}

Routine MenuController::unblockAfter(float seconds) {
    co_await wait(seconds);
    canTap = true;
}

void MenuController::pressFeedback(GameObject* object, bool withSound) {
    if (withSound && tapSound) tapSound->Play();
    canTap = false;
    StartRoutine(unblockAfter(1));
    if (object) StartRoutine(menus::pressAnimation(object->ref(), buttonAnimationSpeed));
}

// True means the name was recognised, even when the mode is not ready and only the notice appears.
bool MenuController::handleTap(const std::string& name, GameObject* object) {
    using Feedback = menus::MenuTarget::Feedback;
    const menus::MenuTarget* target = menus::findMenuTarget(name);
    if (!target) return false;
    if (!menus::isReady(*target)) {
        // Nothing is written for a mode that cannot be played yet.
        pressFeedback(object, true);
        showComingSoon();
        return true;
    }
    // Written before the wait and before act, so a scene loaded by act already finds the flags in
    // the preferences. moreFlags comes second and can overwrite them.
    for (const menus::ModeFlag& f : target->flags) PlayerPrefs::SetInt(f.key, f.value);
    if (target->moreFlags) target->moreFlags();
    if (target->feedback == Feedback::Full) pressFeedback(object, true);
    else if (target->feedback == Feedback::Sound && tapSound) tapSound->Play();
    if (target->wait > 0) StartRoutine(afterWait(target->wait, name));
    else act(name);
    return true;
}

// Keeps its own copy of the name across the wait; act looks the target up again.
Routine MenuController::afterWait(float seconds, std::string target) {
    co_await wait(seconds);
    act(target);
}

void MenuController::act(const std::string& name) {
    using Action = menus::MenuTarget::Action;
    const menus::MenuTarget* t = menus::findMenuTarget(name);
    if (!t) return;
    // The hook is a pointer to a callable, so the pointer and the callable are both tested. A set
    // hook replaces the action below.
    if (t->hook && *t->hook) {
        (*t->hook)();
        return;
    }
    switch (t->action) {
        case Action::LoadScene: SceneManager::LoadScene(t->scene); break;
        case Action::Quit: Engine::get().requestQuit(); break;
        case Action::LanguagePanel:
            if (languageSelector) languageSelector->openLanguagePanel();
            break;
        case Action::None: break;
    }
}

void MenuController::showComingSoon() {
    if (!comingSoonNotice) return;
    comingSoonNotice->SetActive(true);
    // Each showing gets a number. With taps 1.5 seconds apart, timer 1 ends at 2.5 s, finds the
    // count at 2 and does nothing; timer 2 hides the notice at 4 s.
    StartRoutine(hideNoticeAfter(kNoticeSeconds, ++noticesShown_));
}

Routine MenuController::hideNoticeAfter(float seconds, int shown) {
    co_await wait(seconds);
    // A later tap keeps the notice up for its own while.
    if (shown == noticesShown_ && comingSoonNotice) comingSoonNotice->SetActive(false);
}

void BackToMenuButton::OnPointerUp() {
    // Only a release still over the button counts.
    Vector2 at = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    // Compares addresses, so a release over another object, or over nothing, is ignored.
    if (Picking::PickAtScreen(at).object == &gameObject()) SceneManager::LoadScene(menus::kMenuScene);
}

void InitManager::Start() { StartRoutine(openMenu()); }

Routine InitManager::openMenu() {
    co_await wait(1);
    SceneManager::LoadScene(menus::kMenuScene);
}
