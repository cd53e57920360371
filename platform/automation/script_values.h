#pragma once
// Reading numbers from script words and showing or comparing the JSON the game publishes.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/core/game_object.h"

namespace pf::automation {

// The whole word as a base-10 integer.
std::optional<long long> parseInt(const std::string& s);
// The whole word as a finite number.
std::optional<double> parseNumber(const std::string& s);

// Strings compare without their quotes; numbers numerically (snapshots hold floats).
bool matches(const nlohmann::json& value, const std::string& expected);
// A value as a message shows it: strings bare, the rest as JSON text.
std::string shown(const nlohmann::json& value);

// One line of JSON; a stray invalid byte shows as U+FFFD instead of stopping the dump.
std::string jsonText(const nlohmann::json& value);

// Name, tag, activity, transform and whatever each component adds.
nlohmann::json describeObject(const GameObject& go);
// The stored value of a preference, nullopt when absent.
std::optional<nlohmann::json> prefValue(const std::string& key);

}  // namespace pf::automation
