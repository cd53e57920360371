#pragma once
// Arabic text stays in reading order everywhere; the text layout joins, shapes and orders it
// when it is drawn. These helpers only answer questions about it.
#include <string>
#include <string_view>

namespace pf {

// True when the UTF-8 text holds any character from the Arabic blocks.
bool containsArabic(std::string_view utf8);

// 0-9 written as Eastern Arabic digits (U+0660..U+0669); nothing else changes. The layout orders
// them as it would the Western ones.
std::string withEasternDigits(std::string_view utf8);

}  // namespace pf
