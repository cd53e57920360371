#include "match/hud/formation_chooser.h"

#include <nlohmann/json.hpp>

#include <string>

#include "catalogue/global_game_settings.h"
#include "match/global_game_manager.h"
#include "match/hud/ingame_formation.h"
#include "match/match_context.h"
#include "platform/automation/state_registry.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {
// Arrow names of a side and which way they step.
struct Arrow {
    const char* name;
    int side, direction;
};
constexpr Arrow kArrows[] = {
    {"P1-formationLeft", 1, -1}, {"P1-formationRight", 1, 1}, {"P2-formationLeft", 2, -1}, {"P2-formationRight", 2, 1}};

bool shown(const GameObject* go) { return go && go->activeSelf(); }
}  // namespace

void FormationChooser::Awake() {
    match_ = &MatchContext::require();
    StateRegistry::Register("formationChooser", [this] { return stateSnapshot(); });
}

void FormationChooser::OnDestroy() { StateRegistry::Unregister("formationChooser"); }

void FormationChooser::OnEnable() {
    layout();
    showNames();
}

void FormationChooser::layout() {
    // Online each device changes one side's formation only: the other side's row is not its own.
    // (Laid out once as the page is built too, before the match is there.)
    if (match_ && match_->state.isOnline)
        for (int side = 1; side <= 2; ++side)
            if (GameObject* plate = rows[static_cast<size_t>(side - 1)].plate; plate && !mayChange(side))
                plate->SetActive(false);
    int count = 0;
    for (const Row& r : rows) count += shown(r.plate) ? 1 : 0;
    if (caption) caption->SetActive(count > 0);
    if (count == 0) return;
    const float height = captionHeight + static_cast<float>(count) * rowHeight + static_cast<float>(count - 1) * rowGap;
    float top = centreY + height / 2;
    if (caption) caption->transform().setLocalPosition({0, top - captionHeight / 2, caption->transform().localPosition().z});
    top -= captionHeight;
    for (const Row& r : rows) {
        if (!shown(r.plate)) continue;
        r.plate->transform().setLocalPosition({0, top - rowHeight / 2, r.plate->transform().localPosition().z});
        top -= rowHeight + rowGap;
    }
}

int FormationChooser::formationOf(int side) const {
    return side == 2 ? match_->state.player2Formation : match_->state.playerFormation;
}

void FormationChooser::showNames() {
    const auto& formations = GlobalGameSettings::Instance().availableFormations;
    for (int side = 1; side <= 2; ++side) {
        WorldText* text = rows[static_cast<size_t>(side - 1)].name;
        const int index = formationOf(side);
        if (!text || index < 0 || index >= static_cast<int>(formations.size())) continue;
        const std::string& name = formations[static_cast<size_t>(index)].formationName;
        text->text = Localization::GetDisplayString("Menus", name, name);
    }
}

// As the side's button: side A offline and on the online host, side B except on the host, and
// only in a match with its controller (not the shoot-out).
bool FormationChooser::mayChange(int side) const {
    GameObject* gc = GameObject::Find("_GameController");
    if (!gc || !gc->GetComponent<GlobalGameManager>() || match_->state.isPenaltyKick) return false;
    const MatchState& s = match_->state;
    return side == 1 ? (!s.isOnline || s.isServer) : !(s.isOnline && s.isServer);
}

void FormationChooser::step(int side, int direction) {
    if (!formation || !mayChange(side)) return;
    const int count = static_cast<int>(GlobalGameSettings::Instance().availableFormations.size());
    if (count == 0) return;
    int next = formationOf(side);
    for (int tried = 0; tried < count; ++tried) {
        next = ((next + direction) % count + count) % count;
        if (IngameFormation::isUnlocked(next)) break;
    }
    if (next == formationOf(side) || !IngameFormation::isUnlocked(next)) return;
    match_->state.formationChangeRequestID = side;
    formation->saveNewFormationSetting(next);
    showNames();
}

void FormationChooser::Update() {
    showNames();
    const bool touchBegan = Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
    if (!touchBegan && !Input::GetMouseButtonDown(0)) return;
    const Vector2 point = touchBegan ? Input::GetTouch(0).position : Input::mousePosition();
    GameObject* hit = Picking::PickAtScreen(point).object;
    if (!hit) return;
    for (const Arrow& a : kArrows)
        if (hit->name() == a.name) step(a.side, a.direction);
}

nlohmann::json FormationChooser::stateSnapshot() const {
    nlohmann::json j = nlohmann::json::object();
    for (int side = 1; side <= 2; ++side) {
        const Row& r = rows[static_cast<size_t>(side - 1)];
        nlohmann::json row;
        row["shown"] = r.plate && r.plate->activeInHierarchy();
        row["formation"] = formationOf(side);
        row["name"] = r.name ? r.name->text : "";
        if (r.plate) {
            const Vector3 c = r.plate->transform().position();
            row["bounds"] = {{"xMin", c.x - r.size.x / 2}, {"xMax", c.x + r.size.x / 2},
                             {"yMin", c.y - r.size.y / 2}, {"yMax", c.y + r.size.y / 2}};
        }
        j[side == 1 ? "P1" : "P2"] = row;
    }
    return j;
}
