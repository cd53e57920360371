#pragma once
// Puts the store on the screens that show it: the store panel over the menu, the stadium and
// ring choosers on the set-up screens, the shop hub and its showcases.
namespace pitchflick {
void wireStoreScreens();
}
