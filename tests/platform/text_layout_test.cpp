/*
 * Checks how text is split into lines and runs, placed in a box and finally drawn, for both Latin
 * and Arabic. The layout tests measure a string first and derive their widths from that, so they
 * hold whatever the exact glyph sizes are. The render tests build on the same fixture, add a
 * black-backed camera, draw into an offscreen target and count lit pixels in chosen rectangles.
 * Screen size, engine objects and the interface pass are shared global state and are restored
 * after each test.
 */
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pf {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body, so no test runs without
    // usable fonts.
    void SetUp() override {
        Engine::get().reset();
        Screen::setSize(1280, 720);
        std::string error;
        ASSERT_TRUE(Fonts::available(&error)) << error;
    }
    void TearDown() override {
        // The installed pass captures locals of the test by reference. It must be dropped before
        // the next test renders, or it would read variables that no longer exist.
        Renderer::setInterfacePass({});
        Screen::setSize(1280, 720);
        Engine::get().reset();
    }
    // Reduces a block to the text of its lines in reading order, so a whole wrapping result can be
    // compared at once.
    static std::vector<std::string> lines(const TextBlock& b) {
        std::vector<std::string> out;
        for (auto& l : b.lines) out.push_back(l.utf8);
        return out;
    }
};

TEST_F(TextLayoutTest, WrapsOnSpacesAtTheWidthAndAtNewlines) {
    TextStyle style;
    style.fontSize = 20;
    const std::string text = "The quick brown fox jumps over the lazy dog";
    Vector2 single = TextLayout::measure(text, 0, style);
    // At 0.45 of the unwrapped width, two lines hold at most 0.9 of the text, so at least three
    // are needed.
    auto block = TextLayout::layout(text, single.x * 0.45f, style, 1);
    ASSERT_GE(block->lines.size(), 3u);
    std::string joined;
    for (auto& l : block->lines) {
        EXPECT_LE(l.width, single.x * 0.45f) << l.utf8;
        EXPECT_NE(l.utf8.front(), ' ');
        EXPECT_NE(l.utf8.back(), ' ');
        // Joining with one space restores the input only if each break dropped exactly the space
        // it fell on.
        joined += (joined.empty() ? "" : " ") + l.utf8;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(block->height, int(block->lines.size()) * block->lineHeight);
    EXPECT_FLOAT_EQ(TextLayout::measure(text, single.x * 0.45f, style).y, float(block->height));

    // Without wrapping the width limit is ignored and the text stays on one line.
    style.wrap = false;
    EXPECT_EQ(TextLayout::layout(text, single.x * 0.45f, style, 1)->lines.size(), 1u);
    // A width of 0 means no limit, yet newlines still break. A carriage return leaves no trace in
    // the line, and a blank line is kept as an empty string.
    EXPECT_EQ(lines(*TextLayout::layout("one\ntwo\r\n\nfour", 0, style, 1)),
              (std::vector<std::string>{"one", "two", "", "four"}));
    auto empty = TextLayout::layout("", 100, style, 1);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, empty->lineHeight) << "an empty text still has one line";
}

TEST_F(TextLayoutTest, BreaksAWordLongerThanTheWidthByCharacters) {
    TextStyle style;
    style.fontSize = 20;
    const std::string word = "Internationalisation";
    float w = TextLayout::measure(word, 0, style).x;
    // The word alone needs three lines of w / 3. The letters on either side push the total beyond
    // that, hence at least four.
    auto block = TextLayout::layout("a " + word + " b", w / 3, style, 1);
    std::string joined;
    for (auto& l : block->lines) {
        EXPECT_LE(l.width, w / 3) << l.utf8;
        joined += l.utf8;
    }
    EXPECT_GE(block->lines.size(), 4u);
    std::erase(joined, ' ');  // the word's tail may share a line with "b"
    EXPECT_EQ(joined, "a" + word + "b");

    // Narrower than one letter: still one letter a line, never an endless loop.
    EXPECT_EQ(TextLayout::layout("abc", 1, style, 1)->lines.size(), 3u);
}

TEST_F(TextLayoutTest, RightToLeftWrapsTheReadingOrderAndShowsLatinWordsInTheirOwnOrder) {
    TextStyle style;
    style.fontSize = 20;
    // Measured while the style is still left to right. The extra pixel added below keeps rounding
    // from pushing the second word off the line.
    float twoWords = TextLayout::measure("aaa bbb", 0, style).x;
    style.rightToLeft = true;
    // Lines are cut in reading order; a Latin phrase in a right-to-left line keeps its order.
    auto block = TextLayout::layout("aaa bbb ccc", twoWords + 1, style, 1);
    EXPECT_EQ(lines(*block), (std::vector<std::string>{"aaa bbb", "ccc"}));
    ASSERT_FALSE(block->lines[0].runs.empty());
    EXPECT_EQ(block->lines[0].runs[0].utf8, "aaa bbb");
    EXPECT_TRUE(block->lines[0].rightToLeft);
    // An Arabic word too long for the line keeps its start on the first line.
    float w = TextLayout::measure("مستعدون", 0, style).x;
    // One line of 0.6 cannot hold the word but two can. Joining the parts in line order gives the
    // word back, which shows the cut was made in reading order and not in display order.
    auto parts = lines(*TextLayout::layout("مستعدون", w * 0.6f, style, 1));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0] + parts[1], "مستعدون");
}

TEST_F(TextLayoutTest, AnchorsPlaceLinesInTheBoxWhateverTheDirection) {
    TextStyle style;
    style.fontSize = 20;
    const Rect box{100, 200, 300, 100};
    // One placement to check; x is a code for the expected horizontal anchor, and top tells upper
    // from middle alignment.
    struct Case {
        const char* text;
        TextAlign align;
        bool rtl;
        float x;  // in line widths from the box's left edge: -1 right-aligned, -0.5 centred
        bool top;
    };
    // Alignment is physical: a right-to-left text asked to sit right sits right (the team
    // picker's names next to their logos).
    const Case cases[] = {
        {"Hi", TextAlign::UpperLeft, false, 0, true},
        {"Hi", TextAlign::UpperRight, false, -1, true},
        {"Hi", TextAlign::MiddleCenter, false, -0.5f, false},
        {"مرحبا", TextAlign::MiddleRight, true, -1, false},
        {"مرحبا", TextAlign::UpperLeft, true, 0, true},
        {"مرحبا", TextAlign::MiddleCenter, true, -0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " " << int(c.align));
        style.rightToLeft = c.rtl;
        auto block = TextLayout::layout(c.text, 0, style, 1);
        const float lw = float(block->lines[0].width), bh = float(block->height);
        Vector2 o = TextLayout::lineOrigin(*block, 0, box, c.align);
        // The box spans x from 100 to 400 with its centre at 250. A right-aligned line therefore
        // starts at 400 - lw and a centred one at 250 - lw / 2.
        float expectX = c.x == 0 ? 100 : c.x == -1 ? 400 - lw : 250 - lw / 2;
        EXPECT_NEAR(o.x, expectX, 0.51f);
        // The middle of the box is 200 + 100 / 2 = 250, from which half the block height is taken.
        // The tolerance of 0.51 allows an origin rounded to a whole pixel.
        EXPECT_NEAR(o.y, c.top ? 200 : 250 - bh / 2, 0.51f);
    }
}

TEST_F(TextLayoutTest, DigitsTakeTheFaceOfTheLettersAroundThem) {
    TextStyle style;
    style.wrap = false;
    // Returns the face of the first run that contains the digit. If none does, it records a
    // failure and returns Latin just to have a value.
    auto faceOf = [&](const std::string& text, const std::string& digit) {
        for (auto& r : TextLayout::layout(text, 0, style, 1)->lines[0].runs)
            if (r.utf8.find(digit) != std::string::npos) return r.face;
        ADD_FAILURE() << digit << " not found in " << text;
        return FontFace::Latin;
    };
    // The same "1" once alone with Arabic and once before more of it: one face.
    EXPECT_EQ(faceOf("اللاعب 1", "1"), FontFace::Arabic);
    EXPECT_EQ(faceOf("اللاعب 1: اختر فريقًا", "1"), FontFace::Arabic);
    EXPECT_EQ(faceOf("1 اللاعب", "1"), FontFace::Arabic) << "no letter before: the one after decides";
    EXPECT_EQ(faceOf("Player 1", "1"), FontFace::Latin);
    // With no letters anywhere in the text, the digits fall back to the Latin face.
    EXPECT_EQ(faceOf("2-1", "2"), FontFace::Latin);
    // A digit between two scripts may go either way, so just the words themselves are tied to a
    // face.
    for (auto& r : TextLayout::layout("الهدف 2 Goal", 0, style, 1)->lines[0].runs) {
        EXPECT_GT(r.width, 0);
        if (r.utf8.find("Goal") != std::string::npos) EXPECT_EQ(r.face, FontFace::Latin);
        if (r.utf8.find("الهدف") != std::string::npos) EXPECT_EQ(r.face, FontFace::Arabic);
    }
}

// Input fields edit the reading order and place the caret on the shown text.
TEST_F(TextLayoutTest, CharacterSpansFollowTheShownOrder) {
    TextStyle style;
    style.fontSize = 24;
    style.wrap = false;
    style.rightToLeft = true;
    auto block = TextLayout::layout("هدف ok", 0, style, 1);
    const TextLine& line = block->lines[0];
    auto spans = TextLayout::characterSpans(*block, line);
    // Spans count characters, not bytes: three Arabic letters, the space, then "o" and "k", at
    // indices 0 to 5 in reading order.
    ASSERT_EQ(spans.size(), 6u);
    // The Arabic word starts at the right edge and reads leftwards; "ok" sits left of it.
    EXPECT_NEAR(spans[0].leading(), line.width, 1.0f);
    EXPECT_TRUE(spans[0].rightToLeft);
    // Within the Arabic word a later character lies further left, whereas in "ok" it lies further
    // right.
    EXPECT_LT(spans[2].left, spans[1].left);
    EXPECT_LT(spans[1].left, spans[0].left);
    EXPECT_FALSE(spans[4].rightToLeft);
    // The extra pixel allows for rounding where the two runs approach each other.
    EXPECT_LT(spans[4].right, spans[2].left + 1);
    EXPECT_LT(spans[4].left, spans[5].left);
    // Left and right are physical edges, so they stay ordered even for right-to-left characters.
    for (auto& sp : spans) EXPECT_LE(sp.left, sp.right);
}

TEST_F(TextLayoutTest, PixelSizeFollowsTheOutputScaleWhileCanvasSizesStay) {
    TextStyle style;
    style.fontSize = 28;
    auto small = TextLayout::layout("Kick off", 0, style, 1);
    // The scale multiplies the font's pixel size, 28 * 2 = 56, while size() stays in canvas units.
    // The 6 percent tolerance below covers glyph widths that do not double exactly.
    auto big = TextLayout::layout("Kick off", 0, style, 2);
    EXPECT_EQ(small->pixelSize, 28);
    EXPECT_EQ(big->pixelSize, 56);
    EXPECT_NEAR(big->size().x, small->size().x, small->size().x * 0.06f);

    // 2560x1440 is twice the 1280x720 canvas, so a layout call without a scale argument picks up 2
    // from Screen.
    Screen::setSize(2560, 1440);
    EXPECT_FLOAT_EQ(TextLayout::currentPixelScale(), 2);
    EXPECT_EQ(TextLayout::layout("Kick off", 0, style)->pixelSize, 56);
}

TEST_F(TextLayoutTest, LayoutCacheIsBounded) {
    TextStyle style;
    // 2500 distinct labels exceed the limit of 2048, so older layouts have to go. The lower bound
    // shows that trimming does not leave the cache almost empty.
    for (int i = 0; i < 2500; ++i) TextLayout::layout("label " + std::to_string(i), 0, style, 1);
    EXPECT_LE(TextLayout::cachedLayouts(), 2048u);
    EXPECT_GT(TextLayout::cachedLayouts(), 100u);
}

// Text drawn through the renderer: pixels lit in the box, tinted, in both scripts.
class TextRenderTest : public TextLayoutTest {
protected:
    // The base set-up resets the engine, so it must run before the camera is created. A black
    // background gives undrawn pixels no red, which litPixels relies on.
    void SetUp() override {
        TextLayoutTest::SetUp();
        GameObject& cam = GameObject::Create("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>().backgroundColor = Color::black();
    }
    // Counts pixels with red above 0.5 in a rectangle whose right and bottom edges are excluded.
    // With requireRed, green and blue must be near zero too, which tells red text from white. Dim
    // antialiased edges are not counted, so the thresholds in the tests stay well below the full
    // glyph area.
    static int litPixels(const Texture& t, const Rect& r, bool requireRed) {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                Color c = t.GetPixel(x, y);
                if (c.r > 0.5f && (!requireRed || (c.g < 0.1f && c.b < 0.1f))) ++n;
            }
        return n;
    }
};

TEST_F(TextRenderTest, LatinAndArabicTextLightTheirBoxesInTheirColour) {
    const std::string arabic = "مرحبا بالعالم";
    // The pass only runs during render(), so the captured string has to live until then.
    Renderer::setInterfacePass([&](DrawContext& ctx) {
        TextStyle s;
        s.color = Color::red();
        s.align = TextAlign::UpperLeft;
        ctx.text("Hello world", {100, 100, 400, 50}, s);
        s.rightToLeft = true;
        s.align = TextAlign::UpperRight;
        ctx.text(arabic, {100, 300, 400, 80}, s);
    });
    OffscreenTarget target(1280, 720);
    ASSERT_TRUE(target.render()) << target.error();
    auto t = target.toTexture();
    EXPECT_GT(litPixels(*t, {100, 100, 400, 50}, true), 300);
    EXPECT_GT(litPixels(*t, {100, 300, 400, 80}, true), 300);
    // The first box ends at y = 150 and the second starts at 300, so rows 160 to 279 must stay
    // dark. Any lit pixel counts here, whatever its tint.
    EXPECT_EQ(litPixels(*t, {100, 160, 400, 120}, false), 0) << "nothing between the boxes";
    // Anchored at the right edge: the left part of the Arabic box stays dark.
    EXPECT_EQ(litPixels(*t, {100, 300, 100, 80}, false), 0);
    // One cached entry for each of the two strings drawn.
    EXPECT_EQ(target.renderer()->context().textCache().size(), 2u);
}

TEST_F(TextRenderTest, WorldTextSitsOnItsObject) {
    GameObject& go = GameObject::Create("Label");
    // The canvas centre is (640, 360) and one world unit covers 72 pixels: 640 - 4 * 72 = 352 and
    // 360 - 2 * 72 = 216.
    go.transform().setPosition({-4, 2, 0});
    auto& label = go.AddComponent<WorldText>();
    label.text = "GOAL";
    label.fontSize = 0.6f;
    label.color = Color::red();
    label.align = TextAlign::UpperLeft;
    auto t = renderToTexture();
    ASSERT_TRUE(t);
    // World (-4, 2) is canvas (352, 216); the text hangs right and down from there.
    EXPECT_GT(litPixels(*t, {352, 216, 160, 50}, true), 200);
    // This area lies above and to the left of the anchor, so light here would mean the text was
    // centred or grew the wrong way.
    EXPECT_EQ(litPixels(*t, {200, 150, 150, 66}, false), 0);
}

TEST_F(TextRenderTest, RenderedLineCacheIsBounded) {
    // Captured by reference and used as the loop counter below, so each frame draws 300 strings
    // not seen before.
    int frame = 0;
    Renderer::setInterfacePass([&](DrawContext& ctx) {
        TextStyle s;
        s.fontSize = 10;
        for (int i = 0; i < 300; ++i) ctx.text(std::to_string(frame) + ":" + std::to_string(i), {0, 0, 100, 20}, s);
    });
    OffscreenTarget target(320, 180);
    for (frame = 0; frame < 5; ++frame) target.render();
    EXPECT_LE(target.renderer()->context().textCache().size(), 1024u);
    // 5 frames * 300 strings = 1500 distinct texts, each rendered once. That exceeds the 1024
    // entries allowed, so some must have been evicted.
    EXPECT_EQ(target.renderer()->context().textCache().renders(), 1500u);
}

}  // namespace
}  // namespace pf
