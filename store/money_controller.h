#pragma once
// The coin-pack screen "BuyCoinPack-sc": three packs that add to the money balance, and back.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pf {
class AudioClip;
class AudioSource;
class WorldText;
}  // namespace pf

inline constexpr const char* kCoinPackScene = "BuyCoinPack-sc";

class MoneyController : public pf::Component {
public:
    int availableMoney = 0;
    float buttonAnimationSpeed = 9;
    bool canTap = true;
    std::shared_ptr<pf::AudioClip> tapSfx, checkoutSfx;
    pf::WorldText* balanceText = nullptr;

    void Start() override;
    void Update() override;

    static constexpr int kPack2 = 500, kPack3 = 2500;
    // The packs that pay, by object name; 0 for the others.
    static int packValue(const std::string& name);

private:
    void play(const std::shared_ptr<pf::AudioClip>& clip);
    pf::Routine reloadAfter(float seconds);
    pf::Routine loadMenuAfter(float seconds);
    pf::AudioSource* audio_ = nullptr;
};

// Builds the coin-pack screen.
void buildCoinPackScene();
// Registers the store's scenes with the scene manager.
void registerStoreScenes();
