#include "menus/menu_controller.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "menus/language_selector.h"
#include "menus/menu_services.h"
#include "menus/menu_scenes.h"
#include "menus/tap_input.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

using Flags = std::initializer_list<std::pair<const char*, std::int32_t>>;

void write(Flags flags) {
    for (auto& [key, value] : flags) PlayerPrefs::SetInt(key, value);
}

// The friendly modes: the first tile's flags with the mode's own values.
void writeFriendly(std::int32_t gameMode, std::int32_t crazy, std::int32_t online, std::int32_t oneVsOne) {
    write({{"GameMode", gameMode}, {"IsLeague", 0}, {"IsCrazyMode", crazy}, {"IsTournament", 0}, {"IsPenalty", 0},
           {"IsOnline", online}, {"IsFakeOnlineWithBot", 0}, {"1v1", oneVsOne}});
}

}  // namespace

void MenuController::Start() {
    Time::setTimeScale(1);
    Time::setTargetFrameRate(60);
    if (winsText) winsText->text = std::to_string(PlayerPrefs::GetInt("PlayerWins", 0));
    if (moneyText) moneyText->text = std::to_string(PlayerPrefs::GetInt("PlayerMoney", 0));
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
    canTap = false;
    StartRoutine(unblockAfter(1));
}

void MenuController::OnDestroy() { canTap = false; }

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

bool MenuController::handleTap(const std::string& name, GameObject* object) {
    float delay = 1;
    if (name == "gameMode_1") writeFriendly(0, 0, 0, 0);
    else if (name == "gameMode_2") writeFriendly(1, 0, 0, 0);
    else if (name == "gameMode_3")
        write({{"GameMode", 0}, {"IsLeague", 0}, {"IsCrazyMode", 0}, {"IsTournament", 0}, {"IsLigue", 0},
               {"IsPenalty", 0}, {"IsOnline", 0}, {"IsFakeOnlineWithBot", 0}, {"1v1", 0}});
    else if (name == "gameMode_4") writeFriendly(0, 1, 0, 0);
    else if (name == "gameMode_5") writeFriendly(3, 0, 1, 0);
    else if (name == "gameMode_6")
        write({{"IsLeague", 0}, {"IsCrazyMode", 0}, {"GameMode", 0}, {"IsPenalty", 0}, {"IsOnline", 0},
               {"IsFakeOnlineWithBot", 0}, {"1v1", 0}});
    else if (name == "gameMode_7") writeFriendly(0, 1, 0, 1);
    else if (name == "store") delay = 0.2f;
    else if (name == "Custom") {
        SceneManager::LoadScene("TeamEditor");
        return true;
    } else if (name == "languageButton") {
        if (tapSound) tapSound->Play();
        if (languageSelector) languageSelector->openLanguagePanel();
        return true;
    } else if (name != "Btn-01" && name != "Btn-02" && name != "Status_2" && name != "Btn-03" &&
               name != "FreeCoinsButton" && name != "gameLogo" && name != "OnlineLogo")
        return false;
    pressFeedback(object, true);
    StartRoutine(afterWait(delay, name));
    return true;
}

Routine MenuController::afterWait(float seconds, std::string action) {
    co_await wait(seconds);
    act(action);
}

void MenuController::act(const std::string& name) {
    if (name == "gameMode_1" || name == "gameMode_2" || name == "gameMode_4" || name == "gameMode_5" ||
        name == "gameMode_7") {
        SceneManager::LoadScene(menus::kConfigScene);
    } else if (name == "gameMode_3") {
        if (MenuServices::openLeagueSlots) MenuServices::openLeagueSlots();
        else SceneManager::LoadScene("LeagueConfig-sc");
    } else if (name == "gameMode_6") {
        if (MenuServices::openCupSlots) MenuServices::openCupSlots();
        else SceneManager::LoadScene("CupConfig-sc");
    } else if (name == "Btn-01") {
        SceneManager::LoadScene("Shop-sc");
    } else if (name == "Btn-02" || name == "Status_2") {
        SceneManager::LoadScene("BuyCoinPack-sc");
    } else if (name == "Btn-03") {
        Engine::get().requestQuit();
    } else if (name == "store") {
        if (MenuServices::openStore) MenuServices::openStore();
        else log::error("The store panel is not available in this build");
    }
}

void BackToMenuButton::OnPointerUp() {
    // Only a release still over the button counts.
    Vector2 at = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    if (Picking::PickAtScreen(at).object == &gameObject()) SceneManager::LoadScene(menus::kMenuScene);
}

void InitManager::Start() { StartRoutine(openMenu()); }

Routine InitManager::openMenu() {
    co_await wait(1);
    SceneManager::LoadScene(menus::kMenuScene);
}
