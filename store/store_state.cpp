/*
 * Gathers the store's state into one JSON object for automation. storeState reads the catalogues,
 * the coins, the saved choices and the panel's flags, and adds a block for the panel and for each
 * chooser. Those blocks come from the three helpers, which answer null when their screen isn't
 * there, so a script can tell a missing screen from an empty one.
 */
#include "store/store_state.h"

#include "platform/automation/state_registry.h"
#include "platform/prefs/player_prefs.h"
#include "store/coin_manager.h"
#include "store/reward_manager.h"
#include "store/ring_controller.h"
#include "store/ring_selector.h"
#include "store/stadium_selector.h"
#include "store/stadiums_manager.h"
#include "store/store_panel.h"
#include "store/store_panel_state.h"

namespace {

nlohmann::json panelState() {
    StoreManager* store = StoreManager::active();
    if (!store) return nullptr;
    return {{"rows", store->rowNames()},
            {"advertLoaded", RewardManager::isRewardLoaded()},
            {"watchAdInteractable", store->advertButtonReady()}};
}

nlohmann::json stadiumChooserState() {
    StadiumSelector* s = StadiumSelector::active();
    // The list must be known to have entries before the current index is used on it.
    if (!s || s->stadiums.empty()) return nullptr;
    const Stadium& shown = s->stadiums[size_t(s->currentStadiumIndex)];
    const Stadium* selected = s->GetSelectedStadium();
    return {{"shown", shown.shortName}, {"locked", !shown.isPurchased}, {"selected", selected->shortName}};
}

nlohmann::json ringChooserState() {
    RingSelector* r = RingSelector::active();
    if (!r || r->rings.empty()) return nullptr;
    const auto& shown = r->rings[size_t(r->currentRingIndex)];
    auto selected = r->GetSelectedRing();
    // There may be no selected ring, so its id is read only when there is one.
    return {{"shown", shown->id}, {"locked", !shown->unlocked}, {"selected", selected ? selected->id : ""}};
}

}  // namespace

nlohmann::json storeState() {
    using pf::PlayerPrefs;
    nlohmann::json stadiums = nlohmann::json::array(), rings = nlohmann::json::array();
    for (const auto& s : StadiumsManager::instance().stadiums)
        stadiums.push_back({{"shortName", s.shortName}, {"name", s.name}, {"price", s.price}, {"owned", s.isPurchased}});
    // Rings keep ownership in `unlocked` and stadiums in `isPurchased`; both are reported as
    // "owned", so the two lists have the same fields.
    for (const auto& r : RingController::Instance().rings)
        rings.push_back({{"id", r->id}, {"name", r->name}, {"price", r->price}, {"owned", r->unlocked}});
    // Selected and favourite names come straight from the saved preferences, so they are reported
    // even when no chooser is up. "tab" is null while the panel is closed, because openTab() still
    // holds a name then.
    return {{"coin", CoinManager::GetCoin()},
            {"stadiums", stadiums},
            {"rings", rings},
            {"selectedStadium", PlayerPrefs::GetString(StadiumsManager::kSelectedKey, "default")},
            {"selectedRing", PlayerPrefs::GetString(RingController::kSelectedKey, "default")},
            {"favStadium", PlayerPrefs::GetString(StadiumsManager::kFavKey, "default")},
            {"favRing", PlayerPrefs::GetString(RingController::kFavKey, "default")},
            {"open", storePanel::isOpen()},
            {"tab", storePanel::isOpen() ? nlohmann::json(storePanel::openTab()) : nlohmann::json(nullptr)},
            {"panel", panelState()},
            {"stadiumChooser", stadiumChooserState()},
            {"ringChooser", ringChooserState()}};
}

// Registers the function itself, not a snapshot of its result.
void registerStoreState() { pf::StateRegistry::Register("store", storeState); }
