#pragma once
// What the main menu carries from other parts of the game: the sound switch in its top bar and
// the free-coin offer on its "FreeCoinsButton".
void buildMenuExtras();
