#pragma once
// Named JSON snapshots that subsystems publish for the automation's "print state" and "expect state".
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class StateRegistry {
public:
    using Snapshot = std::function<nlohmann::json()>;
    // `TOPIC` or a topic with one argument (`teams 7`): the provider gets the words after the topic.
    using ArgSnapshot = std::function<nlohmann::json(const std::string& argument)>;

    static void Register(const std::string& topic, Snapshot snapshot);
    static void RegisterWithArgument(const std::string& topic, ArgSnapshot snapshot);
    static void Unregister(const std::string& topic);
    // nullopt when no subsystem publishes the topic.
    static std::optional<nlohmann::json> Take(const std::string& topic, const std::string& argument = "");
    static std::vector<std::string> Topics();
};

}  // namespace pf
