// The built-in team, league and cup tables: any text parses or is refused with a TableError, and
// every name that comes out is valid UTF-8. The first byte picks the table.
#include "catalogue/catalogue_tables.h"
#include "platform/text/valid_utf8.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool valid(const std::optional<std::string>& s) { return !s || pf::text::isValidUtf8(*s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text = fuzz::asText(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            for (const auto& t : catalogue_tables::parseTeams(text)) {
                FUZZ_CHECK(valid(t->name) && valid(t->arabicName));
                if (t->leaguesShortName)
                    for (const auto& s : *t->leaguesShortName) FUZZ_CHECK(pf::text::isValidUtf8(s));
            }
            break;
        case 1:
            for (const auto& l : catalogue_tables::parseLeagues(text)) FUZZ_CHECK(valid(l->leagueName));
            break;
        default:
            for (const auto& c : catalogue_tables::parseCups(text)) FUZZ_CHECK(valid(c->cupName));
            break;
        }
    } catch (const catalogue_tables::TableError&) {
    }
    return 0;
}
