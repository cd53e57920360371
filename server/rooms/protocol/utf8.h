#pragma once
// msgpack's str type is UTF-8; a string that is not is a malformed message, not a name to show.
#include <string_view>

namespace pitchflick::rooms {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view s);
// At most `maxBytes` of `s`, cut before a character rather than through one.
std::string_view utf8Prefix(std::string_view s, std::size_t maxBytes);

}  // namespace pitchflick::rooms
