/*
 * Paints the goal banner and the five match result badges in code, with localized words on them.
 * Small helpers draw a ribbon, a trophy and a football into a Painter, and makeBadge and
 * makeBanner stack these back to front, so the order of the calls decides what covers what. The
 * public functions at the end look up the wording and hand the painting to ArtCache under a key
 * that holds that wording. Pixel coordinates have y growing downwards, so a positive y offset
 * moves a shadow below its shape.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/content/content_util.h"
#include "match/content/match_content.h"
#include "match/content/paint.h"
#include "platform/l10n/localization.h"
#include "platform/render/art_cache.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

namespace match_content {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBannerWidth = 14, kBannerHeight = 4;

// Each metal runs from light (0) through middle (1) to dark (2), the order metal() takes them in.
const Color kGold0 = Color::FromBytes(255, 242, 168), kGold1 = Color::FromBytes(246, 186, 46), kGold2 = Color::FromBytes(176, 108, 20);
const Color kSilver0 = Color::FromBytes(250, 252, 255), kSilver1 = Color::FromBytes(176, 186, 198), kSilver2 = Color::FromBytes(104, 114, 128);

// Polished metal across x: a highlight left of centre, shadow at the right.
Shade metal(float cx, float halfWidth, Color hi, Color mid, Color lo) {
    // The parameters are captured by value because the returned shade is used after this call
    // ends. The three pieces meet without a jump: mid at t = -1, hi at -0.3, mid again at 0.15 and
    // lo at 1. With a half width of 75 the highlight sits 22.5 pixels left of cx.
    return [=](float x, float) {
        float t = (x - cx) / halfWidth;
        if (t < -0.3f) return mixColor(mid, hi, std::clamp((t + 1) / 0.7f, 0.0f, 1.0f));
        if (t < 0.15f) return mixColor(hi, mid, (t + 0.3f) / 0.45f);
        return mixColor(mid, lo, std::clamp((t - 0.15f) / 0.85f, 0.0f, 1.0f));
    };
}

// A ribbon across the picture with forked tails tucked behind it.
void ribbon(Painter& p, Vector2 c, float halfW, float halfH, Color colour, Color dark, float tailReach) {
    // The tails hang lower than the band, their bottom at 1.45 halfH below the centre, so they
    // show beneath it. They are painted first because the band has to cover their inner ends.
    float tailH = halfH * 0.9f, drop = halfH * 0.55f;
    for (int side : {-1, 1}) {
        // On the badge, halfW 212 and tailReach 40 put a tail from 198 to 252 pixels off centre,
        // which just fits the 256 available on each side.
        float inner = c.x + side * (halfW - tailReach * 0.35f), outer = c.x + side * (halfW + tailReach);
        float top = c.y - tailH + drop, bottom = c.y + tailH + drop;
        // The third point lies 40% of tailReach inwards at mid height and cuts the fork into the
        // outer end.
        std::vector<Vector2> tail{{inner, top}, {outer, top}, {outer - side * tailReach * 0.4f, (top + bottom) * 0.5f}, {outer, bottom}, {inner, bottom}};
        p.polygon(tail, gradient({0, top}, scaleRgb(colour, 0.85f), {0, bottom}, scaleRgb(colour, 0.6f)));
        // The fold where the tail turns under the band.
        float edge = c.x + side * halfW;
        // A triangle between the band's lower edge and the tail's bottom, darker than both, which
        // makes the tail look folded behind.
        std::vector<Vector2> fold{{edge, c.y + halfH}, {edge - side * tailReach * 0.35f, c.y + halfH}, {edge - side * tailReach * 0.35f, bottom}};
        p.polygon(fold, solid(dark));
    }
    p.roundedRect({c.x, c.y + 4}, {halfW, halfH}, 6, solid({0, 0, 0, 0.3f}), 6);
    p.roundedRect(c, {halfW, halfH}, 6, gradient({0, c.y - halfH}, scaleRgb(colour, 1.12f), {0, c.y + halfH}, scaleRgb(colour, 0.82f)));
    p.roundedRect({c.x, c.y - halfH * 0.55f}, {halfW - 6, halfH * 0.32f}, 4, solid(withAlpha(Color::white(), 0.14f)));
    // Stitched edges.
    for (float y : {c.y - halfH + 7, c.y + halfH - 7})
        for (float x = c.x - halfW + 10; x < c.x + halfW - 10; x += 14)
            p.segment({x, y}, {x + 7, y}, 2, withAlpha(Color::white(), 0.45f));
}

void trophy(Painter& p, Vector2 c, float s) {
    Shade gold = metal(c.x, 75 * s, kGold0, kGold1, kGold2);
    // Shapes below are given in trophy units around c and scaled by s, so sizes passed beside at()
    // need their own factor s.
    auto at = [&](float x, float y) { return Vector2{c.x + x * s, c.y + y * s}; };
    // Handles first, so the bowl covers their inner ends.
    for (int side : {-1, 1}) {
        Vector2 hc = at(side * 58.0f, -30.0f);
        // The handle is a ring between radii 19 and 30 trophy units. Taking the maximum with the
        // second term intersects it with the half plane beyond cut, so only the part more than 52
        // units out from the middle remains.
        float r = 30 * s, w = 11 * s, cut = c.x + side * 52 * s;
        p.fill({hc.x - r, hc.y - r, hc.x + r, hc.y + r},
               [=](Vector2 q) { return std::max(std::abs(sdCircle(q, hc, r - w * 0.5f)) - w * 0.5f, side * (cut - q.x)); }, gold);
    }
    Vector2 bowl = at(0, -52);
    float br = 66 * s;
    // The circle is cut 6 units above its centre, which leaves a bowl; the rim painted next hides
    // the straight cut.
    p.fill({bowl.x - br, bowl.y - 8 * s, bowl.x + br, bowl.y + br},
           [=](Vector2 q) { return std::max(sdCircle(q, bowl, br), bowl.y - 6 * s - q.y); }, gold);
    p.roundedRect(at(0, -58), {74 * s, 9 * s}, 5 * s, gold);
    p.roundedRect(at(0, -62), {66 * s, 3 * s}, 2 * s, solid(withAlpha(Color::white(), 0.5f)));
    p.polygon({at(-11, 12), at(11, 12), at(7, 44), at(-7, 44)}, gold);
    p.roundedRect(at(0, 20), {20 * s, 7 * s}, 4 * s, gold);
    p.polygon({at(-34, 50), at(34, 50), at(44, 78), at(-44, 78)}, gold);
    p.roundedRect(at(0, 86), {58 * s, 11 * s}, 4 * s, solid(Color::FromBytes(70, 40, 22)));
    p.roundedRect(at(0, 86), {30 * s, 4 * s}, 2 * s, solid(kGold1));
    p.polygon(starPoints(at(0, -20), 20 * s, 0.45f), solid(withAlpha(Color::white(), 0.92f)));
}

void ball(Painter& p, Vector2 c, float r) {
    p.circle(c + Vector2{0, r * 0.08f}, r * 1.02f, solid({0, 0, 0, 0.35f}), r * 0.1f);
    auto shadeBall = [=](float x, float y) {
        // Distance is measured from a point up and to the left of the centre, so the ball looks
        // lit from there and darkens towards the lower right.
        float d = (Vector2{x, y} - (c + Vector2{-r * 0.35f, -r * 0.35f})).magnitude() / (r * 1.7f);
        return mixColor(Color::white(), Color::FromBytes(170, 178, 190), std::clamp(d, 0.0f, 1.0f));
    };
    p.circle(c, r, shadeBall);
    auto pentagon = [](Vector2 at, float radius, float turn) {
        std::vector<Vector2> pts;
        for (int k = 0; k < 5; ++k) {
            // At turn 0 the first corner is at -90 degrees, straight up, and the others follow in
            // steps of 72.
            float a = (turn - 90 + k * 72) * pf::kDeg2Rad;
            pts.push_back({at.x + radius * std::cos(a), at.y + radius * std::sin(a)});
        }
        return pts;
    };
    Color patch = Color::FromBytes(30, 34, 42);
    auto centre = pentagon(c, r * 0.34f, 0);
    p.polygon(centre, solid(patch));
    for (int k = 0; k < 5; ++k) {
        float a = (-90 + k * 72) * pf::kDeg2Rad;
        Vector2 at{c.x + r * 0.92f * std::cos(a), c.y + r * 0.92f * std::sin(a)};
        // The extra 180 degrees turns one corner of each outer patch towards the middle of the
        // ball, facing the matching corner of the central patch. The maximum in the fill below
        // trims the patch at the ball's outline.
        auto outer = pentagon(at, r * 0.3f, 180 + k * 72);
        p.fill({at.x - r * 0.4f, at.y - r * 0.4f, at.x + r * 0.4f, at.y + r * 0.4f},
               [&outer, c, r](Vector2 q) { return std::max(sdPolygon(q, outer), sdCircle(q, c, r)); }, solid(patch));
        // The outer patch's near corner is at 0.92 - 0.3 = 0.62 of r, so a seam ending at 0.66
        // runs slightly into it and leaves no gap.
        Vector2 seamEnd{c.x + r * 0.66f * std::cos(a), c.y + r * 0.66f * std::sin(a)};
        p.segment(centre[k], seamEnd, r * 0.035f, patch);
    }
}

struct BadgeStyle {
    std::string text;
    Color rim0, rim1, rim2;
    Color field, ribbon, ribbonDark;
    bool win;
};

constexpr int kBadgePixels = 512;

std::shared_ptr<pf::Texture> makeBadge(const BadgeStyle& st, const LabelMasks& label) {
    const int n = kBadgePixels;
    auto tex = pf::Texture::Create(n, n);
    Painter p(*tex);
    Vector2 c{256, 226};
    const float R = 196;
    // Scalloped rosette edge.
    auto rosette = [=](Vector2 q, float radius) {
        Vector2 d = q - c;
        // Cosine of 24 times the angle gives 24 scallops, and the edge swings between 189 and 203
        // pixels for R = 196. The fill box of R + 8 = 204 must stay larger than that, or the tips
        // are cut off.
        float a = std::atan2(d.y, d.x);
        return d.magnitude() - (radius + 7 * std::cos(a * 24));
    };
    // The shadow is the same outline moved down 12 pixels; its box is moved too and given extra
    // room below for the soft edge.
    p.fill({c.x - R - 8, c.y - R + 4, c.x + R + 8, c.y + R + 22}, [&](Vector2 q) { return rosette(q - Vector2{0, 12}, R); }, solid({0, 0, 0, 0.35f}), 14, 1.5f);
    p.fill({c.x - R - 8, c.y - R - 8, c.x + R + 8, c.y + R + 8}, [&](Vector2 q) { return rosette(q, R); },
           gradient({c.x - R, c.y - R}, st.rim0, {c.x + R, c.y + R}, st.rim2), 1, 1.5f);
    p.ring(c, R - 16, 6, solid(withAlpha(st.rim2, 0.9f)));
    p.circle(c, R - 24, gradient({c.x, c.y - R}, st.rim1, {c.x, c.y + R}, st.rim0));
    // The field: lighter in the middle, like a lit dome.
    p.fill({c.x - R + 34, c.y - R + 34, c.x + R - 34, c.y + R - 34}, [&](Vector2 q) { return sdCircle(q, c, R - 34); },
           [&](float x, float y) {
               // The bright spot is 40 pixels above the badge's centre, and the colour reaches its
               // darkest about 216 pixels from it.
               float d = (Vector2{x, y} - (c + Vector2{0, -40})).magnitude() / (R * 1.1f);
               return mixColor(scaleRgb(st.field, 1.35f), scaleRgb(st.field, 0.7f), std::clamp(d, 0.0f, 1.0f));
           });
    // Light rays inside the field.
    p.fill({c.x - R, c.y - R, c.x + R, c.y + R},
           [&](Vector2 q) {
               Vector2 d = q - c;
               // The full turn is mapped to 16 units, one per ray. Because 16 is whole, the
               // angle's jump from pi to -pi falls on a ray's axis at both ends and shows no seam.
               float a = std::atan2(d.y, d.x) / (2 * kPi) * 16;
               float f = std::abs(a - std::round(a));  // 0 on a ray's axis
               // A ray covers f below 0.18, that is 36% of its 22.5 degree sector, or about 8
               // degrees. Multiplying by the radius and 0.39, roughly 2 pi / 16, turns the
               // fraction into pixels, as the circle's term already is. If the number of rays
               // changes, this factor has to change with it.
               return std::max(sdCircle(q, c, R - 36), (f - 0.18f) * d.magnitude() * 0.39f);
           },
           solid(withAlpha(Color::white(), 0.07f)), 1, 1.3f);
    // Badges of a win get the trophy with three stars above it; the lose and draw badges get the
    // ball. The trophy ends at about y = 334, just above the ribbon's top edge at 348.
    if (st.win) {
        trophy(p, c + Vector2{0, 6}, 1.05f);
        for (int k = -1; k <= 1; ++k) {
            // The stars stand at -122, -90 and -58 degrees on a circle of 130 pixels, the middle
            // one being larger.
            float a = (-90 + k * 32) * pf::kDeg2Rad;
            Vector2 at = c + Vector2{std::cos(a), std::sin(a)} * (R - 66);
            p.polygon(starPoints(at + Vector2{0, 3}, k == 0 ? 20.0f : 15.0f, 0.45f), solid({0, 0, 0, 0.3f}), 2);
            p.polygon(starPoints(at, k == 0 ? 20.0f : 15.0f, 0.45f), metal(at.x, 18, kGold0, kGold1, kGold2));
        }
    } else {
        ball(p, c + Vector2{0, -14}, 82);
    }
    Vector2 rc{256, 392};
    // Painted after the emblem and the field, so the ribbon lies over the lower part of the
    // rosette.
    ribbon(p, rc, 212, 44, st.ribbon, st.ribbonDark, 40);
    p.label(label, rc + Vector2{0, -1}, gradient({0, rc.y - 24}, Color::white(), {0, rc.y + 24}, Color::FromBytes(255, 240, 200)),
            scaleRgb(st.ribbonDark, 0.7f), {0, 0, 0, 0.35f});
    tex->name = "status-" + st.text;
    tex->Apply();
    return tex;
}

constexpr int kBadgeLabelSize = 50;
// Narrower than the ribbon, which is 424 pixels wide, leaving 17 pixels at each end.
constexpr float kBadgeLabelWidth = 390;

// The words of the pictures, in the interface language, shaped for drawing.
std::string words(const char* key, const char* english) { return pf::Localization::GetDisplayString("Match", key, english); }

// The cast drops the fraction: 4 units at about 68.57 pixels give 274.3 and become 274.
constexpr int kBannerPixelsWide = static_cast<int>(kBannerWidth * kArtPerUnit);
constexpr int kBannerPixelsHigh = static_cast<int>(kBannerHeight * kArtPerUnit);

std::shared_ptr<pf::Texture> makeBanner(const std::string& text) {
    int w = kBannerPixelsWide, h = kBannerPixelsHigh;
    auto tex = pf::Texture::Create(w, h);
    Painter p(*tex);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Vector2 c{fw * 0.5f, fh * 0.5f};
    // A burst of rays behind everything, fading towards the edge of an ellipse.
    float rx = fw * 0.49f, ry = fh * 0.49f;
    p.fill({0, 0, fw, fh},
           [&](Vector2 q) {
               Vector2 d{(q.x - c.x) / rx, (q.y - c.y) / ry};
               float e = d.magnitude();
               // The rays work as on the badge, with 28 of them: each fills 44% of its sector, and
               // 0.224 is about 2 pi / 28.
               float a = std::atan2(q.y - c.y, q.x - c.x) / (2 * kPi) * 28;
               float f = std::abs(a - std::round(a));
               float r = (q - c).magnitude();
               return std::max((e - 1) * ry, (f - 0.22f) * r * 0.224f);
           },
           [&](float x, float y) {
               // e is 0 in the middle and 1 on the ellipse, so the opacity falls from one half to
               // nothing exactly where the shape ends.
               float e = Vector2{(x - c.x) / rx, (y - c.y) / ry}.magnitude();
               return withAlpha(Color::FromBytes(255, 236, 140), 0.5f * (1 - e));
           },
           1, 1.3f);
    // Confetti, symmetric about the middle so the banner looks the same whichever way it is turned.
    const Color confetti[] = {Color::FromBytes(255, 255, 255), Color::FromBytes(70, 200, 255), Color::FromBytes(255, 90, 170),
                              Color::FromBytes(120, 230, 110), Color::FromBytes(255, 214, 60)};
    // Positions come from the index and fixed numbers rather than a running random generator. Each
    // accepted piece is placed in the left half, from 3% to 47% of the width, and then painted
    // twice.
    for (int i = 0; i < 34; ++i) {
        float u = hash01(i, 1, 77), v = hash01(i, 2, 77);
        float x = fw * (0.03f + 0.44f * u), y = fh * (0.08f + 0.84f * v);
        if (x > fw * 0.14f && y > fh * 0.16f && y < fh * 0.84f) continue;  // keep the plate clear
        Color col = confetti[i % 5];
        float ang = hash01(i, 3, 77) * 180;
        for (int side : {-1, 1}) {
            // The mirrored copy also turns the other way, since a reflection reverses the angle.
            float px = side < 0 ? x : fw - x;
            if (i % 3 == 0)
                p.polygon(starPoints({px, y}, 9 + 6 * hash01(i, 4, 77), 0.45f, side * ang), solid(col));
            else
                p.polygon(rotatedRect({px, y}, {7, 3.5f}, side * ang), solid(col));
        }
    }
    // Plate with forked tails.
    float halfW = fw * 0.34f, halfH = fh * 0.3f;
    // The band reaches only 6 pixels past the plate's outer rim, so what mostly shows of this
    // ribbon is its tails.
    ribbon(p, {c.x, c.y - fh * 0.04f}, halfW + 14, halfH * 0.45f, Color::FromBytes(214, 34, 52), Color::FromBytes(120, 12, 24), 105);
    Vector2 pc{c.x, c.y - fh * 0.04f};
    p.roundedRect(pc + Vector2{0, 8}, {halfW + 4, halfH + 4}, 30, solid({0, 0, 0, 0.4f}), 10);
    // Three nested rectangles build the frame: brown reaches 8 pixels beyond the plate's size,
    // white 4, and the gold face ends 3 pixels inside it, which leaves a white rim of 7 pixels.
    p.roundedRect(pc, {halfW + 8, halfH + 8}, 32, solid(Color::FromBytes(120, 50, 0)));
    p.roundedRect(pc, {halfW + 4, halfH + 4}, 30, solid(Color::white()));
    p.roundedRect(pc, {halfW - 3, halfH - 3}, 24, gradient({0, pc.y - halfH}, Color::FromBytes(255, 228, 96), {0, pc.y + halfH}, Color::FromBytes(244, 150, 20)));
    p.roundedRect({pc.x, pc.y - halfH * 0.5f}, {halfW - 14, halfH * 0.42f}, 18, solid(withAlpha(Color::white(), 0.22f)));
    for (int side : {-1, 1}) {
        Vector2 at{pc.x + side * (halfW - 52), pc.y};
        p.polygon(starPoints(at + Vector2{0, 3}, 26, 0.45f), solid(withAlpha(Color::FromBytes(120, 50, 0), 0.8f)), 2);
        p.polygon(starPoints(at, 24, 0.45f), solid(Color::white()));
    }
    // The stars' inner points are about halfW - 76 from the middle, and the text gets 2 * halfW -
    // 150, or halfW - 75 to each side, so a long word stops about where the stars begin.
    LabelMasks word = Painter::labelMasks(text, static_cast<int>(halfH * 1.45f), 2 * halfW - 150, 9, {0, 7});
    p.label(word, pc + Vector2{0, 2}, gradient({0, pc.y - halfH}, Color::white(), {0, pc.y + halfH}, Color::FromBytes(255, 244, 200)),
            Color::FromBytes(150, 24, 16), {0, 0, 0, 0.35f});
    tex->name = "goal-banner";
    tex->Apply();
    return tex;
}

}  // namespace

pf::Prefab goalBannerPrefab() {
    // Painted when the first goal shows it, one picture per wording.
    const std::string text = words("GOAL_BANNER", "GOAL!");
    // The wording is fixed when the prefab is built and copied into the function, so a later
    // change of language needs a new prefab.
    return [text](pf::Transform* parent) -> pf::GameObject& {
        // The size announced here has to match what makeBanner creates, which is why both use the
        // same two constants.
        auto tex = pf::ArtCache::whenShown("goal-banner\n" + text, kBannerPixelsWide, kBannerPixelsHigh,
                                           [text] { return makeBanner(text); });
        pf::GameObject& go = pf::GameObject::Create("GoalBanner", parent);
        auto& s = go.AddComponent<pf::SpriteRenderer>();
        s.texture = tex;
        s.size = {kBannerWidth, kBannerHeight};
        s.sortingLayer = layers::kBanner;
        return go;
    };
}

std::shared_ptr<pf::Texture> statusPicture(int index) {
    // An index outside the table gives null, so a caller has to be ready for no picture.
    if (index < 0 || index >= kStatusPictureCount) return nullptr;
    // The row number is the index that callers pass, and it must agree with the row of styles
    // below. If kStatusPictureCount grows without a new row here, the added entries are null.
    static const char* const keys[kStatusPictureCount][2] = {{"YOU_WIN", "YOU WIN"},
                                                            {"YOU_LOSE", "YOU LOSE"},
                                                            {"PLAYER_1_WINS", "PLAYER 1 WINS"},
                                                            {"PLAYER_2_WINS", "PLAYER 2 WINS"},
                                                            {"DRAW", "DRAW"}};
    const std::string text = words(keys[index][0], keys[index][1]);
    // The index is part of the key as well as the text, because two results may read the same in
    // some language and still differ in colours and emblem.
    return pf::ArtCache::whenShown("result-badge\n" + std::to_string(index) + "\n" + text, kBadgePixels, kBadgePixels,
                                   [index, text] {
        // The painter may run after this function has returned, so it carries its own copies of
        // index and text and builds the styles only then.
        const Color blue = Color::FromBytes(36, 92, 196), red = Color::FromBytes(186, 36, 44);
        const BadgeStyle styles[kStatusPictureCount] = {
            {text, kGold0, kGold1, kGold2, blue, Color::FromBytes(210, 36, 52), Color::FromBytes(110, 14, 24), true},
            {text, kSilver0, kSilver1, kSilver2, Color::FromBytes(60, 70, 86), Color::FromBytes(74, 86, 104),
             Color::FromBytes(36, 42, 54), false},
            {text, kGold0, kGold1, kGold2, blue, Color::FromBytes(30, 100, 210), Color::FromBytes(12, 44, 110), true},
            {text, kGold0, kGold1, kGold2, red, Color::FromBytes(206, 60, 40), Color::FromBytes(110, 20, 14), true},
            {text, kSilver0, kSilver1, kSilver2, Color::FromBytes(92, 66, 170), Color::FromBytes(112, 80, 200),
             Color::FromBytes(50, 30, 100), false},
        };
        const BadgeStyle& style = styles[index];
        return makeBadge(style, Painter::labelMasks(style.text, kBadgeLabelSize, kBadgeLabelWidth, 4, {0, 4}));
    });
}

std::vector<std::shared_ptr<pf::Texture>> makeStatusPictures() {
    std::vector<std::shared_ptr<pf::Texture>> all;
    // The position in the result equals the picture's index, so the order must be kept.
    for (int i = 0; i < kStatusPictureCount; ++i) all.push_back(statusPicture(i));
    return all;
}

}  // namespace match_content
