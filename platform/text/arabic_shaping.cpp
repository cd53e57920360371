/*
 * Converts Arabic from reading order into presentation forms in display order with FriBidi. Fix
 * returns text without Arabic as it is; otherwise it replaces invalid UTF-8, splits at newlines
 * and hands each line to fixLine, which finds the direction, joins, shapes, reorders and encodes
 * again. Those steps pass their results on in per-character arrays, so their order matters. The
 * output is meant for display only, since a second pass would reorder it again.
 */
#include "platform/text/arabic_shaping.h"

#include "platform/log/log.h"

#include <fribidi.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace pf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point; on an invalid or truncated sequence consumes one byte and yields U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return ++i, c;
    // Continuation bytes, C0, C1 and F5 to FF cannot start a sequence and give -1.
    int extra = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return ++i, kReplacement;
    // Strips the length bits from the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char t = b(i + k);
        // Only the lead byte is consumed, so a good character right after a broken sequence is
        // still read.
        if ((t & 0xC0) != 0x80) return ++i, kReplacement;
        cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values beyond Unicode: E0 80 80 would decode to 0,
    // below the 0x800 minimum for three bytes.
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ++i, kReplacement;
    i += extra + 1;
    return cp;
}

// The last range stops short of U+FEFF, so a byte order mark does not count as Arabic.
bool isArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// Invisible characters a shaping-less renderer would draw as boxes; FRIBIDI_CHAR_FILL is what a
// lam-alef ligature leaves in place of its alef.
bool isInvisibleControl(FriBidiChar c) {
    return c == FRIBIDI_CHAR_FILL || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}

// Expects a valid code point and does not check it. U+0660 is written as D9 A0.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Valid UTF-8 only: FriBidi's decoder reads past the end of a truncated sequence.
std::string sanitized(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) appendUtf8(out, nextCodePoint(s, i));
    return out;
}

std::string fixLine(std::string_view line, bool easternDigits) {
    // The size limit keeps the length well inside FriBidi's int index; a longer line comes back
    // unshaped.
    if (line.empty() || line.size() > std::size_t(INT_MAX / 4)) return std::string(line);
    const auto len = FriBidiStrIndex(line.size());
    // One slot per byte is enough, because each code point takes at least one byte.
    std::vector<FriBidiChar> text(line.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, line.data(), len, text.data());

    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    std::vector<FriBidiArabicProp> arabic(n);
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    // Direction from the first strong letter; LTR when there is none.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
        log::error("Arabic text could not be laid out; showing it unshaped");
        return std::string(line);
    }
    if (direction != FRIBIDI_PAR_RTL && direction != FRIBIDI_PAR_LTR) direction = FRIBIDI_PAR_LTR;

    fribidi_get_joining_types(text.data(), n, arabic.data());
    // Joining depends on neighbours in reading order, so it has to come before the reordering.
    // fribidi_shape then rewrites text in place from the levels and joining data.
    fribidi_join_arabic(types.data(), n, levels.data(), arabic.data());
    fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC, levels.data(), n, arabic.data(), text.data());
    // REORDER_NSM keeps each mark after its letter, where a left-to-right renderer expects it.
    if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types.data(), n, 0, direction,
                             levels.data(), text.data(), nullptr) == 0) {
        log::error("Arabic text could not be reordered; showing it unshaped");
        return std::string(line);
    }

    std::string out;
    // Only a first guess: presentation forms take three bytes where the basic letters take two.
    out.reserve(line.size() + 8);
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        FriBidiChar c = text[i];
        // Dropped only now, because joiners and direction marks steer the shaping and ordering
        // above.
        if (isInvisibleControl(c)) continue;
        // Swapped after reordering, so the digits keep the places they were given as Western ones:
        // '7' becomes U+0667.
        if (easternDigits && c >= '0' && c <= '9') c = 0x0660 + (c - '0');
        appendUtf8(out, char32_t(c));
    }
    return out;
}

}  // namespace

bool containsArabic(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();)
        if (isArabic(nextCodePoint(utf8, i))) return true;
    return false;
}

std::string ArabicFixer::Fix(std::string_view utf8, bool useEasternDigits) {
    // Comes before the clean-up, so text without Arabic keeps its invalid bytes, and its Western
    // digits even when useEasternDigits is set.
    if (!containsArabic(utf8)) return std::string(utf8);
    // The line views below point into this string, so it must stay alive and unchanged through the
    // loop.
    const std::string text = sanitized(utf8);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string_view line(text.data() + start, (nl == std::string::npos ? text.size() : nl) - start);
        // The carriage return is held back so that reordering cannot move it away from the line's
        // end.
        bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        out += fixLine(line, useEasternDigits);
        if (cr) out += '\r';
        // Tested after the line is added, so the last line needs no newline, and text ending in
        // one just adds an empty line.
        if (nl == std::string::npos) break;
        out += '\n';
        start = nl + 1;
    }
    return out;
}

}  // namespace pf
