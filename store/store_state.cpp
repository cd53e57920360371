#include "store/store_state.h"

#include "platform/automation/state_registry.h"
#include "platform/prefs/player_prefs.h"
#include "store/coin_manager.h"
#include "store/ring_controller.h"
#include "store/stadiums_manager.h"
#include "store/store_panel_state.h"

nlohmann::json storeState() {
    using pf::PlayerPrefs;
    nlohmann::json stadiums = nlohmann::json::array(), rings = nlohmann::json::array();
    for (const auto& s : StadiumsManager::instance().stadiums)
        stadiums.push_back({{"shortName", s.shortName}, {"price", s.price}, {"owned", s.isPurchased}});
    for (const auto& r : RingController::Instance().rings)
        rings.push_back({{"id", r->id}, {"price", r->price}, {"owned", r->unlocked}});
    return {{"coin", CoinManager::GetCoin()},
            {"stadiums", stadiums},
            {"rings", rings},
            {"selectedStadium", PlayerPrefs::GetString(StadiumsManager::kSelectedKey, "default")},
            {"selectedRing", PlayerPrefs::GetString(RingController::kSelectedKey, "default")},
            {"favStadium", PlayerPrefs::GetString(StadiumsManager::kFavKey, "default")},
            {"favRing", PlayerPrefs::GetString(RingController::kFavKey, "default")},
            {"open", storePanel::isOpen()},
            {"tab", storePanel::isOpen() ? nlohmann::json(storePanel::openTab()) : nlohmann::json(nullptr)}};
}

void registerStoreState() { pf::StateRegistry::Register("store", storeState); }
