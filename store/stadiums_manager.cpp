/*
 * Loads the stadium catalogue, merges in the purchases kept in the preferences and sells stadiums
 * for coins. instance() builds the single manager and loads it on first use; restart() drops it,
 * so the next call reads everything again. Stadiums are handed out as pointers into the vector, so
 * they hold only until the list is changed or the manager restarted.
 */
#include "store/stadiums_manager.h"

#include <fstream>
#include <stdexcept>

#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "store/coin_manager.h"
#include "store/store_analytics.h"

namespace {
std::unique_ptr<StadiumsManager>& slot() {
    static std::unique_ptr<StadiumsManager> s;
    return s;
}
}  // namespace

StadiumsManager& StadiumsManager::instance() {
    if (!slot()) {
        slot() = std::make_unique<StadiumsManager>();
        slot()->load();
    }
    return *slot();
}

void StadiumsManager::restart() { slot().reset(); }

std::vector<Stadium> StadiumsManager::parse(const nlohmann::json& doc) {
    if (!doc.is_array()) throw std::runtime_error("the catalogue is not a list");
    std::vector<Stadium> out;
    for (const auto& e : doc) {
        if (!e.is_object() || !e.contains("shortName") || !e["shortName"].is_string() || !e.contains("name"))
            throw std::runtime_error("a stadium lacks its shortName or name");
        Stadium s;
        s.shortName = e["shortName"].get<std::string>();
        s.name = e["name"].get<std::string>();
        s.price = e.value("price", 0);
        // One bad entry fails the whole document, and load() then leaves the list empty.
        if (s.price < 0) throw std::runtime_error("negative price for " + s.shortName);
        s.isPurchased = e.value("purchased", false);
        s.look = e.value("look", nlohmann::json::object());
        out.push_back(std::move(s));
    }
    return out;
}

void StadiumsManager::load() {
    const std::string path = pf::assetPath("data/stadiums.json");
    try {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot open " + path);
        stadiums = parse(nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        pf::log::errorf("Stadium catalogue not loaded: {}", e.what());
        stadiums.clear();
    }
    // A stored 1 adds ownership but no other value takes it away, so a stadium the catalogue marks
    // as purchased stays owned without a preference.
    for (auto& s : stadiums)
        if (pf::PlayerPrefs::GetInt(kKeyPrefix + s.shortName, 0) == 1) s.isPurchased = true;
}

bool StadiumsManager::purchaseStadium(Stadium* stadium) {
    if (!stadium || stadium->isPurchased || CoinManager::GetCoin() < stadium->price) return false;
    CoinManager::RemoveCoin(stadium->price);
    stadium->isPurchased = true;
    pf::PlayerPrefs::SetInt(kKeyPrefix + stadium->shortName, 1);
    // The sale is already complete here, so an event that throws a std::exception is logged and
    // the purchase still returns true.
    if (StoreAnalytics::logStadiumPurchase) {
        try {
            StoreAnalytics::logStadiumPurchase(stadium->name);
        } catch (const std::exception& e) {
            pf::log::errorf("Error logging the stadium purchase: {}", e.what());
        }
    }
    return true;
}

// Names are compared exactly and the first match wins.
Stadium* StadiumsManager::getStadiumByShortName(const std::string& shortName) {
    for (auto& s : stadiums)
        if (s.shortName == shortName) return &s;
    return nullptr;
}
