/*
 * Draws the stored ladder once when the screen starts and turns a tap into the next step. Start
 * opens the level into view_, and show() paints the slots, the start button's label and the exit
 * button from it. Update accepts one tap, locks canTap and hands over to afterPress, which waits
 * and then either continues the ladder or loads the menu. The bracket is not redrawn while the
 * screen is open; a change of level shows after the scene is loaded again.
 */
#include "competitions/screens/tournament_manager.h"

#include <nlohmann/json.hpp>

#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "menus/tap_input.h"
#include "platform/audio/audio_source.h"
#include "platform/automation/state_registry.h"
#include "platform/core/saturating.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"

using namespace pf;

namespace {

constexpr float kTapDelay = 0.5f;

// The button's label in the player's language; the state keeps the ladder's own words.
std::string labelText(const std::string& label) {
    const char* key = label == "Start" ? "START" : label == "Continue" ? "CONTINUE" : label == "Exit" ? "EXIT"
                      : label == "Finish" ? "FINISH" : "OH_NO";
    return Localization::GetDisplayString("Tournament", key, label);
}

// Which slot of each pair went through: -1 while the pair is open.
bool wentOut(const std::vector<int>& results, size_t slot) {
    // True for the loser of a decided pair. Slots 2 and 3 share pair 1; with result 0 the second
    // slot won, so slot 2 went out and slot 3 did not. A missing or negative result marks nobody.
    const size_t pair = slot / 2;
    if (pair >= results.size() || results[pair] < 0) return false;
    const bool firstWon = results[pair] == 1;
    return (slot % 2 == 0) != firstWon;
}

}  // namespace

void TournamentManager::Start() {
    // The physics step is the engine's fixed 0.02 s.
    Time::setTimeScale(1);
    // A missing team still adds a null entry, because showSlot uses one flag as the index into
    // both this list and availableTeams.
    availableFlags.clear();
    for (const auto& team : GlobalGameSettings::Instance().availableTeams)
        availableFlags.push_back(team ? team->getTeamIcon(false, nullptr) : nullptr);
    try {
        view_ = ladder::openLevel(ladder::Dice::game());
    } catch (const std::exception& e) {
        log::error(std::string("Error opening the ladder: ") + e.what());
    }
    torunamentLevel = view_.level;
    playerFlag_ = view_.levelA.empty() ? -1 : view_.levelA[0];
    show();
    StateRegistry::Register("tournament", [this] { return stateSnapshot(); });
}

// The registered callback captures this, so it has to go before the component does.
void TournamentManager::OnDestroy() { StateRegistry::Unregister("tournament"); }

void TournamentManager::showSlot(LadderSlot& slot, int flag, bool out) {
    const auto& teams = GlobalGameSettings::Instance().availableTeams;
    // A flag of -1, one past the list or one naming a missing team leaves the slot blank, with
    // logo, mark and veil hidden.
    const bool known = flag >= 0 && flag < static_cast<int>(teams.size()) && teams[size_t(flag)];
    if (slot.logo) slot.logo->texture = known && size_t(flag) < availableFlags.size() ? availableFlags[size_t(flag)] : nullptr;
    if (slot.logo) slot.logo->gameObject().SetActive(known);
    if (slot.name) slot.name->text = known ? teams[size_t(flag)]->getName(true) : "";
    if (slot.playerMark) slot.playerMark->SetActive(known && flag == playerFlag_);
    if (slot.veil) slot.veil->SetActive(known && out);
}

void TournamentManager::show() {
    for (size_t i = 0; i < LevelATeams.size(); ++i)
        showSlot(LevelATeams[i], i < view_.levelA.size() ? view_.levelA[i] : -1, wentOut(view_.resultsA, i));
    for (size_t i = 0; i < LevelBTeams.size(); ++i)
        showSlot(LevelBTeams[i], i < view_.levelB.size() ? view_.levelB[i] : -1, wentOut(view_.resultsB, i));
    const bool finalPlayed = view_.level == ladder::kLastLevel;
    for (size_t i = 0; i < LevelCTeams.size(); ++i) {
        const int flag = i < view_.levelC.size() ? view_.levelC[i] : -1;
        // The final has no stored pair result, so the loser is the finalist whose flag differs
        // from the champion's. Before the final levelD holds -1, which would veil both finalists
        // without the finalPlayed test.
        const bool out = finalPlayed && !view_.levelD.empty() && flag != view_.levelD[0];
        showSlot(LevelCTeams[i], flag, out);
    }
    for (size_t i = 0; i < LevelDTeams.size(); ++i) showSlot(LevelDTeams[i], i < view_.levelD.size() ? view_.levelD[i] : -1, false);
    if (btnStartText) btnStartText->text = labelText(view_.label);
    if (btnExit) btnExit->SetActive(view_.exitVisible);
    // Alone, the start button takes the middle.
    if (btnStart && btnExit && !view_.exitVisible) {
        Vector3 p = btnStart->transform().position();
        btnStart->transform().setPosition({0, p.y, p.z});
    }
}

void TournamentManager::Update() {
    // Unlike the exit button, going back leaves the ladder's keys in place, so the same level can
    // be opened again.
    if (Input::BackPressed()) {
        SceneManager::LoadScene(kMenuScene);
        return;
    }
    if (shortcutsAllowed && (Input::GetKeyDown(KeyCode::W) || Input::GetKeyDown(KeyCode::L))) {
        // With both keys down W decides and the match counts as won. The scene is reloaded so that
        // Start opens the new level; at the last level nothing is recorded and the screen stays.
        if (ladder::recordWithoutPlaying(Input::GetKeyDown(KeyCode::W))) SceneManager::LoadScene(SceneManager::ActiveSceneName());
        return;
    }
    if (!canTap) return;
    GameObject* hit = menus::tappedObject();
    if (!hit) return;
    const bool start = hit->name() == "BtnStart";
    if (!start && hit->name() != "BtnExit") return;
    // Locked until the next scene, so a second tap during the press delay cannot start a second
    // routine.
    canTap = false;
    if (tapSound) tapSound->Play();
    // Leaving clears the ladder at once, before the button has finished its press.
    if (!start) ladder::clear();
    StartRoutine(afterPress(hit->ref(), start));
}

// The press animation runs as a routine of its own beside the delay. Both parameters are taken by
// value, so the coroutine keeps its own copies across the wait.
Routine TournamentManager::afterPress(GameObject::Ref object, bool start) {
    StartRoutine(menus::pressAnimation(object, buttonAnimationSpeed));
    co_await wait(kTapDelay);
    if (start) continueLadder();
    else SceneManager::LoadScene(kMenuScene);
}

void TournamentManager::continueLadder() {
    // An empty payPrize falls back to the wallet; continueFrom calls the chosen function with
    // kPrize after a won final.
    auto pay = payPrize ? payPrize : [](int amount) { wallet::setMoney(saturatingAdd(wallet::money(), amount)); };
    try {
        const ladder::Continuation next = ladder::continueFrom(torunamentLevel, pay, kMatchScene, kMenuScene);
        if (next.paid) log::info("Ladder won: prize paid");
        SceneManager::LoadScene(next.scene);
    } catch (const std::exception& e) {
        log::error(std::string("Error continuing the ladder: ") + e.what());
        // No scene was loaded, so taps are accepted again and the player can retry.
        canTap = true;
    }
}

nlohmann::json TournamentManager::stateSnapshot() const {
    nlohmann::json j;
    j["level"] = view_.level;
    j["levelA"] = view_.levelA;
    j["levelB"] = view_.levelB;
    j["levelC"] = view_.levelC;
    j["levelD"] = view_.levelD;
    j["resultsA"] = view_.resultsA;
    j["resultsB"] = view_.resultsB;
    j["label"] = view_.label;
    j["labelShown"] = btnStartText ? btnStartText->text : "";
    j["exitVisible"] = btnExit && btnExit->activeSelf();
    j["canTap"] = canTap;
    j["shortcuts"] = shortcutsAllowed;
    j["PlayerMoney"] = wallet::money();
    return j;
}
