#include "match/hud/ingame_formation.h"

#include <nlohmann/json.hpp>

#include <string>

#include "catalogue/global_game_settings.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// Overwrites the alpha of the whole subtree and leaves the other colour channels alone, so parts
// with different alphas all end up at the same one.
void fadeTree(GameObject& go, float alpha) {
    for (auto* s : go.GetComponents<SpriteRenderer>()) s->color.a = alpha;
    for (auto* s : go.GetComponents<ShapeRenderer>()) s->color.a = alpha;
    for (auto* t : go.GetComponents<WorldText>()) t->color.a = alpha;
    for (Transform* child : go.transform().children()) fadeTree(child->gameObject(), alpha);
}

// Unlocked: full colour and tappable; locked: half transparent and its collider off.
void setButtonLook(GameObject& button, bool unlocked) {
    fadeTree(button, unlocked ? 1.0f : 0.5f);
    for (auto* c : button.GetComponents<Collider>()) c->setEnabled(unlocked);
}

}  // namespace

// The index is zero-based while the names count from 1: "BtnFormation-03" gives '3' - '1' = 2.
// "BtnFormation-06" gives 5 and is refused, and a two-digit ending fails the length test.
int IngameFormation::formationIndexOf(const std::string& name) {
    static const std::string prefix = "BtnFormation-0";
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const int n = name.back() - '1';
    return n >= 0 && n < 5 ? n : -1;
}

void IngameFormation::Awake() { match_ = &MatchContext::require(); }

void IngameFormation::OnEnable() {
    // Update compares against this frame to ignore a press that arrives in the same frame the
    // panel opens.
    shownFrame_ = Time::frameCount();
    pressedHere_ = false;
    fetchFormations();
}

bool IngameFormation::isUnlocked(int index) {
    const auto& formations = GlobalGameSettings::Instance().availableFormations;
    if (index < 0) return false;
    return (index < static_cast<int>(formations.size()) && formations[static_cast<size_t>(index)].isUnlocked == 1) ||
           PlayerPrefs::GetInt("shopFormation-" + std::to_string(index), 0) == 1;
}

void IngameFormation::fetchFormations() {
    for (size_t i = 0; i < availableFormationButtons.size(); ++i) {
        GameObject* button = availableFormationButtons[i];
        if (!button) continue;
        setButtonLook(*button, isUnlocked(static_cast<int>(i)));
    }
    player1Formation = match_->state.playerFormation;
    player2Formation = match_->state.player2Formation;
    const int current = match_->state.formationChangeRequestID == 2 ? player2Formation : player1Formation;
    if (current >= 0 && current < static_cast<int>(availableFormationButtons.size()) &&
        availableFormationButtons[static_cast<size_t>(current)])
        moveTickToPosition(availableFormationButtons[static_cast<size_t>(current)]->transform().position());
}

void IngameFormation::moveTickToPosition(Vector3 pos) {
    if (!tickGo) return;
    tickGo->SetActive(true);
    tickGo->transform().setPosition(pos + Vector3{0, 0, -1});
}

// The choice is kept for later matches and takes effect at this match's next goal.
void IngameFormation::saveNewFormationSetting(int id) {
    // The request id decides which side's preference and state change; an id other than 1 or 2
    // changes neither.
    MatchState& s = match_->state;
    if (s.formationChangeRequestID == 1) {
        PlayerPrefs::SetInt(launch_keys::kPlayerFormation, id);
        s.playerFormation = player1Formation = id;
    } else if (s.formationChangeRequestID == 2) {
        PlayerPrefs::SetInt(launch_keys::kPlayer2Formation, id);
        s.player2Formation = player2Formation = id;
    }
    MatchRoom* room = match_->services().room;
    const bool online = gameController ? s.isOnline : s.gameMode == GameMode::Online;
    if (online && room) {
        const bool host = gameController ? s.isServer : room->isMasterClient();
        // Online this is the value that counts: after a goal GoalSequence reads both sides'
        // formations from these two room keys, not from the state. Each device writes only its own
        // key.
        room->setRoomProperty(host ? "serverFormation" : "clientFormation", id);
    }
}

void IngameFormation::Update() {
    // Refreshed every frame, because the asking side can change between openings.
    if (requestByLabel) {
        const bool sideB = match_->state.formationChangeRequestID == 2;
        requestByLabel->text = "(" +
                               pf::Localization::GetDisplayString("Match", sideB ? "PLAYER_2" : "PLAYER_1",
                                                                  sideB ? "PLAYER 2" : "PLAYER 1") +
                               ")";
    }

    // Only a press that began on the open panel counts: the tap that opened it does not.
    const bool touchBegan = Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
    if ((Input::GetMouseButtonDown(0) || touchBegan) && Time::frameCount() != shownFrame_) pressedHere_ = true;

    Vector2 point;
    bool released = false;
    // A finished touch takes precedence over the mouse, so one release is handled once.
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended) {
        point = Input::GetTouch(0).position;
        released = true;
    } else if (Input::GetMouseButtonUp(0)) {
        point = Input::mousePosition();
        released = true;
    }
    if (!released) return;
    const bool counts = pressedHere_;
    // Every release uses up the press, whether or not it hits a button, so the next choice needs a
    // new press on the panel.
    pressedHere_ = false;
    if (!counts) return;
    GameObject* hit = Picking::PickAtScreen(point).object;
    if (!hit) return;
    const int index = formationIndexOf(hit->name());
    if (index < 0) return;
    moveTickToPosition(hit->transform().position());
    saveNewFormationSetting(index);
}
