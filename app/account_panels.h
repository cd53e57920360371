#pragma once
// The account's panels on the main menu: the daily leaderboard, the profile and the feedback
// panel, the icons of their two tiles and the player's name on the profile tile.
namespace pitchflick {
void buildAccountPanels();
}
