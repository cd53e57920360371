#pragma once
// The interface language as the catalogue's name lookups see it, and the Arabic shaping they use.
#include <string>
#include <string_view>

enum class CatalogueLanguage { Other, Arabic, French, Spanish, Portuguese };

// From the selected locale's display name: it contains "Arabic", "French", "Spanish" or
// "Portuguese"; every other language reads the default (English) names.
CatalogueLanguage currentCatalogueLanguage();

// Shaped for display by widgets that do not shape Arabic themselves.
std::string shapeArabic(std::string_view text, bool easternDigits = false);
