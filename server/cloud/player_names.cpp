#include "server/cloud/player_names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace pitchflick::cloud::names {
namespace {

// Calls `each(codePoint, start, end)` for every code point; false at the first invalid byte.
template <class F>
bool forEachCodePoint(std::string_view s, F&& each) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
        each(c, start, i);
    }
    return true;
}

NameProblem problem(std::string_view typed, int maxLength) {
    const std::string name = trimmed(typed);
    bool clean = true;
    int count = 0;
    const bool valid = forEachCodePoint(name, [&](UChar32 c, int32_t, int32_t) {
        ++count;
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) clean = false;
    });
    if (!valid || !clean) return NameProblem::character;
    if (count < kMinLength || count > maxLength) return NameProblem::length;
    return NameProblem::none;
}

}  // namespace

std::string trimmed(std::string_view s) {
    std::size_t begin = s.size(), end = 0;
    const bool valid = forEachCodePoint(s, [&](UChar32 c, int32_t start, int32_t stop) {
        if (u_isUWhiteSpace(c)) return;
        begin = std::min(begin, static_cast<std::size_t>(start));
        end = static_cast<std::size_t>(stop);
    });
    if (!valid) return std::string(s);  // not text: left whole, for the checks to refuse
    return begin < end ? std::string(s.substr(begin, end - begin)) : std::string();
}

std::string folded(std::string_view s) {
    const std::string name = trimmed(s);
    if (characters(name) < 0) return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) return name;
    icu::UnicodeString out =
        nfkcCasefold->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    if (U_FAILURE(status)) return name;
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

int characters(std::string_view s) {
    int count = 0;
    return forEachCodePoint(s, [&](UChar32, int32_t, int32_t) { ++count; }) ? count : -1;
}

NameProblem renameProblem(std::string_view typed) { return problem(typed, kMaxRenameLength); }
NameProblem newAccountProblem(std::string_view typed) { return problem(typed, kMaxNewAccountLength); }

}  // namespace pitchflick::cloud::names
