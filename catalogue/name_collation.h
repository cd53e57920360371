#pragma once
// Orders names the way a reader of the interface language expects (Turkish «Ç» after «C», not
// after «Z»; accents as secondary differences), through the language's ICU collation.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace catalogue {

// Negative, zero or positive as a sorts before, with or after b in the selected language.
// UTF-8 in; falls back to byte order only when no collator can be had.
int compareNames(std::string_view a, std::string_view b);
// The same for a given language code ("tr", "ar", ...).
int compareNames(std::string_view a, std::string_view b, std::string_view languageCode);

// Stable sort of items by a name taken once from each (equal names keep their order).
template <typename T, typename NameOf>
void sortByName(std::vector<T>& items, NameOf nameOf) {
    std::vector<std::pair<std::string, T>> named;
    named.reserve(items.size());
    for (auto& item : items) named.emplace_back(nameOf(item), std::move(item));
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return compareNames(a.first, b.first) < 0; });
    for (size_t i = 0; i < named.size(); ++i) items[i] = std::move(named[i].second);
}

}  // namespace catalogue
