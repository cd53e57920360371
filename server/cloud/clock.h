#pragma once
// The service's notion of now, replaceable so day boundaries can be exercised.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pitchflick::cloud {

using Clock = std::function<std::int64_t()>;  // ms since the epoch

std::int64_t systemNowMs();
// "yyyy-MM-dd" of the UTC day holding `ms`.
std::string utcDay(std::int64_t ms);
// The day `days` after `day` (negative goes back).
std::string addDays(const std::string& day, int days);
// True for a real calendar date written "yyyy-MM-dd".
bool isValidDay(const std::string& day);

}  // namespace pitchflick::cloud
