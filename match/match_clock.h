#pragma once
// The match clock and the end of the match: the per-frame clock and score display, the match's
// own pause, the extra-minute offer, the result, coins and the reports.
#include <map>
#include <string>

#include "platform/core/routine.h"

class GlobalGameManager;
class MatchContext;

class MatchClock {
public:
    // Both outlive the clock: it is a part of the controller, which lives in the context's scene.
    MatchClock(MatchContext& match, GlobalGameManager& controller) : m_(match), gm_(controller) {}

    void manageGameStatus();
    void PauseGame();
    void UnPauseGame();

    void preGameFinish();
    void addMinute();
    void manageGameFinishState();
    pf::Routine showAds(float sec);
    void AddCoin(int n);

private:
    void showResultPicture(int index);
    pf::Routine recordWhenSettled();
    // A name as the score bar shows it; the stand-in names read in the player's language.
    const std::string& shownName(const std::string& name);

    MatchContext& m_;
    // Shown every frame, shaped once: the language cannot change during a match.
    std::map<std::string, std::string> shownNames_;
    GlobalGameManager& gm_;
};
