/*
 * Keeps one process-wide map from topic to provider and caches no result, so each Take of a known
 * topic runs its provider anew.
 */
#include "platform/automation/state_registry.h"

#include <nlohmann/json.hpp>

#include <map>

namespace pf {

namespace {
// Built on first use, so registration works even during static initialisation.
std::map<std::string, StateRegistry::ArgSnapshot>& topics() {
    static std::map<std::string, StateRegistry::ArgSnapshot> t;
    return t;
}
}  // namespace

void StateRegistry::Register(const std::string& topic, Snapshot snapshot) {
    // The wrapper gives both kinds one stored type; an argument passed to such a topic is dropped.
    topics()[topic] = [s = std::move(snapshot)](const std::string&) { return s(); };
}

void StateRegistry::RegisterWithArgument(const std::string& topic, ArgSnapshot snapshot) {
    topics()[topic] = std::move(snapshot);
}

void StateRegistry::Unregister(const std::string& topic) { topics().erase(topic); }

std::optional<nlohmann::json> StateRegistry::Take(const std::string& topic, const std::string& argument) {
    auto it = topics().find(topic);
    if (it == topics().end()) return std::nullopt;
    return it->second(argument);
}

std::vector<std::string> StateRegistry::Topics() {
    std::vector<std::string> out;
    for (auto& [k, v] : topics()) out.push_back(k);
    return out;
}

}  // namespace pf
