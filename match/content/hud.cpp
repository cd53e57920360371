#include <memory>
#include <string>

#include "match/content/content_util.h"
#include "match/content/match_content.h"
#include "match/content/paint.h"
#include "platform/render/art_cache.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"
#include "platform/text/text_layout.h"

namespace match_content {
namespace {

// The plate's rectangle in the board's local space.
constexpr float kPlateMinX = -9.8f, kPlateMaxX = 9.8f, kPlateMinY = 7.85f, kPlateMaxY = 10.55f;
constexpr float kBarMinY = 8.85f, kBarMaxY = 10.25f;  // main bar
// Moving one of these shifts the painted trough and the items over it together. The score block
// and the clock tab are painted with plain numbers in makePlate, so kScoreY and kClockY have to be
// kept in step with those by hand.
constexpr float kNameY = 9.78f, kTroughY = 9.14f, kTroughHalfHeight = 0.11f;
// Mirrored for the two sides: -7.95 to -2.85 on the left and 2.85 to 7.95 on the right.
constexpr float kTroughInner = 2.85f, kTroughOuter = 7.95f;  // |x| of the trough ends
constexpr float kLogoX = 8.85f, kLogoY = 9.55f, kLogoRadius = 0.56f;
constexpr float kScoreX = 1.15f, kScoreY = 9.55f;
constexpr float kClockY = 8.27f;

const Color kNavyTop = Color::FromBytes(34, 44, 84), kNavyBottom = Color::FromBytes(14, 19, 40);
const Color kGoldLight = Color::FromBytes(255, 222, 100), kGoldDark = Color::FromBytes(236, 160, 26);

// World point (board space) to plate texture pixels.
Vector2 platePx(float x, float y) { return {(x - kPlateMinX) * kArtPerUnit, (kPlateMaxY - y) * kArtPerUnit}; }
float px(float units) { return units * kArtPerUnit; }

constexpr int kPlatePixelsWide = static_cast<int>((kPlateMaxX - kPlateMinX) * kArtPerUnit);
constexpr int kPlatePixelsHigh = static_cast<int>((kPlateMaxY - kPlateMinY) * kArtPerUnit);

std::shared_ptr<pf::Texture> makePlate() {
    int w = kPlatePixelsWide, h = kPlatePixelsHigh;
    auto tex = pf::Texture::Create(w, h);
    Painter p(*tex);
    auto rect = [&](float x0, float y0, float x1, float y1, float radius, const Shade& s, float soft = 1) {
        // Corners come in as lower left and upper right in board units. Since y flips, the pixel
        // rectangle's top left is made from x0 and y1. The radius is converted here, but soft is
        // already in pixels.
        Vector2 a = platePx(x0, y1), b = platePx(x1, y0);
        p.roundedRect((a + b) * 0.5f, (b - a) * 0.5f, px(radius), s, soft);
    };
    auto vertical = [&](float yTop, Color top, float yBottom, Color bottom) {
        return gradient(platePx(0, yTop), top, platePx(0, yBottom), bottom);
    };
    // Soft shadow, then the main bar with a light rim.
    rect(-9.55f, kBarMinY - 0.12f, 9.55f, kBarMaxY - 0.05f, 0.3f, solid({0, 0, 0, 0.45f}), px(0.14f));
    rect(-9.6f, kBarMinY, 9.6f, kBarMaxY, 0.3f, solid(withAlpha(Color::white(), 0.22f)));
    rect(-9.57f, kBarMinY + 0.03f, 9.57f, kBarMaxY - 0.03f, 0.28f, vertical(kBarMaxY, kNavyTop, kBarMinY, kNavyBottom));
    rect(-9.5f, 9.6f, 9.5f, kBarMaxY - 0.06f, 0.24f, vertical(kBarMaxY, withAlpha(Color::white(), 0.12f), 9.6f, withAlpha(Color::white(), 0.0f)));
    // Side accents at the outer ends.
    rect(-9.57f, kBarMinY + 0.03f, -9.38f, kBarMaxY - 0.03f, 0.1f, solid(kBarColorA));
    rect(9.38f, kBarMinY + 0.03f, 9.57f, kBarMaxY - 0.03f, 0.1f, solid(kBarColorB));
    // Logo seats and shot-clock troughs on both sides.
    for (int side : {-1, 1}) {
        Vector2 c = platePx(side * kLogoX, kLogoY);
        p.circle(c + Vector2{0, px(0.04f)}, px(kLogoRadius + 0.06f), solid({0, 0, 0, 0.4f}), px(0.06f));
        p.circle(c, px(kLogoRadius + 0.05f), solid(withAlpha(Color::white(), 0.9f)));
        p.circle(c, px(kLogoRadius - 0.01f), solid(Color::FromBytes(226, 232, 242)));
        // The left trough takes the outer end as its smaller x, so x0 stays below x1 on both
        // sides.
        float x0 = side < 0 ? -kTroughOuter : kTroughInner, x1 = side < 0 ? -kTroughInner : kTroughOuter;
        rect(x0 - 0.05f, kTroughY - kTroughHalfHeight - 0.05f, x1 + 0.05f, kTroughY + kTroughHalfHeight + 0.05f, 0.1f,
             solid(Color::FromBytes(6, 9, 20)));
        rect(x0, kTroughY - kTroughHalfHeight, x1, kTroughY + kTroughHalfHeight, 0.06f,
             vertical(kTroughY + kTroughHalfHeight, Color::FromBytes(10, 14, 28), kTroughY - kTroughHalfHeight, Color::FromBytes(30, 38, 64)));
    }
    // The clock tab hangs under the score block.
    rect(-1.5f, 7.93f, 1.5f, 8.8f, 0.3f, solid({0, 0, 0, 0.4f}), px(0.1f));
    // The tab reaches up to 8.8 while the score block painted later starts at 8.55, so its top is
    // hidden and the clock text at 8.27 sits in the middle of what remains visible.
    rect(-1.45f, 7.97f, 1.45f, 8.8f, 0.28f, vertical(8.8f, kGoldLight, 7.97f, kGoldDark));
    rect(-1.38f, 8.4f, 1.38f, 8.74f, 0.2f, vertical(8.74f, withAlpha(Color::white(), 0.35f), 8.4f, withAlpha(Color::white(), 0)));
    // Score block, raised above the bar with a gold rim.
    rect(-2.45f, 8.5f, 2.45f, 10.5f, 0.38f, solid({0, 0, 0, 0.45f}), px(0.12f));
    rect(-2.4f, 8.55f, 2.4f, 10.5f, 0.36f, vertical(10.5f, kGoldLight, 8.55f, kGoldDark));
    rect(-2.33f, 8.62f, 2.33f, 10.43f, 0.31f, vertical(10.43f, Color::FromBytes(44, 58, 112), 8.62f, Color::FromBytes(16, 22, 48)));
    rect(-2.25f, 9.55f, 2.25f, 10.36f, 0.26f, vertical(10.36f, withAlpha(Color::white(), 0.16f), 9.55f, withAlpha(Color::white(), 0)));
    // Separator between the two scores.
    for (float dy : {0.17f, -0.17f}) p.circle(platePx(0, kScoreY + dy), px(0.075f), solid(kGoldLight));
    tex->name = "scoreboard";
    tex->Apply();
    return tex;
}

constexpr float kTagWidth = 4.4f, kTagHeight = 0.9f;

constexpr int kTagPixelsWide = static_cast<int>(kTagWidth * kArtPerUnit);
// Fractions are dropped, so a tag of 4.4 by 0.9 units becomes 301 by 61 pixels.
constexpr int kTagPixelsHigh = static_cast<int>(kTagHeight * kArtPerUnit);

std::shared_ptr<pf::Texture> makeTag(Color accent) {
    int w = kTagPixelsWide, h = kTagPixelsHigh;
    auto tex = pf::Texture::Create(w, h);
    Painter p(*tex);
    Vector2 c{w * 0.5f, h * 0.5f};
    p.roundedRect(c, {w * 0.5f - 1, h * 0.5f - 1}, h * 0.4f, solid(withAlpha(Color::white(), 0.25f)));
    p.roundedRect(c, {w * 0.5f - 3, h * 0.5f - 3}, h * 0.38f, gradient({0, 0}, kNavyTop, {0, static_cast<float>(h)}, kNavyBottom));
    // The accent line runs near the lower edge and stops short of both ends by 0.4 of the height,
    // where the corners begin to round.
    p.roundedRect({c.x, h - 6.0f}, {w * 0.5f - h * 0.4f, 2.5f}, 2, solid(accent));
    tex->Apply();
    return tex;
}

// The clock tab alone, `halfWidth` either side of its centre: the same gold as the plate's, for
// a caption longer than the clock. It goes under the plate, so the plate's own tab and score
// block cover its middle and the bar its top edge.
constexpr float kTabMinY = 7.93f, kTabMaxY = 8.9f;

std::shared_ptr<pf::Texture> makeClockTab(float halfWidth) {
    const float w = 2 * (halfWidth + 0.05f), h = kTabMaxY - kTabMinY;
    auto tex = pf::Texture::Create(static_cast<int>(w * kArtPerUnit), static_cast<int>(h * kArtPerUnit));
    Painter p(*tex);
    // Tab space: x from the centre, y as on the plate.
    auto at = [&](float x, float y) { return Vector2{(x + w / 2) * kArtPerUnit, (kTabMaxY - y) * kArtPerUnit}; };
    auto rect = [&](float x0, float y0, float x1, float y1, float radius, const Shade& s, float soft = 1) {
        Vector2 a = at(x0, y1), b = at(x1, y0);
        p.roundedRect((a + b) * 0.5f, (b - a) * 0.5f, px(radius), s, soft);
    };
    auto vertical = [&](float yTop, Color top, float yBottom, Color bottom) {
        return gradient(at(0, yTop), top, at(0, yBottom), bottom);
    };
    rect(-halfWidth - 0.05f, kTabMinY, halfWidth + 0.05f, kTabMaxY, 0.3f, solid({0, 0, 0, 0.4f}), px(0.1f));
    rect(-halfWidth, kTabMinY + 0.04f, halfWidth, kTabMaxY, 0.28f, vertical(8.8f, kGoldLight, kTabMinY + 0.04f, kGoldDark));
    rect(-halfWidth + 0.07f, 8.4f, halfWidth - 0.07f, 8.74f, 0.2f,
         vertical(8.74f, withAlpha(Color::white(), 0.35f), 8.4f, withAlpha(Color::white(), 0)));
    tex->name = "clock-tab";
    tex->Apply();
    return tex;
}

struct HudArt {
    std::shared_ptr<pf::Texture> plate, tagA, tagB, gloss;
};

const HudArt& hudArt() {
    // Set up on the first call from either builder, so buildTimeBar does not depend on
    // buildHudFrame having run.
    static HudArt art = [] {
        HudArt a;
        a.plate = pf::ArtCache::whenShown("hud-plate", kPlatePixelsWide, kPlatePixelsHigh, makePlate);
        // The colour's exact bits are in the key, so the two tags get separate pictures and a
        // changed bar colour gets a new one.
        a.tagA = pf::ArtCache::whenShown("hud-tag\n" + recipeOf(kBarColorA), kTagPixelsWide, kTagPixelsHigh,
                                         [] { return makeTag(kBarColorA); });
        a.tagB = pf::ArtCache::whenShown("hud-tag\n" + recipeOf(kBarColorB), kTagPixelsWide, kTagPixelsHigh,
                                         [] { return makeTag(kBarColorB); });
        // A bar's gloss: light at the top fading out by the middle.
        a.gloss = pf::Texture::Create(1, 16);
        // Opacity falls from 0.45 in row 0 through 0.225 in row 4 to zero from row 8 down.
        for (int y = 0; y < 16; ++y) a.gloss->SetPixel(0, y, {1, 1, 1, y < 8 ? 0.45f * (1 - y / 8.0f) : 0.0f});
        a.gloss->Apply();
        return a;
    }();
    return art;
}

}  // namespace

HudFrame buildHudFrame(pf::Transform* parent) {
    const HudArt& art = hudArt();
    HudFrame f;
    pf::GameObject& root = pf::GameObject::Create("ScoreBoard", parent);
    f.root = &root;
    pf::Transform* t = &root.transform();
    addSprite("ScoreBoardPlate", t, {(kPlateMinX + kPlateMaxX) * 0.5f, (kPlateMinY + kPlateMaxY) * 0.5f, 0}, art.plate,
              {kPlateMaxX - kPlateMinX, kPlateMaxY - kPlateMinY}, layers::kHud, 0);

    const Color ink = Color::white();
    f.teamAName = &addText("TeamAName", t, {-(kTroughInner + kTroughOuter) * 0.5f, kNameY, 0}, 0.5f, ink, layers::kHud, 2);
    f.teamBName = &addText("TeamBName", t, {(kTroughInner + kTroughOuter) * 0.5f, kNameY, 0}, 0.5f, ink, layers::kHud, 2);
    // A name may be slightly wider than its trough: 5.1 + 0.3 = 5.4 units.
    f.nameWidth = kTroughOuter - kTroughInner + 0.3f;
    f.scoreA = &addText("ScoreA", t, {-kScoreX, kScoreY, 0}, 1.15f, ink, layers::kHud, 2);
    f.scoreB = &addText("ScoreB", t, {kScoreX, kScoreY, 0}, 1.15f, ink, layers::kHud, 2);
    f.clock = &addText("Clock", t, {0, kClockY, 0}, 0.46f, Color::FromBytes(26, 26, 40), layers::kHud, 2);

    auto logo = [&](const char* name, float x) {
        auto& s = addSprite(name, t, {x, kLogoY, 0}, nullptr, {2 * kLogoRadius * 0.92f, 2 * kLogoRadius * 0.92f}, layers::kHud, 2);
        return &s;
    };
    f.logoA = logo("TeamALogo", -kLogoX);
    f.logoB = logo("TeamBLogo", kLogoX);

    // The bar is inset 0.04 at each end and 0.03 above and below, giving 5.02 by 0.16 units inside
    // the trough.
    float barLength = kTroughOuter - kTroughInner - 0.08f, barHeight = 2 * kTroughHalfHeight - 0.06f;
    // Both slots name the left end, which is the outer end for side A but the inner one for side
    // B.
    f.barA = {{-kTroughOuter + 0.04f, kTroughY, 0}, barLength, barHeight};
    f.barB = {{kTroughInner + 0.04f, kTroughY, 0}, barLength, barHeight};

    // Online tags beside the board: a flag at the outer end and the player's name.
    auto tag = [&](const char* name, int side, const std::shared_ptr<pf::Texture>& tex, pf::WorldText*& text,
                   pf::SpriteRenderer*& flag) {
        // With a width of 4.4 the tag spans 10.05 to 14.45 from the middle, leaving a gap of 0.25
        // to the plate's edge.
        float cx = side * 12.25f;
        pf::GameObject& go = pf::GameObject::Create(name, t);
        go.transform().setLocalPosition({cx, 9.55f, 0});
        auto& plate = go.AddComponent<pf::SpriteRenderer>();
        plate.texture = tex;
        plate.size = {kTagWidth, kTagHeight};
        plate.sortingLayer = layers::kHud;
        flag = &addSprite(std::string(name) + "Flag", &go.transform(), {side * (kTagWidth * 0.5f - 0.65f), 0.02f, 0}, nullptr,
                          {0.78f, 0.52f}, layers::kHud, 2);
        // The name moves towards the board by 0.45 to leave room for the flag; text and flag are
        // handed back through the reference parameters.
        text = &addText(std::string(name) + "Name", &go.transform(), {-side * 0.45f, 0.02f, 0}, 0.36f, ink, layers::kHud, 2);
        // Tags start inactive, so they stay hidden until someone activates them.
        go.SetActive(false);
        return &go;
    };
    f.player1Tag = tag("Player1Tag", -1, art.tagA, f.player1Name, f.player1Flag);
    f.player2Tag = tag("Player2Tag", 1, art.tagB, f.player2Name, f.player2Flag);
    return f;
}

float widenClockTab(pf::GameObject& scoreBoard, float halfWidth) {
    const float w = 2 * (halfWidth + 0.05f), h = kTabMaxY - kTabMinY;
    auto tex = pf::ArtCache::whenShown("hud-clock-tab\n" + recipeOf(halfWidth), static_cast<int>(w * kArtPerUnit),
                                       static_cast<int>(h * kArtPerUnit), [halfWidth] { return makeClockTab(halfWidth); });
    addSprite("ClockTab", &scoreBoard.transform(), {0, (kTabMinY + kTabMaxY) * 0.5f, 0}, tex, {w, h}, layers::kHud, -1);
    return 2 * halfWidth - 0.4f;
}

void fitText(pf::WorldText& text, float maxWidth) {
    // This function only shrinks and stores the result in the text's own fontSize. Before fitting
    // a new, shorter wording the caller has to restore the original size, or it stays small.
    if (text.text.empty() || maxWidth <= 0 || text.fontSize <= 0) return;
    pf::TextStyle style;
    style.fontSize = text.fontSize * kCanvasPerUnit;
    style.bold = text.bold;
    style.wrap = false;
    // Widths scale with the font size, so any camera agrees; the margin covers the rounding of
    // the font's pixel size when the text is drawn small.
    float width = pf::TextLayout::layout(text.text, 0, style, 2.0f)->size().x / kCanvasPerUnit;
    // For example, a text of size 0.5 that measures 6 units with 5.4 allowed gets 0.5 * 5.4 * 0.94
    // / 6 = 0.423.
    if (width > maxWidth) text.fontSize *= maxWidth * 0.94f / width;
}

pf::GameObject& buildTimeBar(pf::Transform* parent, const HudBarSlot& slot, pf::Color color, const std::string& name) {
    // slot.leftEnd is used as a position local to parent; buildHudFrame measures its slots in the
    // space of the board's root.
    auto& bar = addSprite(name, parent, slot.leftEnd, whiteTexture(), {slot.length, slot.height}, layers::kHud, 1, color);
    // With the pivot at the middle of the left edge, the bar extends to the right from the slot's
    // start, and scaling it in x keeps that end in place.
    bar.pivot = {0, 0.5f};
    // The gloss is a child of the bar with the same size and pivot, so it follows when the bar's
    // transform is moved or scaled.
    auto& gloss = addSprite(name + "Gloss", &bar.transform(), {0, 0, 0}, hudArt().gloss, {slot.length, slot.height}, layers::kHud, 1);
    gloss.pivot = {0, 0.5f};
    return bar.gameObject();
}

}  // namespace match_content
