/*
 * Handles taps on the coin-pack screen. Start reads the balance once into availableMoney; Update
 * finds the tapped object, picks the action by its name, and for a paying pack writes the new
 * balance back and shows it. Paying packs and the back button then load a scene after a delay,
 * through a routine, so the press animation and sound have time to play.
 */
#include "store/money_controller.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"
#include "store/store_taps.h"

using namespace pf;

namespace {
// Seconds between the tap and the scene load.
constexpr float kReloadDelay = 1.5f;
constexpr float kBackDelay = 1;
constexpr const char* kMenuScene = "Menu-sc";
}  // namespace

// Returns 0 for a name that is no paying pack, which lets Update go on to its other names.
int MoneyController::packValue(const std::string& name) {
    if (name == "coinPack_2") return kPack2;
    if (name == "coinPack_3") return kPack3;
    return 0;
}

void MoneyController::Start() {
    audio_ = gameObject().GetComponent<AudioSource>();
    // Uses an AudioSource already on the object and adds one only if there is none.
    if (!audio_) audio_ = &gameObject().AddComponent<AudioSource>();
    canTap = true;
    availableMoney = wallet::money();
    if (balanceText) balanceText->text = std::to_string(availableMoney);
}

void MoneyController::play(const std::shared_ptr<AudioClip>& clip) {
    if (clip && audio_) audio_->PlayOneShot(clip, 1);
}

void MoneyController::Update() {
    if (!canTap) return;
    GameObject* hit = store::tappedObject();
    if (!hit) return;
    const std::string& name = hit->name();
    if (name == "coinPack_1") {
        // This card adds no coins, so it plays the sound without a press animation or a reload.
        play(checkoutSfx);
    } else if (int value = packValue(name); value > 0) {
        // The animation gets the address of canTap, the flag that makes Update ignore taps while
        // it is false.
        StartRoutine(store::pressAnimation(hit->ref(), buttonAnimationSpeed, &canTap));
        availableMoney += value;
        wallet::setMoney(availableMoney);
        if (balanceText) balanceText->text = std::to_string(availableMoney);
        play(checkoutSfx);
        // Reloading runs Start again, which reads the balance back from the saved value.
        StartRoutine(reloadAfter(kReloadDelay));
    } else if (name == "Btn-Back") {
        StartRoutine(store::pressAnimation(hit->ref(), buttonAnimationSpeed, &canTap));
        play(tapSfx);
        StartRoutine(loadMenuAfter(kBackDelay));
    }
}

Routine MoneyController::reloadAfter(float seconds) {
    co_await wait(seconds);
    SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

Routine MoneyController::loadMenuAfter(float seconds) {
    co_await wait(seconds);
    SceneManager::LoadScene(kMenuScene);
}

// Scenes are loaded by name, so this has to run before the coin-pack scene is first requested.
void registerStoreScenes() { SceneManager::Register(kCoinPackScene, buildCoinPackScene); }
