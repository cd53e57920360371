#pragma once
// Reading what a game run left behind: the states its script printed, the statistics it saved.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "tests/common/child_process.h"

namespace e2e {

// The last printed JSON line of a state that has `member` (how a topic is told apart).
inline nlohmann::json lastState(const std::string& output, const std::string& member) {
    nlohmann::json found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{' && line.find("\"" + member + "\"") != std::string::npos)
            found = nlohmann::json::parse(line, nullptr, false);
    return found;
}

// The online record of the statistics file in a game's data folder, or null.
inline nlohmann::json onlineRecord(const std::filesystem::path& dataFolder) {
    auto doc = nlohmann::json::parse(readFile(dataFolder / "user.json"), nullptr, false);
    nlohmann::json found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (!j.is_object()) return;
        if (j.contains("multiplayerStats")) found = j["multiplayerStats"];
        for (const auto& [k, v] : j.items()) walk(v);
    };
    walk(doc);
    return found;
}

}  // namespace e2e
