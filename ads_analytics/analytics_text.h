#pragma once
// Text bound for the cloud: valid UTF-8 (a stray byte becomes U+FFFD, since JSON cannot carry
// it) and at most `maxBytes` long, cut between characters.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace pitchflick::analytics {

std::string boundedUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace pitchflick::analytics
