/*
 * Creates an "on" and an "off" button in the same slot of the top bar and hands both objects to
 * MuteManager, so the two must keep one shared rectangle.
 */
#include "app/sound_toggle.h"

#include "platform/ui/ui_factory.h"
#include "presentation/sound/mute_manager.h"

using namespace pf;

void buildMenuSoundToggle() {
    Canvas& canvas = ui::CreateCanvas("SoundToggleCanvas", 50);
    // Between the title and the counters of the top bar.
    const Rect slot{560, 26, 110, 48};
    Button& mute = ui::CreateButton(canvas.transform(), "MuteBtn", "\u266A ON", slot);
    Button& unmute = ui::CreateButton(canvas.transform(), "UnmuteBtn", "\u266A OFF", slot);
    MuteManager::Instance().setButtons(&mute.gameObject(), &unmute.gameObject());
}
