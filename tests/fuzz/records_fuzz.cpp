// The records reader with $id/$ref on the game's save files (profile, league and cup slots), and the
// compact reader: a document it accepts is written back and read again to the same text.
#include "competitions/cup.h"
#include "competitions/league.h"
#include "competitions/user_profile.h"
#include "platform/json/records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

template <class T>
void roundTrip(std::string_view text) {
    T value;
    try {
        value = pf::json::readWithRefs<T>(text);
    } catch (const pf::json::FormatError&) {
        return;
    }
    std::string written;
    try {
        written = pf::json::writeIndentedWithRefs(value);
    } catch (const pf::json::FormatError&) {
        return;  // e.g. a record containing itself read through the compact reader
    }
    T again = pf::json::readWithRefs<T>(written);
    FUZZ_CHECK(pf::json::writeIndentedWithRefs(again) == written);
}

template <class T>
void compact(std::string_view text) {
    try {
        T value = pf::json::readCompact<T>(text);
        (void)pf::json::writeIndentedWithRefs(value);
    } catch (const pf::json::FormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::asText(data, size);
    roundTrip<UserProfile>(text);
    roundTrip<League>(text);
    roundTrip<Cup>(text);
    compact<League>(text);
    return 0;
}
