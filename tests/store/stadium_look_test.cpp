// A stadium's look as the catalogue writes it: what is read, and what keeps the default.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "store/stadium_look.h"

namespace {

bool same(pf::Color a, pf::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(StadiumLook, ReadsWhatItCanAndKeepsTheDefaultForTheRest) {
    const StadiumLook defaults;
    struct Case {
        const char* look;
        pf::Color seat;
        int firstBoard;
    };
    const Case cases[] = {
        {R"({"seat": "#102030", "firstBoard": 3})", pf::Color::FromBytes(16, 32, 48), 3},
        {R"({"seat": "#10203080"})", pf::Color::FromBytes(16, 32, 48, 128), 0},
        {R"({"seat": "102030", "firstBoard": -2})", defaults.seat, 0},
        {R"({"seat": "#12345"})", defaults.seat, 0},
        {R"({"seat": "#zzzzzz"})", defaults.seat, 0},
        {R"({"seat": 7})", defaults.seat, 0},
        // Not an object at all: every value is the default, nothing is thrown.
        {R"("city")", defaults.seat, 0},
        {R"([1, 2])", defaults.seat, 0},
        {"null", defaults.seat, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        const StadiumLook l = readStadiumLook(nlohmann::json::parse(c.look));
        EXPECT_TRUE(same(l.seat, c.seat));
        EXPECT_TRUE(same(l.backdrop, defaults.backdrop));
        EXPECT_EQ(l.firstBoard, c.firstBoard);
        EXPECT_EQ(l.seed, 0u);
    }
}

}  // namespace
