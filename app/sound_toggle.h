#pragma once
// The sound switch in the main menu's top bar.
void buildMenuSoundToggle();
