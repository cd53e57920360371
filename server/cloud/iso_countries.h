#pragma once
// Countries a player may have: the ISO 3166-1 two-letter codes, whose flags the game carries.
#include <optional>
#include <string>
#include <string_view>

namespace pitchflick::cloud {

// The upper-case code when `code` is one (in either case), else nothing.
std::optional<std::string> isoCountry(std::string_view code);

}  // namespace pitchflick::cloud
