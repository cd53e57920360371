/*
 * Turns the selected locale into the language whose name fields the catalogue reads, and turns a
 * name into the text that is displayed.
 */
#include "catalogue/catalogue_language.h"

#include "platform/l10n/localization.h"
#include "platform/text/arabic_text.h"

CatalogueLanguage currentCatalogueLanguage() {
    const pf::Locale* locale = pf::Localization::SelectedLocale();
    if (!locale) return CatalogueLanguage::Other;
    const std::string& n = locale->displayName;
    // Matches by case-sensitive substring, so "French (Canada)" counts as French; the first match
    // in the order below wins.
    auto has = [&](std::string_view word) { return n.find(word) != std::string::npos; };
    if (has("Arabic")) return CatalogueLanguage::Arabic;
    if (has("French")) return CatalogueLanguage::French;
    if (has("Spanish")) return CatalogueLanguage::Spanish;
    if (has("Portuguese")) return CatalogueLanguage::Portuguese;
    return CatalogueLanguage::Other;
}

std::string displayForm(std::string_view text, bool easternDigits) {
    // Text stays in reading order; drawing joins and orders it.
    return easternDigits ? pf::withEasternDigits(text) : std::string(text);
}
