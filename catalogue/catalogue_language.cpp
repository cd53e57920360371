#include "catalogue/catalogue_language.h"

#include "platform/l10n/localization.h"
#include "platform/text/arabic_shaping.h"

CatalogueLanguage currentCatalogueLanguage() {
    const pf::Locale* locale = pf::Localization::SelectedLocale();
    if (!locale) return CatalogueLanguage::Other;
    const std::string& n = locale->displayName;
    auto has = [&](std::string_view word) { return n.find(word) != std::string::npos; };
    if (has("Arabic")) return CatalogueLanguage::Arabic;
    if (has("French")) return CatalogueLanguage::French;
    if (has("Spanish")) return CatalogueLanguage::Spanish;
    if (has("Portuguese")) return CatalogueLanguage::Portuguese;
    return CatalogueLanguage::Other;
}

std::string shapeArabic(std::string_view text, bool easternDigits) {
    if (!easternDigits || pf::containsArabic(text)) return pf::ArabicFixer::Fix(text, easternDigits);
    // The shaper leaves text without Arabic letters alone; the digit option still applies.
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += "\xD9";
            out += char(0xA0 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}
