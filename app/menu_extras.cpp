#include "app/menu_extras.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_factory.h"
#include "presentation/sound/mute_manager.h"
#include "store/free_coin_controller.h"

using namespace pf;

namespace {

void buildSoundToggle() {
    // Under the menu's panels (the language panel draws at 10), which cover it while open.
    Canvas& canvas = ui::CreateCanvas("SoundToggleCanvas", 0);
    // Between the title and the counters of the top bar.
    const Rect slot{560, 26, 110, 48};
    Button& mute = ui::CreateButton(canvas.transform(), "MuteBtn", "\u266A ON", slot);
    Button& unmute = ui::CreateButton(canvas.transform(), "UnmuteBtn", "\u266A OFF", slot);
    MuteManager::Instance().setButtons(&mute.gameObject(), &unmute.gameObject());
}

// The menu's own plate is the offer: it hides until the next gift is due and pays on a tap.
void attachFreeCoinOffer() {
    GameObject* plate = GameObject::Find("FreeCoinsButton");
    if (!plate) return;
    auto& offer = plate->AddComponent<FreeCoinController>();
    offer.touchArea = plate->GetComponent<Collider>();
}

}  // namespace

void buildMenuExtras() {
    buildSoundToggle();
    attachFreeCoinOffer();
}
