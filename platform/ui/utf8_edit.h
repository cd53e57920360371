#pragma once
// Code-point arithmetic on UTF-8 strings, for text editing. Invalid bytes count as one character.
#include <cstddef>
#include <string>
#include <string_view>

namespace pf::utf8 {

std::size_t length(std::string_view s);
// Byte offset of code point `index` (clamped to the end).
std::size_t byteOffset(std::string_view s, std::size_t index);
// The first `count` code points.
std::string_view prefix(std::string_view s, std::size_t count);
// Drops control characters (newlines, tabs, DEL) from typed text.
std::string withoutControls(std::string_view s);

}  // namespace pf::utf8
