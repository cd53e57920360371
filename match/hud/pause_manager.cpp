#include "match/hud/pause_manager.h"

#include "match/hud/quick_turns_switch.h"

#include "match/global_game_manager.h"
#include "match/hud/ingame_formation.h"
#include "match/match_context.h"
#include "match/match_scene_names.h"
#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/selectable.h"

using namespace pf;

void PauseManager::Awake() { match_ = &MatchContext::require(); }

void PauseManager::Start() {
    isPaused = false;
    currentPage = Page::PLAY;
    Time::setTimeScale(1);  // the physics step is fixed at 0.02 s
    if (pausePlane) pausePlane->SetActive(false);
    if (formationPlane) formationPlane->SetActive(false);
    // Stays null in the penalty scene, where the formation buttons and the continue button
    // therefore open nothing.
    gameController = nullptr;
    if (SceneManager::ActiveSceneName() != kPenaltyScene)
        if (GameObject* gc = GameObject::Find("_GameController")) gameController = gc->GetComponent<GlobalGameManager>();

    // An object that is not assigned or has no Button is passed over, so a scene may leave out any
    // of the three.
    auto bind = [](GameObject* go, std::function<void()> fn) {
        if (!go) return;
        if (auto* b = go->GetComponent<Button>()) b->onClick.AddListener(std::move(fn));
    };
    bind(pauseButton, [this] { PauseButtonClicked(); });
    bind(formation1Button, [this] { Formation1ButtonClicked(); });
    bind(formation2Button, [this] { Formation2ButtonClicked(); });
}

void PauseManager::Update() { touchManager(); }

void PauseManager::PauseButtonClicked() {
    switch (currentPage) {
        case Page::PAUSE: UnPauseGame(); break;
        case Page::PLAY: PauseGame(true); break;
        default: currentPage = Page::PLAY; break;
    }
}

void PauseManager::PauseGame(bool showPausePlane) {
    log::info("Game is Paused...");
    isPaused = true;
    savedTimeScale = Time::timeScale();
    // Online the other device plays on: the page opens over a match that keeps running, so
    // both clocks stay together.
    const bool matchGoesOn = gameController && match_->state.isOnline;
    if (!matchGoesOn) {
        Time::setTimeScale(0);
        AudioListener::setVolume(0);
    }
    if (quickTurnsSwitch) quickTurnsSwitch->gameObject().SetActive(quickTurnsSwitch->offered());
    if (showPausePlane && pausePlane) pausePlane->SetActive(true);
    currentPage = Page::PAUSE;
}

void PauseManager::UnPauseGame() {
    log::info("Unpause");
    isPaused = false;
    Time::setTimeScale(savedTimeScale);
    // The sound service decides the volume if it is installed; otherwise the Mute preference does,
    // with 1 meaning silence and a missing value meaning full volume.
    if (const auto& reapply = match_->services().reapplySoundSetting) reapply();
    else AudioListener::setVolume(PlayerPrefs::GetInt("Mute", 0) == 1 ? 0.0f : 1.0f);
    if (pausePlane) pausePlane->SetActive(false);
    if (formationPlane) formationPlane->SetActive(false);
    currentPage = Page::PLAY;
}

void PauseManager::showFormationPanel(int requestId) {
    // Set before the panel is activated, because its OnEnable reads the id to place the tick.
    match_->state.formationChangeRequestID = requestId;
    if (!formationPlane) return;
    // Re-read the tick and locks for the side now asking, even if the panel was open.
    if (formationPlane->activeSelf()) formationPlane->SetActive(false);
    formationPlane->SetActive(true);
}

void PauseManager::Formation1ButtonClicked() {
    if (!gameController) return;
    // Offline both sides can be changed from this device. Online the host may change only side 1
    // and the client only side 2, which Formation2ButtonClicked checks the other way round.
    if (!match_->state.isOnline || match_->state.isServer) showFormationPanel(1);
}

void PauseManager::Formation2ButtonClicked() {
    if (!gameController) return;
    if (!(match_->state.isOnline && match_->state.isServer)) showFormationPanel(2);
}

namespace {
// A ladder match restarts as a ladder match: its read-once keys go back for the new launch.
void reloadMatch(const MatchContext& match) {
    if (match.settings.isTournament) {
        PlayerPrefs::SetInt(launch_keys::kIsTournament, 1);
        PlayerPrefs::SetInt(launch_keys::kDrawAllowed, 0);
    }
    SceneManager::LoadScene(SceneManager::ActiveSceneName());
}
}  // namespace

void PauseManager::leaveToMenu() {
    // Comes first, or the menu would load with time stopped and the sound off.
    UnPauseGame();
    if (MatchRoom* room = match_->services().room; room && room->isConnected()) room->disconnect();
    SceneManager::LoadScene(kMenuScene);
}

// A tournament is checked before a league and a league before a cup. When none applies, or there
// is no controller, the match is only resumed and the scene stays.
void PauseManager::onContinueLeagueClick() {
    UnPauseGame();
    if (gameController && match_->settings.isTournament) SceneManager::LoadScene(kTournamentScene);
    else if (gameController && match_->state.isLeague) SceneManager::LoadScene(kLeagueTableScene);
    else if (gameController && match_->state.isCup) SceneManager::LoadScene(kCupTableScene);
}

bool PauseManager::onObjectTapped(const std::string& name) {
    if (name == "PauseBtn") {
        // Online the pause button does nothing; the keys still pause this device.
        if (gameController && match_->state.isOnline && currentPage == Page::PLAY) return true;
        PauseButtonClicked();
    } else if (name == "ResumeBtn") {
        PauseButtonClicked();
    } else if (name == "RestartBtn") {
        UnPauseGame();
        reloadMatch(*match_);
    } else if (name == "QuickTurnsToggle") {
        if (quickTurnsSwitch) quickTurnsSwitch->toggle();
    } else if (name == "P1-newFormationButton") {
        Formation1ButtonClicked();
    } else if (name == "P2-newFormationButton") {
        Formation2ButtonClicked();
    } else if (name == "MenuBtn" || name == "SummaryBtn") {
        leaveToMenu();
    } else if (name == "BtnDone") {
        if (formationPlane) formationPlane->SetActive(false);
        log::info("Formation plane closed");
    } else if (name == "ContinueTournamentBtn") {
        onContinueLeagueClick();
    } else {
        return false;
    }
    return true;
}

void PauseManager::touchManager() {
    if (Input::GetKeyDown(KeyCode::P) || Input::GetKeyUp(KeyCode::Escape)) PauseButtonClicked();
    if (Input::GetKeyDown(KeyCode::R)) {
        // Restarting from the pause page must not carry the silenced volume into the new match.
        if (isPaused) UnPauseGame();
        reloadMatch(*match_);
        // The scene is being reloaded, so a tap in the same frame is not looked at.
        return;
    }

    const bool touchBegan = Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
    if (!touchBegan && !Input::GetMouseButtonDown(0)) return;
    // A press already claimed elsewhere must not also hit a scene object behind it.
    if (PointerCapture::pressClaimed()) return;
    const Vector2 point = touchBegan ? Input::GetTouch(0).position : Input::mousePosition();
    // Acts on the press, while the formation panel acts on the release. The tap that opens the
    // panel is thus still held down when the panel appears, which is why the panel asks for a
    // press of its own.
    if (GameObject* hit = Picking::PickAtScreen(point).object) onObjectTapped(hit->name());
}
