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
constexpr float kReloadDelay = 1.5f;
constexpr float kBackDelay = 1;
constexpr const char* kMenuScene = "Menu-sc";
}  // namespace

int MoneyController::packValue(const std::string& name) {
    if (name == "coinPack_2") return 500;
    if (name == "coinPack_3") return 2500;
    return 0;
}

void MoneyController::Start() {
    audio_ = gameObject().GetComponent<AudioSource>();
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
        play(checkoutSfx);
    } else if (int value = packValue(name); value > 0) {
        StartRoutine(store::pressAnimation(hit->ref(), buttonAnimationSpeed, &canTap));
        availableMoney += value;
        wallet::setMoney(availableMoney);
        if (balanceText) balanceText->text = std::to_string(availableMoney);
        play(checkoutSfx);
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

void buildCoinPackScene() {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().orthographicSize = 5;

    auto tile = [](const char* name, Vector3 at, Vector2 size, Color color, const std::string& label) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition(at);
        auto& shape = go.AddComponent<ShapeRenderer>();
        shape.kind = ShapeKind::RoundedRect;
        shape.size = size;
        shape.cornerRadius = 0.25f;
        shape.color = color;
        go.AddComponent<BoxCollider>().setSize({size.x, size.y, 0.1f});
        GameObject& text = GameObject::Create(std::string(name) + ".Label", &go.transform());
        text.transform().setPosition(at + Vector3{0, 0, -0.05f});
        auto& t = text.AddComponent<WorldText>();
        t.text = label;
        t.fontSize = 0.45f;
        t.bold = true;
        return &go;
    };
    const Color pack = Color::FromBytes(38, 110, 220);
    tile("coinPack_1", {-5.5f, -0.3f, 0}, {4.5f, 4.5f}, pack, "Free");
    tile("coinPack_2", {0, -0.3f, 0}, {4.5f, 4.5f}, pack, "+500");
    tile("coinPack_3", {5.5f, -0.3f, 0}, {4.5f, 4.5f}, pack, "+2500");
    tile("Btn-Back", {-7.3f, 4, 0}, {1.8f, 0.9f}, Color::FromBytes(70, 76, 90), "Back");

    GameObject& balance = GameObject::Create("MoneyText");
    balance.transform().setPosition({6.5f, 4, 0});
    auto& text = balance.AddComponent<WorldText>();
    text.fontSize = 0.6f;
    text.bold = true;
    text.color = Color::FromBytes(255, 214, 64);

    GameObject& screen = GameObject::Create("MoneyController");
    auto& controller = screen.AddComponent<MoneyController>();
    controller.balanceText = &text;
}

void registerStoreScenes() { SceneManager::Register(kCoinPackScene, buildCoinPackScene); }
