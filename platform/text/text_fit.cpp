#include "platform/text/text_fit.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

#include "platform/text/text_layout.h"

namespace pf {

namespace {

// Byte by byte, so a broken string still cuts somewhere sensible.
std::vector<std::size_t> everyByte(std::string_view utf8) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= utf8.size(); ++i) ends.push_back(i);
    return ends;
}

// Spaces before the ellipsis only look odd.
std::string_view withoutTrailingSpaces(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<std::size_t> graphemeEnds(std::string_view utf8) {
    if (utf8.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    // Cluster rules do not depend on the language; the root rules serve every one.
    thread_local std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!breaks || U_FAILURE(status)) return everyByte(utf8);
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (U_FAILURE(status)) {
        utext_close(text);
        return everyByte(utf8);
    }
    breaks->setText(text, status);
    std::vector<std::size_t> ends;
    if (U_SUCCESS(status))
        for (int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next())
            ends.push_back(static_cast<std::size_t>(at));
    // The iterator keeps a pointer to the text: point it at an empty one before closing ours.
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    breaks->setText(empty, status);
    utext_close(text);
    utext_close(empty);
    if (ends.empty() || ends.back() != utf8.size()) return everyByte(utf8);
    return ends;
}

std::string ellipsized(std::string_view utf8, float room, const TextStyle& style) {
    TextStyle line = style;
    line.wrap = false;
    auto width = [&](std::string_view s) { return TextLayout::measure(s, 0, line).x; };
    if (utf8.empty() || width(utf8) <= room) return std::string(utf8);
    static constexpr std::string_view kEllipsis = "\u2026";
    auto shown = [&](std::size_t bytes) {
        return std::string(withoutTrailingSpaces(utf8.substr(0, bytes))) + std::string(kEllipsis);
    };
    const std::vector<std::size_t> ends = graphemeEnds(utf8);
    // Widths grow with the characters kept (shaping moves them only a little), so the longest
    // start that fits is found by halving; each step measures one candidate.
    std::size_t lo = 0, hi = ends.size() - 1;  // ends[hi] is the whole text, known too wide
    std::string best(kEllipsis);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        std::string candidate = shown(ends[mid]);
        if (width(candidate) <= room) {
            best = std::move(candidate);
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return best;
}

}  // namespace pf
