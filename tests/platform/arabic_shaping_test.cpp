#include "platform/text/arabic_shaping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pf {
namespace {

// Decodes (valid) UTF-8 so failures show code points rather than bytes.
std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += n + 1;
    }
    return out;
}

std::string hex(const std::u32string& s) {
    std::string out;
    char buf[16];
    for (char32_t c : s) {
        std::snprintf(buf, sizeof buf, c < 0x80 ? "'%c' " : "%04X ", unsigned(c));
        out += buf;
    }
    return out;
}

struct Case {
    const char* what;
    const char* input;
    std::u32string visual;  // left-to-right display order
};

// Forms from Arabic Presentation Forms-B (iso/fin/ini/med):
// seen FEB1-4, lam FEDD-E0, meem FEE1-4, beh FE8F-92, hah FEA1-4, alef FE8D/8E, reh FEAD/AE,
// kaf FED9-DC, teh marbuta FE93/94, heh FEE9-EC, dal FEA9/AA, feh FED1-4, lam-alef FEFB/FC.
const Case kShaping[] = {
    {"salam: initial seen, final lam-alef ligature, isolated meem", "سلام", U"\uFEE1\uFEFC\uFEB3"},
    {"la alone is the isolated ligature", "لا", U"\uFEFB"},
    {"lam with hamza-alef", "لأ", U"\uFEF7"},
    {"marhaba: reh breaks the join", "مرحبا", U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
    {"kura: isolated teh marbuta", "كرة", U"\uFE93\uFEAE\uFEDB"},
    {"hadaf: dal does not join left", "هدف", U"\uFED1\uFEAA\uFEEB"},
    {"single letter stays isolated", "ب", U"\uFE8F"},
    {"fatha is transparent to joining and follows its letter", "بَب", U"\uFE90\uFE91\u064E"},
    {"ZWNJ stops the join and is dropped", "ب\u200Cب", U"\uFE8F\uFE8F"},
    {"two words keep their order right to left", "هدف كرة", U"\uFE93\uFEAE\uFEDB \uFED1\uFEAA\uFEEB"},
    {"brackets are mirrored in right-to-left text", "(هدف)", U"(\uFED1\uFEAA\uFEEB)"},
    {"Latin inside Arabic keeps its order", "هدف FIFA", U"FIFA \uFED1\uFEAA\uFEEB"},
    {"number inside Arabic keeps its order", "هدف 2024", U"2024 \uFED1\uFEAA\uFEEB"},
    // Digits after Arabic letters are Arabic numbers: a colon joins them, a hyphen does not.
    {"score with a colon stays one number run", "هدف 2:1", U"2:1 \uFED1\uFEAA\uFEEB"},
    {"hyphen between Arabic numbers reads right to left", "هدف 2-1", U"1-2 \uFED1\uFEAA\uFEEB"},
    {"Latin first makes the line left to right", "Goal هدف!", U"Goal \uFED1\uFEAA\uFEEB!"},
    {"each line is shaped on its own", "هدف\nكرة", U"\uFED1\uFEAA\uFEEB\n\uFE93\uFEAE\uFEDB"},
    {"CRLF lines keep the CR at the end", "هدف\r\nب", U"\uFED1\uFEAA\uFEEB\r\n\uFE8F"},
    {"empty lines survive", "\nهدف\n", U"\n\uFED1\uFEAA\uFEEB\n"},
};

TEST(ArabicShapingTest, ShapesAndReordersForDisplay) {
    for (const auto& c : kShaping) {
        auto got = codePoints(ArabicFixer::Fix(c.input));
        EXPECT_EQ(got, c.visual) << c.what << "\n  got:      " << hex(got) << "\n  expected: " << hex(c.visual);
    }
}

TEST(ArabicShapingTest, EasternDigitsOnlyWhenAsked) {
    const Case cases[] = {
        {"digits in Arabic text", "هدف 2024", U"\u0662\u0660\u0662\u0664 \uFED1\uFEAA\uFEEB"},
        {"every ASCII digit", "ب 0123456789", U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669 \uFE8F"},
    };
    for (const auto& c : cases) {
        auto got = codePoints(ArabicFixer::Fix(c.input, true));
        EXPECT_EQ(got, c.visual) << c.what << "\n  got: " << hex(got);
    }
    EXPECT_EQ(codePoints(ArabicFixer::Fix("ب 0123456789", false)), U"0123456789 \uFE8F");
}

TEST(ArabicShapingTest, TextWithoutArabicIsUntouched) {
    for (const char* s : {"", "Hello (world) 123", "Final 2-1\nPenalties", "Ça va, señor?", "\xD8", "\xFF\xFE"}) {
        EXPECT_FALSE(containsArabic(s)) << s;
        EXPECT_EQ(ArabicFixer::Fix(s, true), s);
    }
    EXPECT_TRUE(containsArabic("Goal هدف"));
    EXPECT_TRUE(containsArabic("\uFEFB"));
}

TEST(ArabicShapingTest, InvalidUtf8InArabicTextBecomesReplacementCharacters) {
    // A truncated sequence at the end must not be read past.
    std::string truncated = std::string("هدف") + "\xD9";
    auto got = codePoints(ArabicFixer::Fix(truncated));
    EXPECT_EQ(got, U"\uFFFD\uFED1\uFEAA\uFEEB") << hex(got);
}

}  // namespace
}  // namespace pf
