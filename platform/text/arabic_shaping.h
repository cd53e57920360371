#pragma once
// Arabic for renderers that neither shape nor reorder: letters become their contextual
// presentation forms and each line comes back in visual (left-to-right display) order.
#include <string>
#include <string_view>

namespace pf {

// True when the UTF-8 text holds any character from the Arabic blocks.
bool containsArabic(std::string_view utf8);

class ArabicFixer {
public:
    // Text without Arabic comes back unchanged. Otherwise each line (newlines kept) is shaped
    // (initial/medial/final/isolated forms, lam-alef ligatures), its brackets mirrored where they
    // run right to left, and reordered for display; a line whose first strong letter is Arabic
    // reads right to left, and Latin words and numbers inside it keep their own order.
    // Invisible joining and direction controls are dropped. useEasternDigits turns 0-9 into
    // U+0660..U+0669. Invalid UTF-8 sequences become U+FFFD.
    static std::string Fix(std::string_view utf8, bool useEasternDigits = false);
};

}  // namespace pf
