#pragma once
// The pause screen of a match: P / Escape / the pause button switch pages, R restarts, and the
// taps of the pause, formation and end-of-match panels lead out of the match.
#include <string>

#include "platform/core/component.h"

namespace pf {
class GameObject;
}
class GlobalGameManager;
class MatchContext;

class QuickTurnsSwitch;

class PauseManager : public pf::Component {
public:
    enum class Page { PLAY = 0, PAUSE = 1 };

    bool isPaused = false;
    float savedTimeScale = 1;
    pf::GameObject* pausePlane = nullptr;
    pf::GameObject* formationPlane = nullptr;
    GlobalGameManager* gameController = nullptr;  // none in the penalty scene
    pf::GameObject* pauseButton = nullptr;
    pf::GameObject* formation1Button = nullptr;
    pf::GameObject* formation2Button = nullptr;
    QuickTurnsSwitch* quickTurnsSwitch = nullptr;  // on the pause page
    Page currentPage = Page::PLAY;

    void PauseButtonClicked();
    void PauseGame(bool showPausePlane);
    void UnPauseGame();
    void Formation1ButtonClicked();
    void Formation2ButtonClicked();
    void touchManager();
    void onContinueLeagueClick();
    // The action of a tapped object's name; false for a name the screen does not know.
    bool onObjectTapped(const std::string& name);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives the pause screen
    void leaveToMenu();
    void showFormationPanel(int requestId);
};
