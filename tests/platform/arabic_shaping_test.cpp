// Arabic as the game draws it, checked against HarfBuzz shaping the same runs with the same font
// files straight through FreeType: the runs must match what the bidi algorithm says, and the
// pixels must match what the shaper draws for them.
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/l10n/localization.h"
#include "platform/text/arabic_text.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace pf {
namespace {

// Both sides use this size: the layouts in the pixel tests take it as their font size and the
// reference faces are set to it. Changing one side alone would make every glyph differ.
constexpr int kPixelSize = 32;

// A coverage picture, one byte a pixel.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<int> alpha;
    // Reads outside the picture give 0, so two pictures of different sizes can be compared without
    // a bounds check in the caller.
    int at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : alpha[std::size_t(y) * width + x];
    }
};

// HarfBuzz over FreeType, loaded from the same files the game reads, at the same size and hinting.
class ReferenceShaper {
public:
    ReferenceShaper() { FT_Init_FreeType(&library_); }
    // Release order matters. The HarfBuzz font holds its own reference to the FreeType face, so it
    // goes first, then the face, then the library that made it. The font bytes stay in the map
    // until after this body has run, which the faces need while they are being closed.
    ~ReferenceShaper() {
        for (auto& [key, f] : faces_) {
            hb_font_destroy(f.font);
            FT_Done_Face(f.face);
        }
        FT_Done_FreeType(library_);
    }

    // Draws one run at pen x `x0` (pixels) onto `out`, baseline at `baseline`.
    void draw(const TextRun& run, bool bold, int x0, int baseline, Bitmap& out) {
        Face& f = face(run.face, bold);
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, run.utf8.c_str(), -1, 0, -1);
        // Direction and script are passed in rather than guessed from the text. A run holding just
        // a bracket has no letter to guess from, yet it must be shaped right to left to come out
        // mirrored.
        hb_buffer_set_direction(buf, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, run.face == FontFace::Arabic ? HB_SCRIPT_ARABIC : HB_SCRIPT_LATIN);
        hb_buffer_set_language(buf, hb_language_get_default());
        // The text goes in in reading order, but for a right-to-left run HarfBuzz returns the
        // glyphs in visual order, leftmost first. That is why the pen below moves rightwards for
        // both directions.
        hb_shape(f.font, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        // Glyphs left of the pen (negative bearings) shift the run as SDL_ttf does.
        struct Placed {
            // Used for its row and column counts. Its buffer pointer leads into the face's single
            // glyph slot, which the next load overwrites, so the coverage is copied to `pixels`.
            FT_Bitmap bitmap;
            int left, top;
            std::vector<unsigned char> pixels;
        };
        std::vector<Placed> glyphs;
        // In 1/64 pixel units, like the positions from HarfBuzz. Keeping the fraction here and
        // rounding per glyph stops rounding errors from adding up along the run.
        long pen = 0;
        int minX = 0;
        for (unsigned i = 0; i < n; ++i) {
            // After shaping, `codepoint` holds a glyph index in the font, not a character. The
            // load flags must equal those given to the HarfBuzz font in face(), or the advances
            // would belong to differently hinted outlines than the ones drawn.
            FT_Load_Glyph(f.face, info[i].codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
            FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL);
            const FT_GlyphSlot g = f.face->glyph;
            Placed p;
            p.bitmap = g->bitmap;
            // The shift rounds down to a whole pixel: a pen at 100/64 gives 1, and bitmap_left
            // then adds the glyph's own bearing.
            p.left = int((pen + pos[i].x_offset) >> 6) + g->bitmap_left;
            // Pixel rows are counted down from the baseline, so an offset up rounds up.
            p.top = int((pos[i].y_offset + 63) >> 6) + g->bitmap_top;
            // FreeType rows may be padded to `pitch` bytes. They are packed here to exactly
            // `width` bytes, which the index in the drawing loop relies on.
            for (unsigned r = 0; r < g->bitmap.rows; ++r)
                for (unsigned c = 0; c < g->bitmap.width; ++c) p.pixels.push_back(g->bitmap.buffer[r * g->bitmap.pitch + c]);
            // Starts at 0, so just a glyph reaching left of the pen moves the run. With a leftmost
            // glyph at -2, everything is drawn 2 pixels further right and that glyph begins at x0.
            // The value is final after the last glyph, hence the separate drawing pass.
            minX = std::min(minX, p.left);
            glyphs.push_back(std::move(p));
            pen += pos[i].x_advance;
        }
        for (auto& p : glyphs)
            for (unsigned r = 0; r < p.bitmap.rows; ++r)
                for (unsigned c = 0; c < p.bitmap.width; ++c) {
                    int x = x0 + p.left - minX + int(c), y = baseline - p.top + int(r);
                    if (x < 0 || y < 0 || x >= out.width || y >= out.height) continue;
                    int& a = out.alpha[std::size_t(y) * out.width + x];
                    // Joined letters can overlap, so coverage is added and capped: 200 and 100 on
                    // the same pixel give 255.
                    a = std::min(255, a + p.pixels[r * p.bitmap.width + c]);
                }
        hb_buffer_destroy(buf);
    }

private:
    struct Face {
        // FreeType reads a memory face from this buffer without copying it, so the bytes must stay
        // in place for as long as the face is open.
        std::vector<char> bytes;
        FT_Face face = nullptr;
        hb_font_t* font = nullptr;
    };
    // Loads a face on its first use and returns the stored one after that. Map entries do not move
    // when others are added, so the returned reference and the byte buffer behind the face stay
    // valid.
    Face& face(FontFace which, bool bold) {
        auto key = std::pair{which, bold};
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        Face& f = faces_[key];
        std::ifstream in(Fonts::path(which, bold), std::ios::binary);
        f.bytes.assign(std::istreambuf_iterator<char>(in), {});
        FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(f.bytes.data()), FT_Long(f.bytes.size()), 0,
                           &f.face);
        // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 32 * 64 = 2048 units make 32
        // pixels. The width of 0 means the same as the height.
        FT_Set_Char_Size(f.face, 0, kPixelSize * 64, 72, 72);
        // Created after the size is set, because HarfBuzz takes its scale from the face at this
        // moment.
        f.font = hb_ft_font_create_referenced(f.face);
        hb_ft_font_set_load_flags(f.font, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
        return f;
    }
    FT_Library library_ = nullptr;
    std::map<std::pair<FontFace, bool>, Face> faces_;
};

// Takes the coverage from the top byte of each 32-bit pixel and ignores the colour. The pixels are
// copied, so the caller still owns the surface and may free it right afterwards.
Bitmap fromSurface(SDL_Surface* s) {
    Bitmap b;
    b.width = s->w;
    b.height = s->h;
    b.alpha.resize(std::size_t(b.width) * b.height);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // A row may be longer than the picture is wide, so the step between rows comes from
            // the pitch in bytes, divided by 4 bytes a pixel.
            Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
            b.alpha[std::size_t(y) * b.width + x] = int(px >> 24);
        }
    SDL_UnlockSurface(s);
    return b;
}

// Share of the ink that differs between the two pictures (0 identical, 1 disjoint).
double inkDifference(const Bitmap& a, const Bitmap& b) {
    // Each pixel adds its difference to one sum and the stronger of its two values to the other. A
    // pixel of 200 against 150 adds 50 and 200, a share of 0.25; ink against nothing adds the same
    // to both, a share of 1.
    long diff = 0, ink = 0;
    int w = std::max(a.width, b.width), h = std::max(a.height, b.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            diff += std::abs(a.at(x, y) - b.at(x, y));
            ink += std::max(a.at(x, y), b.at(x, y));
        }
    // Two blank pictures have no ink to divide by and count as identical.
    return ink == 0 ? 0 : double(diff) / double(ink);
}

struct ExpectedRun {
    std::string text;  // reading order
    bool rightToLeft;
    FontFace face;
};

struct Case {
    const char* what;
    std::string text;
    bool rightToLeft;                // paragraph base
    std::vector<ExpectedRun> runs;   // left to right as shown
};

constexpr FontFace A = FontFace::Arabic, L = FontFace::Latin;

// Built once, on the first call. A case added here is checked by the run test and, in regular and
// bold, by the pixel test.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"fathatan between lam and alef keeps the lam-alef ligature", "العب موسمًا كاملًا", true,
         {{"العب موسمًا كاملًا", true, A}}},
        {"lam + alef maksura takes the font's ligature", "على", true, {{"على", true, A}}},
        {"lam-alef bare, with hamza and with a vowel", "لا لأ لَا سلام", true, {{"لا لأ لَا سلام", true, A}}},
        {"full vowelling", "كَتَبَ الوَلَدُ الدَّرْسَ", true, {{"كَتَبَ الوَلَدُ الدَّرْسَ", true, A}}},
        {"tanween and shadda", "كتابٌ كتابٍ شدّة محمّدٌ", true, {{"كتابٌ كتابٍ شدّة محمّدٌ", true, A}}},
        {"Persian and Urdu letters", "گل پژوهش چای ٹیم ہے", true, {{"گل پژوهش چای ٹیم ہے", true, A}}},
        {"letters without presentation forms still join", "ڨول ݣال ݐاس", true, {{"ڨول ݣال ݐاس", true, A}}},
        {"a Western digit after Arabic letters is drawn by the Arabic face", "اللاعب 1", true,
         {{"1", false, A}, {"اللاعب ", true, A}}},
        {"Eastern digits read left to right inside the phrase", "الجولة ١٢", true,
         {{"١٢", false, A}, {"الجولة ", true, A}}},
        {"a score after Arabic letters reads right to left between its numbers", "النتيجة 2-1", true,
         {{"1", false, A}, {"-", true, A}, {"2", false, A}, {"النتيجة ", true, A}}},
        // The Arabic face has no brackets: they come from the Latin one, shaped right to left,
        // which mirrors them.
        {"brackets are mirrored by the shaper", "الفريق (أ)", true,
         {{")", true, L}, {"أ", true, A}, {"(", true, L}, {"الفريق ", true, A}}},
        {"Latin inside Arabic keeps its own order and face", "هدف FIFA", true,
         {{"FIFA", false, L}, {"هدف ", true, A}}},
        {"an Arabic interface line that starts with a Latin letter", "P / ESC استئناف", true,
         {{"استئناف", true, A}, {" ", true, L}, {"P / ESC", false, L}}},
        // A number after Arabic letters joins their right-to-left stretch.
        {"Arabic inside Latin in a left-to-right paragraph", "Goal هدف 2", false,
         {{"Goal ", false, L}, {"2", false, A}, {"هدف ", true, A}}},
    };
    return all;
}

class ArabicShapingTest : public ::testing::Test {
protected:
    // Engine, screen and layout cache are shared by the whole process, so each test starts them
    // afresh. A fatal failure here, such as missing fonts, keeps the test body from running.
    void SetUp() override {
        Engine::get().reset();
        Screen::setSize(1280, 720);
        std::string error;
        ASSERT_TRUE(Fonts::available(&error)) << error;
        TextLayout::clearCache();
    }
};

TEST_F(ArabicShapingTest, RunsFollowTheBidiAlgorithmAndTheirLetters) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        TextStyle style;
        style.fontSize = kPixelSize;
        style.rightToLeft = c.rightToLeft;
        style.wrap = false;
        auto block = TextLayout::layout(c.text, 0, style, 1);
        ASSERT_EQ(block->lines.size(), 1u);
        const TextLine& line = block->lines[0];
        EXPECT_EQ(line.utf8, c.text) << "lines keep reading order";
        std::vector<ExpectedRun> got;
        for (auto& r : line.runs) got.push_back({r.utf8, r.rightToLeft, r.face});
        // Must be fatal: the loop below indexes the expected runs by the position of the found
        // ones.
        ASSERT_EQ(got.size(), c.runs.size());
        int x = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.runs[i].text) << "run " << i;
            EXPECT_EQ(got[i].rightToLeft, c.runs[i].rightToLeft) << "run " << i;
            EXPECT_EQ(got[i].face, c.runs[i].face) << "run " << i;
            // Runs must touch: each starts where the widths before it add up to. The pixel test
            // places its reference runs by this same x.
            EXPECT_EQ(line.runs[i].x, x);
            x += line.runs[i].width;
        }
    }
}

// The reference draws each run at the position and baseline the game's layout chose, into a
// picture of the same size. Run placement is therefore taken as given, and what is judged is the
// choice and shape of the glyphs.
TEST_F(ArabicShapingTest, DrawnPixelsMatchHarfBuzzShapingTheSameRuns) {
    ReferenceShaper reference;
    for (const Case& c : cases()) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bold ? " (bold)" : ""));
            TextStyle style;
            style.fontSize = kPixelSize;
            style.rightToLeft = c.rightToLeft;
            style.bold = bold;
            style.wrap = false;
            auto block = TextLayout::layout(c.text, 0, style, 1);
            const TextLine& line = block->lines[0];
            SDL_Surface* s = TextLayout::renderLine(*block, line);
            ASSERT_TRUE(s);
            Bitmap game = fromSurface(s);
            SDL_FreeSurface(s);
            Bitmap ref;
            ref.width = game.width;
            ref.height = game.height;
            ref.alpha.assign(game.alpha.size(), 0);
            for (auto& r : line.runs) reference.draw(r, bold, r.x, block->ascent, ref);
            // Allows less than 2% of the ink to differ, which leaves room for small rasterising
            // differences but not for a wrong letter form.
            EXPECT_LT(inkDifference(game, ref), 0.02);
        }
    }
}

// A shaper that never saw the fathatan rule would draw lam and alef apart: the difference
// measure must tell such pictures apart, or the comparison above proves nothing.
TEST_F(ArabicShapingTest, TheComparisonSeesABrokenLigature) {
    ReferenceShaper reference;
    TextStyle style;
    style.fontSize = kPixelSize;
    style.rightToLeft = true;
    style.wrap = false;
    auto joined = TextLayout::layout("كاملًا", 0, style, 1);
    // ZWNJ keeps lam and alef from forming their ligature.
    auto apart = TextLayout::layout("كامل\u200Cًا", 0, style, 1);
    SDL_Surface* s = TextLayout::renderLine(*apart, apart->lines[0]);
    ASSERT_TRUE(s);
    Bitmap broken = fromSurface(s);
    SDL_FreeSurface(s);
    Bitmap ref;
    ref.width = broken.width;
    ref.height = broken.height;
    ref.alpha.assign(broken.alpha.size(), 0);
    // The reference draws the joined word's runs over the size of the game's picture of the split
    // one, so the two should disagree.
    for (auto& r : joined->lines[0].runs) reference.draw(r, false, r.x, joined->ascent, ref);
    // The limit is five times what the pixel test tolerates, so a lost ligature lands clearly on
    // the failing side there.
    EXPECT_GT(inkDifference(broken, ref), 0.1);
}

TEST_F(ArabicShapingTest, LinesBreakOnTheLogicalTextAndTheFirstLineHoldsTheStart) {
    TextStyle style;
    style.fontSize = 20;
    const std::string text = "الفريق الأول يسجل هدفا رائعا";
    float full = TextLayout::layout(text, 0, style, 1)->size().x;
    style.rightToLeft = true;
    // Just over half of the measured full width cannot hold the whole phrase, so at least two
    // lines must come out whatever the font's metrics are.
    auto block = TextLayout::layout(text, full * 0.55f, style, 1);
    ASSERT_GE(block->lines.size(), 2u);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // line begins with the word.
    EXPECT_EQ(block->lines[0].utf8.rfind("الفريق", 0), 0u);
    std::string joined;
    // The space at a break belongs to neither line. The phrase has single spaces, so putting one
    // back between lines must restore it exactly.
    for (auto& l : block->lines) joined += (joined.empty() ? "" : " ") + l.utf8;
    EXPECT_EQ(joined, text);
}

TEST_F(ArabicShapingTest, TheArabicInterfaceReadsRightToLeftButNumbersAloneDoNot) {
    Localization::ResetForTests();
    TextStyle style;
    style.fontSize = 20;
    style.wrap = false;
    // Lays the text out again at each call, so the checks see the locale selected at that moment.
    // The line is returned as a copy and does not depend on the block it came from.
    auto hint = [&] { return TextLayout::layout("P / ESC استئناف", 0, style, 1)->lines[0]; };
    auto clock = [&] { return TextLayout::layout("00 : 59", 0, style, 1)->lines[0]; };
    EXPECT_FALSE(hint().rightToLeft) << "first strong letter decides outside Arabic";
    Localization::SetSelectedLocale(*Localization::FindLocale("ar"));
    EXPECT_TRUE(hint().rightToLeft);
    // Runs are stored left to right, so the last one is the rightmost.
    EXPECT_EQ(hint().runs.back().utf8, "P / ESC") << "the Latin start sits at the right edge";
    // Digits and a colon include no strong letter, and such a line stays left to right even in the
    // Arabic interface.
    EXPECT_FALSE(clock().rightToLeft);
    ASSERT_EQ(clock().runs.size(), 1u);
    EXPECT_EQ(clock().runs[0].utf8, "00 : 59");
    Localization::ResetForTests();
}

TEST_F(ArabicShapingTest, EasternDigitsKeepTheOrderOfWesternOnes) {
    // Each digit is replaced where it stands, so 10 becomes the Eastern one followed by the
    // Eastern zero, with the tens still first.
    EXPECT_EQ(withEasternDigits("Club 7 - 10"), "Club \u0667 - \u0661\u0660");
    EXPECT_TRUE(containsArabic("Goal هدف"));
    EXPECT_FALSE(containsArabic("Goal 7"));
    TextStyle style;
    style.fontSize = 20;
    style.rightToLeft = true;
    style.wrap = false;
    // As Arabic numbers they would sit apart from "Club" in a right-to-left line ("٧ Club").
    std::string shown;
    for (auto& r : TextLayout::layout("Club \u0667", 0, style, 1)->lines[0].runs) {
        EXPECT_FALSE(r.rightToLeft) << r.utf8;
        shown += r.utf8;
    }
    // Joining the runs from left to right gives the reading order back only if the number stays to
    // the right of the word.
    EXPECT_EQ(shown, "Club \u0667");
}

TEST_F(ArabicShapingTest, InvalidUtf8IsDrawnAsReplacementCharacters) {
    TextStyle style;
    style.fontSize = 20;
    // 0xD9 opens a two-byte UTF-8 sequence, and the text ends before its second byte.
    const std::string truncated = std::string("هدف") + "\xD9";
    auto block = TextLayout::layout(truncated, 0, style, 1);
    ASSERT_EQ(block->lines.size(), 1u);
    // The lone byte becomes one U+FFFD, and the valid letters before it are kept.
    EXPECT_EQ(block->lines[0].utf8, "هدف\uFFFD");
    EXPECT_GT(block->lines[0].width, 0);
}

}  // namespace
}  // namespace pf
