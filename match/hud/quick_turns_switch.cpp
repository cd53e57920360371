#include "match/hud/quick_turns_switch.h"

#include <nlohmann/json.hpp>

#include "match/match_context.h"
#include "match/match_services.h"
#include "match/match_settings.h"
#include "match/pitch_rest.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"

using namespace pf;

void QuickTurnsSwitch::Awake() {
    match_ = &MatchContext::require();
    StateRegistry::Register("quickTurns", [this] { return stateSnapshot(); });
}

void QuickTurnsSwitch::OnDestroy() { StateRegistry::Unregister("quickTurns"); }

void QuickTurnsSwitch::OnEnable() { show(); }

bool QuickTurnsSwitch::offered() const {
    const MatchState& s = match_->state;
    return quickTurnsMatter(*match_) && (!s.isOnline || s.isServer);
}

void QuickTurnsSwitch::toggle() {
    if (!offered()) return;
    bool& on = match_->settings.quickTurns;
    on = !on;
    PlayerPrefs::SetInt(launch_keys::kQuickTurns, on ? 1 : 0);
    if (match_->state.isOnline)
        if (MatchRoom* room = match_->services().room) room->setRoomProperty("quickTurns", on ? 1 : 0);
    show();
}

void QuickTurnsSwitch::show() {
    if (!stateText) return;
    const bool on = match_->settings.quickTurns;
    stateText->text = Localization::GetDisplayString("Match", on ? "SWITCH_ON" : "SWITCH_OFF", on ? "On" : "Off");
    stateText->color = on ? Color::FromBytes(40, 200, 110) : Color(1, 1, 1, 0.55f);
}

nlohmann::json QuickTurnsSwitch::stateSnapshot() const {
    return {{"shown", gameObject().activeInHierarchy()}, {"on", match_->settings.quickTurns}};
}
