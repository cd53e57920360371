#pragma once
// Text from outside (files, typed input, tables) is made valid UTF-8 where it enters, so a stray
// byte cannot stop a JSON dump or a font later on.
#include <string>
#include <string_view>

namespace pf::text {

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);
// `s` with every ill-formed sequence replaced by U+FFFD, one per maximal bad subpart.
std::string validUtf8(std::string_view s);
// The same, in place; returns whether anything changed.
bool makeValidUtf8(std::string& s);

}  // namespace pf::text
