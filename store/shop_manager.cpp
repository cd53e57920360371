/*
 * Runs the tappable shop screens and fills the cards of the showcases. ShopScreen matches the name
 * of a tapped object against targets, starts the press animation and loads the scene after that
 * entry's wait; ShopManager only supplies the table for the hub. Once a way out is chosen,
 * leaving_ shuts out further taps and the back key. The cards read their fields and
 * GlobalGameSettings in Start(), so index, price and renderers must be set before it runs.
 */
#include "store/shop_manager.h"

#include <iomanip>
#include <sstream>

#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"
#include "store/shop_look.h"
#include "store/store_taps.h"

using namespace pf;

namespace {
// Attributes are whole numbers today; a fraction shows one decimal.
std::string decimal(float v) {
    // 7 gives "7" and 6.5 gives "6.5"; 6.98 is not whole, so it is rounded to "7.0" and keeps its
    // decimal.
    std::ostringstream out;
    if (v == float(int(v))) out << int(v);
    else out << std::fixed << std::setprecision(1) << v;
    return out.str();
}
}  // namespace

void ShopScreen::Start() {
    audio_ = gameObject().GetComponent<AudioSource>();
    if (!audio_) audio_ = &gameObject().AddComponent<AudioSource>();
    canTap = true;
    // The balance is read once here; Update() does not refresh it.
    availableMoney = wallet::money();
    if (balanceText) balanceText->text = std::to_string(availableMoney);
}

void ShopScreen::Update() {
    if (leaving_) return;
    // Checked before canTap, so the back key works while taps are held off. An empty backScene
    // turns the key off.
    if (!backScene.empty() && Input::BackPressed()) {
        leaving_ = true;
        SceneManager::LoadScene(backScene);
        return;
    }
    if (!canTap) return;
    GameObject* hit = store::tappedObject();
    if (!hit) return;
    for (const Target& t : targets) {
        // A tapped object that is in no target is ignored, without sound or animation.
        if (t.object != hit->name()) continue;
        if (tapSfx && audio_) audio_->PlayOneShot(tapSfx, 1);
        StartRoutine(store::pressAnimation(hit->ref(), buttonAnimationSpeed, &canTap));
        // A second tap while the first is on its way would load the scene twice.
        leaving_ = true;
        StartRoutine(loadAfter(t.wait, t.scene));
        return;
    }
}

// The scene name is taken by value because a coroutine keeps its own copy of such a parameter,
// which stays valid through the wait.
Routine ShopScreen::loadAfter(float seconds, std::string scene) {
    co_await wait(seconds);
    SceneManager::LoadScene(scene);
}

ShopManager::ShopManager() {
    targets = {{"shopItem_1", 0.5f, kShopFormationScene}, {"shopItem_2", 0.5f, kShopTeamScene}, {"Btn-Back", 1, "Menu-sc"}};
    backScene = "Menu-sc";
}

// Index 1003 means position 3; 999 gives -1 and so no team, as does an index past the end or
// missing settings.
std::shared_ptr<TeamObject> ShopItemProperties::team() const {
    auto* settings = GlobalGameSettings::instance();
    const int i = itemIndex - 1000;
    if (!settings || i < 0 || i >= int(settings->availableTeams.size())) return nullptr;
    return settings->availableTeams[size_t(i)];
}

void ShowcaseItem::showUse() {
    // Only the value 1 counts as in use; anything else takes the first colour and the "Available"
    // label.
    if (body) body->color = stateMat[isInUse == 1 ? 1 : 0];
    if (isInUse == 1) {
        if (priceText) priceText->gameObject().SetActive(false);
        if (coinIcon) coinIcon->SetActive(false);
    }
    if (priceText) priceText->text = std::to_string(itemPrice);
    if (buyLabel)
        buyLabel->text = isInUse == 1 ? shopLook::tr("IN_USE", "In use") : shopLook::tr("AVAILABLE", "Available");
}

void ShopItemProperties::Start() {
    showUse();
    auto shown = team();
    if (flag && shown) flag->texture = shown->getTeamIcon(false, nullptr);
    // Without a team the flag and the three attribute texts keep what the builder of the card gave
    // them.
    if (shown) {
        auto a = shown->getTeamAttributes();
        if (powerText) powerText->text = decimal(a[0]);
        if (timeText) timeText->text = decimal(a[1]);
        if (aimText) aimText->text = decimal(a[2]);
    }
}

void FormationItemProperties::Start() {
    showUse();
    auto* settings = GlobalGameSettings::instance();
    // Index 102 means position 2; outside the list the name text stays as it was.
    const int i = itemIndex - 100;
    if (nameText && settings && i >= 0 && i < int(settings->availableFormations.size()))
        nameText->text = settings->availableFormations[size_t(i)].formationName;
}
