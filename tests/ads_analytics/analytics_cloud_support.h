#pragma once
// What the cloud service stored, read from its database: the analytics events and crash reports
// the game sent.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cloudgame {

struct StoredEvent {
    std::string userId, name;
    nlohmann::json params, userProperties;
};
struct StoredCrash {
    std::string userId;
    nlohmann::json report;
};

// `cloudFolder` is the service's data folder (its database is cloud.sqlite3 there).
std::vector<StoredEvent> storedEvents(const std::filesystem::path& cloudFolder);
std::vector<StoredCrash> storedCrashes(const std::filesystem::path& cloudFolder);

}  // namespace cloudgame
