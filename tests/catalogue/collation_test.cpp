// Names sort as a reader of the interface language expects, not by their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/name_collation.h"

namespace {

TEST(NameCollation, SortsByTheLanguagesAlphabet) {
    struct Case {
        const char* language;
        std::vector<std::string> names, sorted;
    };
    const std::vector<Case> cases{
        // «Ç» follows «C» and «ı» precedes «i»; by bytes both land after «Z».
        {"tr", {"Yamaçyaka", "Çınaryaka", "Dorukbel", "Cedar", "İzmir", "Ilgaz"},
               {"Cedar", "Çınaryaka", "Dorukbel", "Ilgaz", "İzmir", "Yamaçyaka"}},
        // Accents are a second-level difference everywhere: «Atlético» sits among the «At».
        {"es", {"Union", "Atlético Quinmesa", "Unión Cuerdejo", "Atletas"},
               {"Atletas", "Atlético Quinmesa", "Union", "Unión Cuerdejo"}},
        // The forms of alef are one letter: the next letter decides.
        {"ar", {"إيمي", "أمل", "اتحاد", "بئر"}, {"اتحاد", "أمل", "إيمي", "بئر"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto names = c.names;
        std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            return catalogue::compareNames(a, b, c.language) < 0;
        });
        EXPECT_EQ(names, c.sorted);
    }
}

TEST(NameCollation, EqualNamesKeepTheirOrder) {
    std::vector<std::pair<std::string, int>> teams{{"Racing", 1}, {"Atlético", 2}, {"Racing", 3}, {"Atlético", 4}};
    catalogue::sortByName(teams, [](const auto& t) { return t.first; });
    std::vector<int> order;
    for (auto& t : teams) order.push_back(t.second);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

}  // namespace
