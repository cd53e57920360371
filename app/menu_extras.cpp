#include "app/menu_extras.h"

#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/render/world_renderers.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_factory.h"
#include "presentation/sound/mute_manager.h"
#include "store/free_coin_controller.h"

using namespace pf;

namespace {

std::string soundLabel(const char* key, const char* english) {
    return pf::Localization::GetDisplayString("Menus", key, english);
}

void buildSoundToggle() {
    // Under the menu's panels (the language panel draws at 10), which cover it while open.
    Canvas& canvas = ui::CreateCanvas("SoundToggleCanvas", 0);
    // In the top bar between the title and the counters, on the title's side in either direction.
    const Locale* locale = Localization::SelectedLocale();
    const bool rtl = locale && locale->code == "ar";
    const float width = 128, x = 372;
    const Rect slot{rtl ? 1280 - x - width : x, 26, width, 48};
    Button& mute = ui::CreateButton(canvas.transform(), "MuteBtn", soundLabel("SOUND_ON", "\u266A On"), slot);
    Button& unmute = ui::CreateButton(canvas.transform(), "UnmuteBtn", soundLabel("SOUND_OFF", "\u266A Off"), slot);
    MuteManager::Instance().setButtons(&mute.gameObject(), &unmute.gameObject());
}

// The menu's own plate is the offer: it hides until the next gift is due and pays on a tap.
void attachFreeCoinOffer() {
    GameObject* plate = GameObject::Find("FreeCoinsButton");
    if (!plate) return;
    auto& offer = plate->AddComponent<FreeCoinController>();
    offer.touchArea = plate->GetComponent<Collider>();
    if (Transform* line = plate->transform().Find("OfferText")) offer.offerText = line->gameObject().GetComponent<WorldText>();
}

}  // namespace

void buildMenuExtras() {
    buildSoundToggle();
    attachFreeCoinOffer();
}
