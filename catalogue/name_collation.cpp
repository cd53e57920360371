/*
 * Compares two names with the ICU collator of a language, taken from a cache that opens each one
 * on first use. When there is no collator or the comparison fails, plain byte order decides.
 */
#include "catalogue/name_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <map>
#include <mutex>

#include "platform/l10n/localization.h"
#include "platform/log/log.h"

namespace catalogue {

namespace {

// Collators are costly to open and cheap to reuse: one per language for the run.
icu::Collator* collatorFor(std::string_view code) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> collators;
    std::lock_guard lock(mutex);
    // The transparent std::less<> lets find take the string_view without building a string.
    auto it = collators.find(code);
    // The map keeps ownership and its entries are never removed, so the pointer stays valid after
    // the lock is released.
    if (it != collators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(std::string(code).c_str()), status));
    if (U_FAILURE(status)) {
        pf::log::errorf("No collation for language {}: {}", code, u_errorName(status));
        c.reset();
    }
    // A failed open is stored as null too, so it is tried and logged once per language.
    return collators.emplace(std::string(code), std::move(c)).first->second.get();
}

}  // namespace

int compareNames(std::string_view a, std::string_view b, std::string_view languageCode) {
    if (icu::Collator* c = collatorFor(languageCode)) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    return a.compare(b);
}

int compareNames(std::string_view a, std::string_view b) {
    const pf::Locale* l = pf::Localization::SelectedLocale();
    return compareNames(a, b, l ? std::string_view(l->code) : std::string_view("en"));
}

}  // namespace catalogue
