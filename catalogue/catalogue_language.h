#pragma once
// The interface language as the catalogue's name lookups see it, and the display form they use.
#include <string>
#include <string_view>

enum class CatalogueLanguage { Other, Arabic, French, Spanish, Portuguese };

// From the selected locale's display name: it contains "Arabic", "French", "Spanish" or
// "Portuguese"; every other language reads the default (English) names.
CatalogueLanguage currentCatalogueLanguage();

// Display form of a name: the text as read, with Eastern Arabic digits when asked. Shaping and
// right-to-left order happen when the text is drawn.
std::string displayForm(std::string_view text, bool easternDigits = false);
