/*
 * Turns an event into the JSON object that is sent, bounding its text values.
 */
#include "ads_analytics/analytics_event.h"

#include <nlohmann/json.hpp>

#include "ads_analytics/analytics_text.h"

namespace pitchflick::analytics {

nlohmann::json toJson(const AnalyticsEvent& event) {
    // Starts as an object so an event without parameters gives {} and not null.
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [name, value] : event.params) {
        if (const auto* text = std::get_if<std::string>(&value)) params[name] = boundedUtf8(*text, kMaxParamBytes);
        else params[name] = std::get<std::int64_t>(value);
    }
    return {{"name", event.name}, {"params", std::move(params)}, {"time", event.timeMs}};
}

}  // namespace pitchflick::analytics
