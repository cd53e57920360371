#pragma once
// The shop hub and its two showcases. The hub shows the money balance and leads to the
// formation and team showcases; the showcases show prices and what is in use, and sell nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace pf {
class AudioClip;
class AudioSource;
class GameObject;
class ShapeRenderer;
class SpriteRenderer;
class WorldText;
}  // namespace pf
struct TeamObject;

inline constexpr const char* kShopScene = "Shop-sc";
inline constexpr const char* kShopFormationScene = "ShopFormation-sc";
inline constexpr const char* kShopTeamScene = "ShopTeam-sc";

// Taps on the hub's and showcases' objects by name, with the shared press animation; once a tap
// leads away, further taps are ignored.
class ShopScreen : public pf::Component {
public:
    struct Target {
        std::string object;
        float wait;
        std::string scene;
    };
    float buttonAnimationSpeed = 9;
    bool canTap = true;
    int availableMoney = 0;
    std::shared_ptr<pf::AudioClip> tapSfx;
    pf::WorldText* balanceText = nullptr;
    std::vector<Target> targets;
    // Where the back key goes, at once.
    std::string backScene;

    void Start() override;
    void Update() override;
    bool leaving() const { return leaving_; }

private:
    pf::Routine loadAfter(float seconds, std::string scene);
    pf::AudioSource* audio_ = nullptr;
    bool leaving_ = false;
};

// The hub: "shopItem_1" to the formations, "shopItem_2" to the teams, "Btn-Back" to the menu.
class ShopManager : public ShopScreen {
public:
    ShopManager();
};

// What a card of either showcase shows the same way: its colour, the price with its coin, and
// the label, all as the item is in use or not.
class ShowcaseItem : public pf::Component {
public:
    int itemPrice = 0;
    int isInUse = 0;
    pf::Color stateMat[2];  // the card's colour: [0] not in use, [1] in use
    pf::ShapeRenderer* body = nullptr;
    pf::WorldText* priceText = nullptr;
    pf::WorldText* buyLabel = nullptr;
    pf::GameObject* coinIcon = nullptr;

protected:
    void showUse();
};

// One team of the team showcase.
class ShopItemProperties : public ShowcaseItem {
public:
    int itemIndex = 1000;  // 1000 + position in GlobalGameSettings::availableTeams
    pf::SpriteRenderer* flag = nullptr;
    pf::WorldText* powerText = nullptr;
    pf::WorldText* timeText = nullptr;
    pf::WorldText* aimText = nullptr;

    void Start() override;
    // The team shown, or none when itemIndex is outside the list.
    std::shared_ptr<TeamObject> team() const;
};

// One formation of the formation showcase.
class FormationItemProperties : public ShowcaseItem {
public:
    int itemIndex = 100;  // 100 + position in GlobalGameSettings::availableFormations
    pf::WorldText* nameText = nullptr;

    void Start() override;
};

void registerShopScenes();
