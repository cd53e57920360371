#pragma once
// Joins the house adverts and the consent form to the rest of the game: every screen's request
// for an interstitial, the reward offer's rewarded advert, the menu's privacy button, which
// creatives may run and where a tap on one leads.
struct MatchServices;

namespace pitchflick {
void wireAdverts(MatchServices& match);
// Starts the consent controller and the advert slots. `askForConsent` false leaves a missing
// choice as "no adverts" without asking (a headless run without --ads).
void startAdverts(bool askForConsent);
}  // namespace pitchflick
