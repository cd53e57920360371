#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"
#include "platform/text/arabic_shaping.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pf {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        Screen::setSize(1280, 720);
        std::string error;
        ASSERT_TRUE(Fonts::available(&error)) << error;
    }
    void TearDown() override {
        Renderer::setInterfacePass({});
        Screen::setSize(1280, 720);
        Engine::get().reset();
    }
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
    auto block = TextLayout::layout(text, single.x * 0.45f, style, 1);
    ASSERT_GE(block->lines.size(), 3u);
    std::string joined;
    for (auto& l : block->lines) {
        EXPECT_LE(l.width, single.x * 0.45f) << l.utf8;
        EXPECT_NE(l.utf8.front(), ' ');
        EXPECT_NE(l.utf8.back(), ' ');
        joined += (joined.empty() ? "" : " ") + l.utf8;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(block->height, int(block->lines.size()) * block->lineHeight);
    EXPECT_FLOAT_EQ(TextLayout::measure(text, single.x * 0.45f, style).y, float(block->height));

    style.wrap = false;
    EXPECT_EQ(TextLayout::layout(text, single.x * 0.45f, style, 1)->lines.size(), 1u);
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

TEST_F(TextLayoutTest, RightToLeftFillsLinesFromTheEndOfTheVisualString) {
    TextStyle style;
    style.fontSize = 20;
    float twoWords = TextLayout::measure("bbb aaa", 0, style).x;
    const std::string visual = "ccc bbb aaa";  // reads aaa, bbb, ccc
    style.rightToLeft = true;
    EXPECT_EQ(lines(*TextLayout::layout(visual, twoWords + 1, style, 1)),
              (std::vector<std::string>{"bbb aaa", "ccc"}));
    style.rightToLeft = false;
    EXPECT_EQ(lines(*TextLayout::layout(visual, twoWords + 1, style, 1)),
              (std::vector<std::string>{"ccc bbb", "aaa"}));

    // A long word keeps its reading start on the first line: its right end.
    style.rightToLeft = true;
    float w = TextLayout::measure("abcdef", 0, style).x;
    auto parts = lines(*TextLayout::layout("abcdef", w * 0.6f, style, 1));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].back(), 'f');
    EXPECT_EQ(parts[1] + parts[0], "abcdef");
}

TEST_F(TextLayoutTest, AnchorsPlaceLinesInTheBoxAndMirrorForRightToLeft) {
    TextStyle style;
    style.fontSize = 20;
    auto block = TextLayout::layout("Hi", 0, style, 1);
    const float lw = float(block->lines[0].width), bh = float(block->height);
    const Rect box{100, 200, 300, 100};
    struct Case {
        TextAlign align;
        bool rtl;
        float x, y;
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, false, 100, 200},
        {TextAlign::UpperRight, false, 400 - lw, 200},
        {TextAlign::MiddleCenter, false, 250 - lw / 2, 250 - bh / 2},
        {TextAlign::LowerLeft, false, 100, 300 - bh},
        {TextAlign::UpperLeft, true, 400 - lw, 200},
        {TextAlign::LowerRight, true, 100, 300 - bh},
        {TextAlign::MiddleCenter, true, 250 - lw / 2, 250 - bh / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.align) << (c.rtl ? " rtl" : ""));
        Vector2 o = TextLayout::lineOrigin(*block, 0, box, c.align, c.rtl);
        EXPECT_NEAR(o.x, c.x, 0.51f);
        EXPECT_NEAR(o.y, c.y, 0.51f);
    }
}

TEST_F(TextLayoutTest, ArabicLettersUseTheArabicFaceAndLatinTheLatinOne) {
    TextStyle style;
    const std::string mixed = ArabicFixer::Fix("الهدف 2 Goal");
    auto block = TextLayout::layout(mixed, 0, style, 1);
    ASSERT_EQ(block->lines.size(), 1u);
    bool arabic = false, latin = false;
    for (auto& r : block->lines[0].runs) {
        bool hasLetter = r.utf8.find("Goal") != std::string::npos;
        if (hasLetter) {
            EXPECT_EQ(r.face, FontFace::Latin);
        }
        arabic |= r.face == FontFace::Arabic;
        latin |= r.face == FontFace::Latin;
        EXPECT_GT(r.width, 0);
    }
    EXPECT_TRUE(arabic && latin);
    EXPECT_EQ(block->lines[0].runs.size(), 2u) << "digits and spaces don't split runs";
}

TEST_F(TextLayoutTest, PixelSizeFollowsTheOutputScaleWhileCanvasSizesStay) {
    TextStyle style;
    style.fontSize = 28;
    auto small = TextLayout::layout("Kick off", 0, style, 1);
    auto big = TextLayout::layout("Kick off", 0, style, 2);
    EXPECT_EQ(small->pixelSize, 28);
    EXPECT_EQ(big->pixelSize, 56);
    EXPECT_NEAR(big->size().x, small->size().x, small->size().x * 0.06f);

    Screen::setSize(2560, 1440);
    EXPECT_FLOAT_EQ(TextLayout::currentPixelScale(), 2);
    EXPECT_EQ(TextLayout::layout("Kick off", 0, style)->pixelSize, 56);
}

TEST_F(TextLayoutTest, LayoutCacheIsBounded) {
    TextStyle style;
    for (int i = 0; i < 2500; ++i) TextLayout::layout("label " + std::to_string(i), 0, style, 1);
    EXPECT_LE(TextLayout::cachedLayouts(), 2048u);
    EXPECT_GT(TextLayout::cachedLayouts(), 100u);
}

// Text drawn through the renderer: pixels lit in the box, tinted, in both scripts.
class TextRenderTest : public TextLayoutTest {
protected:
    void SetUp() override {
        TextLayoutTest::SetUp();
        GameObject& cam = GameObject::Create("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>().backgroundColor = Color::black();
    }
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
    const std::string arabic = ArabicFixer::Fix("مرحبا بالعالم");
    Renderer::setInterfacePass([&](DrawContext& ctx) {
        TextStyle s;
        s.color = Color::red();
        s.align = TextAlign::UpperLeft;
        ctx.text("Hello world", {100, 100, 400, 50}, s);
        s.rightToLeft = true;
        ctx.text(arabic, {100, 300, 400, 80}, s);
    });
    OffscreenTarget target(1280, 720);
    ASSERT_TRUE(target.render()) << target.error();
    auto t = target.toTexture();
    EXPECT_GT(litPixels(*t, {100, 100, 400, 50}, true), 300);
    EXPECT_GT(litPixels(*t, {100, 300, 400, 80}, true), 300);
    EXPECT_EQ(litPixels(*t, {100, 160, 400, 120}, false), 0) << "nothing between the boxes";
    // Right-to-left anchors at the right edge: the left part of the Arabic box stays dark.
    EXPECT_EQ(litPixels(*t, {100, 300, 100, 80}, false), 0);
    EXPECT_EQ(target.renderer()->context().textCache().size(), 2u);
}

TEST_F(TextRenderTest, WorldTextSitsOnItsObject) {
    GameObject& go = GameObject::Create("Label");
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
    EXPECT_EQ(litPixels(*t, {200, 150, 150, 66}, false), 0);
}

TEST_F(TextRenderTest, RenderedLineCacheIsBounded) {
    int frame = 0;
    Renderer::setInterfacePass([&](DrawContext& ctx) {
        TextStyle s;
        s.fontSize = 10;
        for (int i = 0; i < 300; ++i) ctx.text(std::to_string(frame) + ":" + std::to_string(i), {0, 0, 100, 20}, s);
    });
    OffscreenTarget target(320, 180);
    for (frame = 0; frame < 5; ++frame) target.render();
    EXPECT_LE(target.renderer()->context().textCache().size(), 1024u);
    EXPECT_EQ(target.renderer()->context().textCache().renders(), 1500u);
}

}  // namespace
}  // namespace pf
