#include "platform/l10n/number_format.h"

#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <vector>

#include "platform/l10n/localization.h"
#include "platform/log/log.h"

namespace pf {

namespace {

// Every "{n}" that is a bare number slot, filled in; plural choices stay as written.
std::string plainFill(std::string_view pattern, std::initializer_list<long long> numbers) {
    std::string text(pattern);
    int index = 0;
    for (long long n : numbers) {
        const std::string slot = "{" + std::to_string(index++) + "}";
        for (size_t at; (at = text.find(slot)) != std::string::npos;) text.replace(at, slot.size(), std::to_string(n));
    }
    return text;
}

}  // namespace

std::string formatNumbers(std::string_view pattern, std::initializer_list<long long> numbers,
                          std::string_view languageCode) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string localeId = std::string(languageCode.empty() ? "en" : languageCode) + "@numbers=latn";
    icu::MessageFormat format(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size()))),
                              icu::Locale::createFromName(localeId.c_str()), status);
    std::vector<icu::Formattable> args;
    for (long long n : numbers) args.emplace_back(static_cast<int64_t>(n));
    icu::UnicodeString out;
    if (U_SUCCESS(status)) {
        icu::FieldPosition ignore;
        format.format(args.data(), int32_t(args.size()), out, ignore, status);
    }
    if (U_FAILURE(status)) {
        log::errorf("Cannot put numbers into \"{}\": {}", pattern, u_errorName(status));
        return plainFill(pattern, numbers);
    }
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::string localizedWithNumbers(std::string_view tableName, std::string_view key,
                                 std::initializer_list<long long> numbers, std::string_view fallback) {
    const std::string pattern = Localization::GetDisplayString(tableName, key, fallback);
    const Locale* locale = Localization::SelectedLocale();
    return formatNumbers(pattern, numbers, locale ? locale->code : "en");
}

}  // namespace pf
