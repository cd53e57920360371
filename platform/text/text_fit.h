#pragma once
// Cutting a line of text to a width without splitting what a reader sees as one character:
// a letter with its marks, an emoji sequence, a flag. Text is in reading order, so the cut
// is always at the string's end, whatever the direction it is drawn in.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/draw_context.h"

namespace pf {

// Byte offsets where each user-perceived character (extended grapheme cluster) ends, in
// order; the last one is utf8.size(). An invalid byte counts as a character of its own.
std::vector<std::size_t> graphemeEnds(std::string_view utf8);

// `utf8` itself when it is at most `room` canvas units wide on one line in `style`; else its
// longest whole-character start (trailing spaces dropped) followed by an ellipsis that fits,
// or the ellipsis alone.
std::string ellipsized(std::string_view utf8, float room, const TextStyle& style);

}  // namespace pf
