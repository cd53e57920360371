#pragma once
// One analytics event as the game names it: a name and its parameters in order, each a string
// or a 64-bit integer, stamped with the wall clock when it was logged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pitchflick::analytics {

// The intake's longest text value, in bytes; longer ones are cut between characters.
inline constexpr std::size_t kMaxParamBytes = 100;

using ParamValue = std::variant<std::string, std::int64_t>;
using Params = std::vector<std::pair<std::string, ParamValue>>;

struct AnalyticsEvent {
    std::string name;
    Params params;
    std::int64_t timeMs = 0;  // ms since the epoch
};

// {"name", "params": {...}, "time"}, as the cloud's analytics intake takes it.
nlohmann::json toJson(const AnalyticsEvent& event);

}  // namespace pitchflick::analytics
