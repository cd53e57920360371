// Growing a changed area to hold a stretched picture ends, and the result holds the picture.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/render/changed_areas.h"

namespace pf {
namespace {

struct AreaAndPicture {
    Rect area, picture;
};

// Pairs whose float union, taken as x + (x1 - x0), never reached the picture's far edge.
const AreaAndPicture kPairsThatLooped[] = {
    {{276.222717f, 1113.75012f, 676.024597f, 417.634796f}, {814.659912f, 1012.17395f, 688.72937f, 317.936401f}},
    {{39.8624573f, 639.257324f, 349.846832f, 532.96991f}, {239.064087f, 501.21051f, 569.790466f, 580.340637f}},
    {{899.990723f, 288.894196f, 377.008759f, 416.912476f}, {1041.86719f, 434.288727f, 245.355637f, 390.255035f}},
    {{709.533508f, 786.217346f, 653.33783f, 486.614594f}, {1326.17139f, 1272.59766f, 582.399292f, 544.312683f}},
    {{490.848206f, 891.652405f, 622.433228f, 473.367218f}, {894.328735f, 1100.23779f, 651.163574f, 190.170334f}},
    {{397.57486f, 63.5621033f, 553.319885f, 348.314392f}, {659.064514f, 286.779907f, 322.963135f, 366.223206f}},
    {{499.638977f, 278.980774f, 598.360596f, 205.912109f}, {1020.05432f, 421.456573f, 644.480957f, 563.147278f}},
    {{885.885803f, 261.783112f, 523.024353f, 629.691895f}, {316.204071f, 465.448242f, 617.805969f, 517.953674f}},
};

TEST(ChangedAreasTest, AnAreaCuttingAStretchedPictureGrowsToHoldItAndStops) {
    for (const AreaAndPicture& pair : kPairsThatLooped) {
        SCOPED_TRACE(testing::Message() << pair.area.x << "," << pair.area.y << " / " << pair.picture.x << ","
                                        << pair.picture.y);
        std::vector<PixelRect> areas{pixelsCovering(pair.area)};
        const PixelRect picture = pixelsCovering(pair.picture);
        mergeChangedAreas(areas, {picture}, 8);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_TRUE(contains(areas[0], picture));
        EXPECT_TRUE(contains(areas[0], pixelsCovering(pair.area)));
        EXPECT_EQ(areas[0], unite(pixelsCovering(pair.area), picture));
    }
}

TEST(ChangedAreasTest, PixelBoundsCoverFractionsAndIgnoreNonsense) {
    EXPECT_EQ(pixelsCovering({10.5f, 2.0f, 3.0f, 0.25f}), (PixelRect{10, 2, 14, 3}));
    EXPECT_EQ(pixelsCovering({-0.5f, -3.0f, 1.0f, 1.0f}), (PixelRect{-1, -3, 1, -2}));
    EXPECT_TRUE(pixelsCovering({0, 0, std::numeric_limits<float>::quiet_NaN(), 5}).empty());
    const PixelRect huge = pixelsCovering({-1e30f, -1e30f, 2e30f, 2e30f});
    EXPECT_LT(huge.left, 0);
    EXPECT_GT(huge.right, 1 << 20);
}

TEST(ChangedAreasTest, AreasThatOverlapOrExceedTheLimitBecomeOne) {
    // Two areas joined through a picture they both cut, and a far one kept apart.
    std::vector<PixelRect> areas{{0, 0, 10, 10}, {30, 0, 40, 10}, {100, 100, 110, 110}};
    mergeChangedAreas(areas, {{5, 5, 35, 8}}, 8);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (PixelRect{0, 0, 40, 10}));
    EXPECT_EQ(areas[1], (PixelRect{100, 100, 110, 110}));

    std::vector<PixelRect> many;
    for (int i = 0; i < 12; ++i) many.push_back({i * 20, 0, i * 20 + 5, 5});
    mergeChangedAreas(many, {}, 8);
    EXPECT_LE(many.size(), 8u);
}

}  // namespace
}  // namespace pf
