/*
 * Checks the drawn and recorded content of a match: pitch looks, stadium, goals, banner, time
 * bars, team names, result badges, unit discs and sounds. Some tests read pixels straight from the
 * generated textures. Those built on MatchArtTest put the art in a world, render it through a
 * camera set up like the one in the match, and turn world positions into pixels to sample.
 * Comparisons are mostly relative, such as a line against nearby grass, so the art can be
 * repainted without breaking them. Several tests also compare the pictures returned by two calls,
 * because the content is expected to be made once and shared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/pitch_looks.h"
#include "match/content/match_content.h"
#include "platform/audio/audio_clip.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

namespace {

using pf::Color;

// The weights add up to 1, so white gives 1 and a grey gives its own level. Green counts most, so
// a line on grass has to be clearly lighter, not just of another hue.
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The looks are the same for every test; making them once keeps the suite quick.
const std::vector<FieldObject>& looks() {
    static const std::vector<FieldObject> all = makePitchLooks();
    return all;
}

// The match camera: 21 world units tall, so 720 / 21 canvas pixels per unit.
class MatchArtTest : public ::testing::Test {
protected:
    static constexpr float kCamY = 0.2f, kHalfHeight = 10.5f;
    void SetUp() override {
        pf::Engine::get().reset();
        pf::Screen::setSize(1280, 720);
        auto& cam = pf::GameObject::Create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, kCamY, -10.5f});
        auto& c = cam.AddComponent<pf::Camera>();
        c.orthographicSize = kHalfHeight;
        // Magenta stands for "nothing drawn here": the tests look for it to find gaps in the
        // scenery and to prove that the banner covers the middle.
        c.backgroundColor = Color::FromBytes(255, 0, 255);
    }
    void TearDown() override { pf::Engine::get().reset(); }

    std::shared_ptr<pf::Texture> frame() {
        std::string error;
        // A failed render reports its reason but still returns the empty pointer, so a caller that
        // goes on to read pixels relies on the render having worked.
        auto t = pf::renderToTexture(1280, 720, &error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    // Converts a world point to a pixel at 720 / 21, about 34.3 pixels per unit. The camera's
    // centre (0, 0.2) lands on (640, 360), and y is flipped because rows count downwards: (4.5,
    // 3.5) becomes column 794, row 246. Points more than about 18.6 units to either side fall
    // outside the picture.
    static Color at(const pf::Texture& t, float worldX, float worldY) {
        float unit = 720.0f / (2 * kHalfHeight);
        return t.GetPixel(static_cast<int>(640 + worldX * unit), static_cast<int>(360 - (worldY - kCamY) * unit));
    }
    // Mean brightness of a 0.4 x 0.4 world-unit patch.
    static float patch(const pf::Texture& t, float worldX, float worldY) {
        float sum = 0;
        // Samples are counted rather than taken as 11 x 11, because repeated adding of 0.04 in
        // floating point may or may not reach the last step at 0.2.
        int n = 0;
        for (float dy = -0.2f; dy <= 0.2f; dy += 0.04f)
            for (float dx = -0.2f; dx <= 0.2f; dx += 0.04f, ++n) sum += luminance(at(t, worldX + dx, worldY + dy));
        return sum / n;
    }
};

TEST(PitchLooks, ThreeLooksWithPicturesPreviewsAndMaterials) {
    const auto& all = looks();
    // Stops the test on a wrong count, because the loop below indexes the three names by the
    // position of the look.
    ASSERT_EQ(all.size(), 3u);
    const char* names[] = {"Classic", "Night", "Arcade"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const FieldObject& f = all[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(f.name, names[i]);
        EXPECT_EQ(f.hasBumpers, f.name == "Arcade");
        // Has to be an ASSERT: the lines after it dereference all three.
        ASSERT_TRUE(f.fieldRealImage && f.fieldIcon && f.fieldMaterial);
        EXPECT_EQ(f.fieldRealImage->width(), kPitchImageWidth);
        EXPECT_EQ(f.fieldRealImage->height(), kPitchImageHeight);
        EXPECT_LT(f.fieldIcon->width(), f.fieldRealImage->width());
        EXPECT_EQ(f.fieldMaterial->shaderName, "Unlit/Transparent");
        // The material must use this very picture; an equal copy would fail.
        EXPECT_EQ(f.fieldMaterial->mainTexture, f.fieldRealImage);
        EXPECT_EQ(f.fieldRealImage->GetPixel(kPitchImageWidth / 2, kPitchImageHeight / 3).a, 1.0f) << "an opaque surface";
    }
}

// Each marking must sit where the pitch frame puts it, on the picture and on the preview alike:
// a point on a line is clearly brighter than open ground nearby.
TEST(PitchLooks, MarkingsFollowThePitchFrame) {
    // The boundary lines are painted inside the pitch edge, so the middle of a line lies half its
    // width in. Sampling at kPitchMaxX itself would also give a column one past the end of the
    // picture.
    const float inset = kLineWidth * 0.5f;
    // Points are chosen away from where lines cross. The penalty area front is sampled half a unit
    // from its corner, and the goal area side 0.8 units in from the goal line.
    struct Mark {
        const char* what;
        float x, y;
    } marks[] = {
        {"halfway line", 0, 5.5f},
        {"goal line", kPitchMaxX - inset, 5.0f},
        {"other goal line", kPitchMinX + inset, -7.0f},
        {"far touch line", 6.0f, kPitchMaxY - inset},
        {"near touch line", -6.0f, kPitchMinY + inset},
        {"centre circle", kCentreCircleRadius, kPitchCentreY},
        {"penalty area front", kPitchMaxX - kPenaltyAreaDepth, kGoalCentreY + kPenaltyAreaHalfWidth - 0.5f},
        {"goal area side", kPitchMinX + 0.8f, kGoalCentreY - kGoalAreaHalfWidth},
        {"penalty spot", kPitchMaxX - kPenaltySpotDistance, kGoalCentreY},
    };
        // Away from the lines, and from the middle of the arcade tiles where sparkles may sit.
    const float open[][2] = {{4.3f, 3.5f}, {-8.2f, 5.9f}, {8.2f, -6.6f}, {-4.3f, -1.35f}};
    for (const FieldObject& f : looks())
        for (const auto& img : {f.fieldRealImage, f.fieldIcon}) {
            SCOPED_TRACE(f.name + " " + std::to_string(img->width()));
            // Works in fractions of the picture's size, so one set of pitch points serves both the
            // full picture and the smaller preview. A point in the middle of the pitch's width
            // falls at half the columns in either. Rows are measured down from kPitchMaxY, as row
            // 0 is the top.
            auto sample = [&](float x, float y) {
                int col = static_cast<int>((x - kPitchMinX) / kPitchWidth * img->width());
                int row = static_cast<int>((kPitchMaxY - y) / kPitchHeight * img->height());
                return luminance(img->GetPixel(col, row));
            };
            // The brightest open point is the reference, so a marking must stand out even from the
            // lightest patch of ground and not just from the average.
            float ground = 0;
            for (auto& p : open) ground = std::max(ground, sample(p[0], p[1]));
            for (const Mark& m : marks) EXPECT_GT(sample(m.x, m.y), ground + 0.12f) << m.what;
        }
}

TEST_F(MatchArtTest, SurfaceAndGoalsLineUpWithThePitchFrame) {
    match_content::buildStadium();
    match_content::buildPitchSurface(looks()[0]);
    auto t = frame();
    // One spot of open grass serves as the reference for the halfway line and the centre circle
    // below.
    const Color grass = at(*t, 4.5f, 3.5f);
    EXPECT_GT(grass.g, grass.r + 0.1f) << "the picture covers the pitch";
    EXPECT_GT(luminance(at(*t, 0, 5.5f)), luminance(grass) + 0.2f) << "halfway line at x = 0";
    EXPECT_GT(luminance(at(*t, kCentreCircleRadius, kPitchCentreY)), luminance(grass) + 0.2f);
    for (float y : {kGoalMinY, kGoalMaxY}) {
        EXPECT_GT(luminance(at(*t, kPitchMaxX, y)), 0.9f) << "post at " << y;
        EXPECT_GT(luminance(at(*t, kPitchMinX, y)), 0.9f) << "post at " << y;
    }
    // Behind each goal line lies the net, darker than the grass beside the goal.
    for (float side : {-1.0f, 1.0f}) {
        // The middle of the net's depth, mirrored by the sign for the other goal. A patch is
        // averaged on both sides of the comparison because a single pixel might hit one strand of
        // the net or the gap between two.
        float x = side * (kPitchMaxX + kGoalDepth * 0.5f);
        EXPECT_LT(patch(*t, x, kGoalCentreY), patch(*t, x, kGoalMaxY + 1.2f)) << side;
    }
    // Nothing of the camera's background shows: the stadium fills the view.
    for (auto [x, y] : {std::pair{2, 2}, {1277, 2}, {2, 717}, {1277, 717}, {640, 3}}) {
        // The four corners and the top middle are where scenery that is too small would first let
        // the camera's magenta through.
        Color c = t->GetPixel(x, y);
        EXPECT_FALSE(c.r > 0.9f && c.b > 0.9f && c.g < 0.1f) << x << "," << y;
    }
}

// The controller creates the banner turned 180 degrees about y; it must read as it does unturned.
TEST_F(MatchArtTest, BannerReadsTheSameTurnedAboutY) {
    pf::GameObject& plain = pf::Instantiate(match_content::goalBannerPrefab(), {0, 0, -2}, {0, 0, 0});
    auto unturned = frame();
    pf::GameObject::Destroy(&plain);
    // A frame of zero length lets the destruction take effect before the second banner is drawn,
    // without moving time on between the two pictures.
    pf::Engine::get().runFrame(0);
    pf::Instantiate(match_content::goalBannerPrefab(), {0, 0, -2}, {0, 180, 0});
    auto turned = frame();
    ASSERT_TRUE(unturned && turned);
    // Without this check two empty frames would compare equal and the test would pass with no
    // banner at all.
    EXPECT_NE(at(*unturned, 0, 0), Color::FromBytes(255, 0, 255)) << "the banner is drawn";
    int differing = 0;
    // Every third pixel in both directions is compared, 427 x 240 or about 102,000 points, and not
    // one may differ. Mirrored lettering would change a good number of them.
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) differing += unturned->GetPixel(x, y) != turned->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

// The controller scales a bar's x from 1 to 0; it must give up its right end first.
TEST_F(MatchArtTest, TimeBarShrinksTowardsItsLeftEnd) {
    match_content::HudFrame hud = match_content::buildHudFrame();
    pf::GameObject& bar = match_content::buildTimeBar(&hud.root->transform(), hud.barA, match_content::kBarColorA);
    const Color colour = match_content::kBarColorA;
    auto isBar = [&](Color c) { return std::abs(c.b - colour.b) < 0.12f && std::abs(c.r - colour.r) < 0.12f; };
    // At half scale a bar fixed at its left end still covers the point a quarter along and has
    // left the one three quarters along. A bar fixed at its right end would give the opposite. At
    // scale 0 both points must be clear.
    struct Case {
        float scale;
        bool quarter, threeQuarters;
    } cases[] = {{1, true, true}, {0.5f, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        bar.transform().setLocalScale({c.scale, 1, 1});
        auto t = frame();
        // Sampled in the lower half of the bar, below its gloss.
        float y = hud.barA.leftEnd.y - hud.barA.height * 0.25f;
        EXPECT_EQ(isBar(at(*t, hud.barA.leftEnd.x + hud.barA.length * 0.25f, y)), c.quarter);
        EXPECT_EQ(isBar(at(*t, hud.barA.leftEnd.x + hud.barA.length * 0.75f, y)), c.threeQuarters);
    }
}

TEST_F(MatchArtTest, LongTeamNamesShrinkToTheirSlot) {
    match_content::HudFrame hud = match_content::buildHudFrame();
    const float size = hud.teamAName->fontSize;
    struct Case {
        const char* name;
        bool shrinks;
    } cases[] = {{"RIVERSIDE", false}, {"INTERNATIONAL ATHLETIC UNITED", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fitText changes the size on the text object itself, so it is set back to the original
        // before each name; otherwise one case could start from a size that another had already
        // reduced.
        hud.teamAName->fontSize = size;
        hud.teamAName->text = c.name;
        match_content::fitText(*hud.teamAName, hud.nameWidth);
        EXPECT_EQ(hud.teamAName->fontSize < size, c.shrinks);
        // On screen no letter reaches the gaps beside the slot: before the logo seat and the score block.
        auto t = frame();
        const pf::Vector3 centre = hud.teamAName->transform().position();
        // Counts near-white pixels just outside the slot. The offsets are negative, so adding one
        // at the left edge and subtracting it at the right both step outwards, by 0.04, 0.08 and
        // 0.12 units. That makes six samples, level with the middle of the name.
        int ink = 0;
        for (float x : {-0.04f, -0.08f, -0.12f}) {
            ink += luminance(at(*t, centre.x - hud.nameWidth * 0.5f + x, centre.y)) > 0.95f;
            ink += luminance(at(*t, centre.x + hud.nameWidth * 0.5f - x, centre.y)) > 0.95f;
        }
        EXPECT_EQ(ink, 0);
    }
}

TEST(StatusPictures, FiveDistinctBadgesWithClearCorners) {
    auto pictures = match_content::makeStatusPictures();
    ASSERT_EQ(pictures.size(), 5u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& p = *pictures[i];
        // A clear corner shows that the badge is not a filled rectangle, while the next line makes
        // sure its body is solid.
        EXPECT_EQ(p.GetPixel(2, 2).a, 0.0f);
        EXPECT_EQ(p.GetPixel(p.width() / 2, p.height() / 3).a, 1.0f);
        // Comparing with earlier pictures alone covers each pair once, ten pairs for five badges.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(pictures[j]->GetPixels(), p.GetPixels()) << "same as " << j;
    }
}

// The words on the banner and the badges come from the string tables, so a change of language
// gives pictures of its own, and every language has them.
TEST(StatusPictures, WordsFollowTheInterfaceLanguage) {
    pf::log::setConsoleEnabled(false);
    pf::Localization::ResetForTests();
    auto english = match_content::makeStatusPictures();
    auto englishBanner = match_content::goalBannerPrefab();
    pf::Localization::SetSelectedLocale(*pf::Localization::FindLocale("ar"));
    auto arabic = match_content::makeStatusPictures();
    ASSERT_EQ(arabic.size(), english.size());
    // Compares the pixels, not the pointers, so separate textures that still carried the English
    // words would fail.
    for (std::size_t i = 0; i < arabic.size(); ++i) EXPECT_NE(arabic[i]->GetPixels(), english[i]->GetPixels()) << i;
    for (const auto& locale : pf::Localization::AvailableLocales()) {
        SCOPED_TRACE(locale.code);
        pf::Localization::SetSelectedLocale(locale);
        // An empty string is taken as a missing translation. These are the banner's key and the
        // five result wordings.
        for (const char* key : {"GOAL_BANNER", "YOU_WIN", "YOU_LOSE", "PLAYER_1_WINS", "PLAYER_2_WINS", "DRAW"})
            EXPECT_NE(pf::Localization::GetLocalizedString("Match", key), "") << key;
    }
    pf::Localization::ResetForTests();
    // The elements are pointers, so equality means the very same textures as at the start of the
    // test. Switching through the other languages must not have displaced the English set.
    EXPECT_EQ(match_content::makeStatusPictures(), english) << "made once per wording";
    pf::log::setConsoleEnabled(true);
}

// A badge painted from rectangles and rings: (x0, y0, x1, y1) in 0..1 of its side, or a ring
// (inner, outer radius) about the middle.
std::shared_ptr<pf::Texture> badge(std::initializer_list<std::pair<std::array<float, 4>, Color>> parts, bool ring = false) {
    const int n = 64;
    auto t = pf::Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres. The distance is doubled so that r is 1 at the middle of
            // each side and about 1.41 in the corners, which is why a ring badge ending at 1
            // leaves its corners transparent.
            const float u = (x + 0.5f) / n, v = (y + 0.5f) / n, r = std::hypot(u - 0.5f, v - 0.5f) * 2;
            Color c{0, 0, 0, 0};
            // Later parts paint over earlier ones, so lettering has to be listed after the band it
            // sits on. A pixel that no part covers stays fully transparent.
            for (const auto& [box, colour] : parts) {
                // In ring mode the first two numbers are the radii and the other two are ignored,
                // so callers leave them out and they become zero. Lower bounds are inclusive and
                // upper ones exclusive, so parts that share an edge never both claim a pixel.
                const bool in = ring ? r >= box[0] && r < box[1] : u >= box[0] && u < box[2] && v >= box[1] && v < box[3];
                if (in) c = colour;
            }
            t->SetPixel(x, y, c);
        }
    return t;
}

Color scaleRgb(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Adds up the differences of the three colour channels and ignores alpha. A colour may be 0.05 off
// in each channel, just at the limit, or 0.14 off in one.
bool closeTo(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.15f; }

TEST(UnitDiscs, TeamColoursComeFromTheBadgesColoursNotItsFrameOrInk) {
    const Color red = Color::FromBytes(210, 30, 40), yellow = Color::FromBytes(250, 200, 20),
                blue = Color::FromBytes(30, 80, 200), gold = Color::FromBytes(230, 180, 60);
    const Color black = Color::FromBytes(10, 10, 10), white = Color::white(), navy = Color::FromBytes(20, 24, 40);
    // In the framed badge the gold ring takes 0.36 of the disc's area and the blue field 0.64.
    // Gold is still not a team colour there, so the second colour is the blue scaled by 0.55,
    // about (16, 44, 110) in bytes. In the red badge the navy band covers more than the white
    // lettering, yet white is the one expected.
    struct Case {
        const char* what;
        std::shared_ptr<pf::Texture> badge;
        Color primary;
        bool whiteSecondary;
        Color secondary;
    } cases[] = {
        {"stripes, the wider first", badge({{{0, 0, 1, 0.6f}, red}, {{0, 0.6f, 1, 1}, yellow}}), red, false, yellow},
        {"a thin gold frame round a blue field: blue and a deeper blue",
         badge({{{0, 0.8f}, blue}, {{0.8f, 1}, gold}}, true), blue, false, scaleRgb(blue, 0.55f)},
        {"red over a navy band with white lettering: red and white",
         badge({{{0, 0, 1, 0.6f}, red}, {{0, 0.6f, 1, 1}, navy}, {{0.3f, 0.7f, 0.7f, 0.9f}, white}}), red, true, white},
        {"black and white", badge({{{0, 0, 0.5f, 1}, black}, {{0.5f, 0, 1, 1}, white}}), black, true, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto colours = match_content::badgeColours(*c.badge);
        EXPECT_TRUE(closeTo(colours.primary, c.primary))
            << colours.primary.r << " " << colours.primary.g << " " << colours.primary.b;
        // White is judged by its channel sum, above 2.7 out of 3, so an off-white of 0.96 per
        // channel (2.88) passes. The secondary listed in the case is not compared then.
        if (c.whiteSecondary) EXPECT_GT(colours.secondary.r + colours.secondary.g + colours.secondary.b, 2.7f);
        else EXPECT_TRUE(closeTo(colours.secondary, c.secondary))
            << colours.secondary.r << " " << colours.secondary.g << " " << colours.secondary.b;
    }
}

TEST(UnitDiscs, SideBChangesOnlyWhenTheSidesWouldLookAlike) {
    using match_content::TeamColours;
    const Color red = Color::FromBytes(210, 30, 40), darkRed = Color::FromBytes(170, 20, 30),
                yellow = Color::FromBytes(250, 200, 20), blue = Color::FromBytes(30, 80, 200), white{0.96f, 0.96f, 0.96f, 1};
    // own belongs to side B and rival to side A. The two reds differ by about 0.24 in closeTo's
    // sum, so that check can tell them apart even though they count as alike on the pitch.
    struct Case {
        const char* what;
        TeamColours own, rival;
        Color wears;
    } cases[] = {
        {"apart already", {blue, white}, {red, yellow}, blue},
        {"same red: the other colour", {darkRed, yellow}, {red, white}, yellow},
        {"both near the rival: white", {red, darkRed}, {red, yellow}, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TeamColours worn = match_content::awayColours(c.own, c.rival);
        EXPECT_TRUE(closeTo(worn.primary, c.wears));
        // Holds for the white fallback too: whatever side B ends up wearing must be distinct from
        // the rival's main colour.
        EXPECT_FALSE(match_content::coloursClash(worn.primary, c.rival.primary));
    }
}

// Whatever the crest's shape, it stays inside the disc's inner circle, and the disc's edge is
// smooth rather than stepped.
TEST(UnitDiscs, CrestFitsInsideTheCircleAndTheEdgeIsSmooth) {
    const Color magenta = Color::FromBytes(255, 0, 255);
    // A fully painted square is the hardest shape to fit, since its corners reach furthest from
    // the middle. Magenta appears in neither the body nor the band, so a magenta pixel in the disc
    // can come from the crest alone.
    auto square = badge({{{0, 0, 1, 1}, magenta}});
    const Color body = Color::FromBytes(20, 120, 40), band = Color::FromBytes(250, 200, 20);
    auto art = match_content::unitDiscArt(square, {body, band});
    ASSERT_TRUE(art);
    const int n = art->width();
    const float c = n * 0.5f;
    EXPECT_TRUE(closeTo(art->GetPixel(n / 2, n / 2), magenta)) << "the crest in the middle";
    int crestOutside = 0, partial = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Color p = art->GetPixel(x, y);
            // Distance from the middle as a share of the disc's radius: 0 at the centre, 1 where
            // the disc touches the picture's edge.
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            if (r > 0.82f && p.a > 0 && p.r > 0.8f && p.b > 0.8f && p.g < 0.3f) ++crestOutside;
            // Counts half-covered pixels in the outermost 3% of the radius. A stepped edge would
            // jump from opaque to clear and leave none.
            if (r > 0.97f && p.a > 0.05f && p.a < 0.95f) ++partial;
        }
    EXPECT_EQ(crestOutside, 0);
    // The rim is about 3.14 n pixels long, so more than n faded pixels cannot come from a few
    // isolated spots.
    EXPECT_GT(partial, n) << "coverage fades over the edge all the way round";
    EXPECT_EQ(art->GetPixel(1, 1).a, 0.0f);
    // Straight down from the centre at 0.86 of the radius, just beyond the 0.82 that the crest
    // must keep within.
    EXPECT_TRUE(closeTo(art->GetPixel(n / 2, static_cast<int>(c + 0.86f * c)), band)) << "the band shows";
    // Pointer equality: the same crest and colours must give back the same texture.
    EXPECT_EQ(match_content::unitDiscArt(square, {body, band}), art) << "made once";
}

TEST(MatchSounds, EveryClipLoadsWithAFittingLength) {
    pf::log::setConsoleEnabled(false);
    struct Clip {
        const char* name;
        double minSeconds, maxSeconds;
    } clips[] = {
        {"whistle_start", 0.5, 1.5}, {"whistle_final", 1.5, 3.5}, {"goal_1", 1, 3}, {"goal_2", 1, 3},
        {"goal_crowd_1", 2.5, 5}, {"goal_crowd_2", 2.5, 5}, {"chant_1", 3, 5}, {"chant_2", 3, 5},
        {"chant_3", 3, 5}, {"ball_hit", 0.03, 0.4}, {"post_hit", 0.3, 1.5}, {"bump", 0.2, 0.8},
        {"tap", 0.01, 0.2}, {"coin", 0.2, 1},
    };
    // Totals the file sizes on disk, not the decoded audio. The limit below is 1,536,000 bytes for
    // the 14 clips together.
    std::uintmax_t bytes = 0;
    for (const Clip& c : clips) {
        std::string path = pf::assetPath(std::string("sounds/") + c.name + ".wav");
        auto clip = pf::AudioClip::Load(path);
        // Stops at a clip that failed to load, since its length is read next.
        ASSERT_TRUE(clip) << c.name;
        EXPECT_GE(clip->length(), c.minSeconds) << c.name;
        EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
        bytes += std::filesystem::file_size(path);
    }
    EXPECT_LT(bytes, 1500u * 1024u) << "the sounds stay small";
    pf::log::setConsoleEnabled(true);
}

}  // namespace
