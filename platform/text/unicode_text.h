#pragma once
// UTF-8 reading and writing shared by the text code.
#include <string>
#include <string_view>

namespace pf::unicode {

// Decodes the code point at s[i] and moves i past it; an invalid, overlong or truncated
// sequence consumes one byte and yields U+FFFD.
char32_t decode(std::string_view s, std::size_t& i);
void append(std::string& out, char32_t cp);
// The same text with every invalid sequence replaced by U+FFFD.
std::string sanitized(std::string_view s);

}  // namespace pf::unicode
