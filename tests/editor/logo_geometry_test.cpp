// The logo panel's cut of a placed picture, its zoom limits and the see-through rule.
#include <gtest/gtest.h>

#include "editor/logo_geometry.h"

using editor::AdjusterGeometry;

namespace {

// Every pixel tells where it came from: red = x / 8, green = y / 8.
std::shared_ptr<pf::Texture> coordinatePicture(int w, int h) {
    // Dividing by 8 keeps x = 1599 within a byte, as 199. Pixels in one 8 by 8 block share a
    // colour, so a probe accepts a source pixel from the expected block: srcX 1598 stands for 1592
    // to 1599.
    auto t = pf::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = t->data() + (std::size_t(y) * w + x) * 4;
            p[0] = std::uint8_t(x / 8);
            p[1] = std::uint8_t(y / 8);
            p[2] = 0;
            p[3] = 255;
        }
    return t;
}

struct Probe {
    int j, i;         // output pixel
    int srcX, srcY;   // picture pixel expected there, or -1 for transparent
};

// Rows of the output are taken to be 800 pixels long, so an output of another width would be read
// at the wrong places. The picture's rows use its own width.
void expectProbes(const pf::Texture& out, const pf::Texture& picture, const std::vector<Probe>& probes) {
    for (const auto& p : probes) {
        const std::uint8_t* o = out.data() + (std::size_t(p.i) * 800 + p.j) * 4;
        // A negative srcX alone marks a transparent probe; srcY is then ignored, and so is the
        // colour under the zero alpha.
        if (p.srcX < 0) {
            EXPECT_EQ(o[3], 0) << "(" << p.j << "," << p.i << ") should be transparent";
            continue;
        }
        const std::uint8_t* s = picture.data() + (std::size_t(p.srcY) * picture.width() + p.srcX) * 4;
        EXPECT_EQ(std::vector<int>(o, o + 4), std::vector<int>(s, s + 4)) << "(" << p.j << "," << p.i << ")";
    }
}

}  // namespace

TEST(LogoGeometry, WidePictureFillsTheWidthAndLeavesBandsAboveAndBelow) {
    auto picture = coordinatePicture(1600, 800);
    auto size = editor::fittedSize(1600, 800);
    EXPECT_FLOAT_EQ(size.x, 800);
    EXPECT_FLOAT_EQ(size.y, 400);
    AdjusterGeometry g{size.x, size.y};
    auto out = editor::extractAdjusted(*picture, g);
    ASSERT_EQ(out->width(), 800);
    // The picture is drawn at half size, centred on rows 200 to 599. Output (799, 599) therefore
    // reads x = 799 * 2 = 1598 and y = (599 - 200) * 2 = 798, while rows 199 and 600 fall just
    // outside.
    expectProbes(*out, *picture,
                 {{0, 200, 0, 0}, {799, 599, 1598, 798}, {400, 400, 800, 400}, {400, 199, -1, -1}, {400, 600, -1, -1}});
    // Moved right by 100 units and zoomed to 2: the picture's centre follows the move.
    AdjusterGeometry moved{size.x, size.y, 2, 2, 100, 0};
    auto zoomed = editor::extractAdjusted(*picture, moved);
    // At zoom 2 one unit covers one picture pixel. The centre sits at 400 + 100 = 500, so the left
    // edge is at 500 - 800 = -300 and output column 0 shows picture column 300.
    expectProbes(*zoomed, *picture, {{500, 400, 800, 400}, {0, 400, 300, 400}, {400, 0, 700, 0}});
}

TEST(LogoGeometry, TallPictureFillsTheHeightAndLeavesBandsAtTheSides) {
    auto picture = coordinatePicture(800, 1600);
    auto size = editor::fittedSize(800, 1600);
    EXPECT_FLOAT_EQ(size.x, 400);
    EXPECT_FLOAT_EQ(size.y, 800);
    auto out = editor::extractAdjusted(*picture, AdjusterGeometry{size.x, size.y});
    // Here the columns 200 to 599 are covered, and both side bands are probed one pixel outside
    // them.
    expectProbes(*out, *picture, {{200, 0, 0, 0}, {599, 799, 798, 1598}, {199, 400, -1, -1}, {600, 400, -1, -1}});
}

TEST(LogoGeometry, ZoomStaysWithinItsLimits) {
    struct Case { float scale, increment, expected; };
    // 1.98 + 0.07 would be 2.05 and 0.52 - 0.07 would be 0.45, so both are cut to the limit. The
    // last case shows that a scale already out of range is pulled back even by a zero step.
    for (const Case& c : {Case{1, 0.05f, 1.05f}, Case{1.98f, 0.07f, 2}, Case{0.52f, -0.07f, 0.5f}, Case{3, 0, 2}})
        EXPECT_FLOAT_EQ(editor::zoomedScale(c.scale, c.increment, 0.5f, 2), c.expected) << c.scale << "+" << c.increment;
}

TEST(LogoGeometry, OnlyFullyTransparentPixelsTurnWhite) {
    pf::Texture t(3, 1);
    // Three pixels with alpha 0, 1 and 255. Alpha 1 is the nearest miss and has to keep its
    // colour; the alpha 0 pixel becomes opaque as well as white.
    const std::uint8_t pixels[] = {10, 20, 30, 0, 10, 20, 30, 1, 0, 0, 0, 255};
    std::copy(std::begin(pixels), std::end(pixels), t.data());
    editor::whitenTransparent(t);
    EXPECT_EQ(std::vector<int>(t.data(), t.data() + 12), (std::vector<int>{255, 255, 255, 255, 10, 20, 30, 1, 0, 0, 0, 255}));
}
