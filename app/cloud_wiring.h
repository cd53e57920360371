#pragma once
// Joins the cloud client to the screens that use it: the match result upload, and the account's
// panels on the menu (leaderboard, profile, feedback).
namespace pitchflick {
// `headless`: addresses the game would open in the browser are only logged.
void wireCloud(bool headless);
}
