/*
 * Supplies the distance functions, point lists, pixel blending and lettering that the match
 * pictures are drawn with. Shapes reach the target as signed distances turned into coverage, while
 * text is laid out by the platform, copied into an alpha mask, cropped and then stamped. Both
 * routes end in the same per-pixel blend, which clips to the target. Lettering takes two steps:
 * masks are prepared first, where fonts may be used, and drawn afterwards without touching the
 * font library.
 */
#include "match/content/paint.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/text/text_layout.h"

namespace match_content {
namespace {
constexpr float kPi = 3.14159265358979323846f;
float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
}  // namespace

// Projects p onto the line and clamps to the ends, which gives round caps. The floor on the
// squared length lets a == b work as a plain circle.
float sdSegment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    Vector2 pa = p - a, ba = b - a;
    float t = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return (pa - ba * t).magnitude() - halfWidth;
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge crossing, so
// either winding direction works. Fewer than three points give a huge distance, which fills
// nothing.
float sdPolygon(Vector2 p, const std::vector<Vector2>& v) {
    if (v.size() < 3) return 1e9f;
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        Vector2 b = w - e * std::clamp(dot(w, e) / std::max(dot(e, e), 1e-9f), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Ten points 36 degrees apart, alternating outer and inner radius. Starting at -90 degrees puts
// the first at (c.x, c.y - r), which is up because y grows downwards in pictures.
std::vector<Vector2> starPoints(Vector2 c, float r, float inner, float turnDeg) {
    std::vector<Vector2> pts;
    for (int k = 0; k < 10; ++k) {
        float a = (-90.0f + turnDeg + k * 36.0f) * pf::kDeg2Rad;
        float rr = k % 2 == 0 ? r : r * inner;
        pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return pts;
}

// The corners come out in order around the outline, as sdPolygon needs.
std::vector<Vector2> rotatedRect(Vector2 c, Vector2 half, float deg) {
    float s = std::sin(deg * pf::kDeg2Rad), co = std::cos(deg * pf::kDeg2Rad);
    std::vector<Vector2> pts;
    for (Vector2 q : {Vector2{-half.x, -half.y}, Vector2{half.x, -half.y}, Vector2{half.x, half.y}, Vector2{-half.x, half.y}})
        pts.push_back({c.x + q.x * co - q.y * s, c.y + q.x * s + q.y * co});
    return pts;
}

// Source-over for straight alpha; sa must be above 0 or the division fails on a transparent pixel,
// and blend sees to that. Half-opaque white over opaque black gives keep 0.5, oa 1 and grey 128;
// over a transparent pixel it stays full white with alpha 128.
void Painter::blendOver(uint8_t* px, Color c, float sa) {
    float da = px[3] * (1.0f / 255.0f);
    float keep = da * (1 - sa), oa = sa + keep;
    float inv = 1.0f / oa;
    auto channel = [&](int i, float src) { px[i] = toByte((std::clamp(src, 0.0f, 1.0f) * sa + px[i] * (1.0f / 255.0f) * keep) * inv); };
    channel(0, c.r);
    channel(1, c.g);
    channel(2, c.b);
    px[3] = toByte(oa);
}

TextMask Painter::textMask(const std::string& text, int pixelSize, bool bold) {
    TextMask m;
    if (text.empty() || !pf::Fonts::available()) return m;
    pf::TextStyle style;
    style.fontSize = static_cast<float>(pixelSize);
    style.bold = bold;
    style.wrap = false;
    auto block = pf::TextLayout::layout(text, 0, style, 1.0f);
    if (!block) return m;
    std::vector<SDL_Surface*> lines;
    int w = 0;
    for (const auto& line : block->lines) {
        SDL_Surface* s = pf::TextLayout::renderLine(*block, line);
        // A line that gave no surface is still stored as null, so the lines after it keep their
        // vertical place.
        lines.push_back(s);
        if (s) w = std::max(w, s->w);
    }
    int h = block->lineHeight * static_cast<int>(lines.size());
    if (w <= 0 || h <= 0) {
        for (auto* s : lines) SDL_FreeSurface(s);
        return m;
    }
    m.w = w;
    m.h = h;
    m.a.assign(static_cast<std::size_t>(w) * h, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* s = lines[i];
        if (!s) continue;
        int ox = (w - s->w) / 2, oy = static_cast<int>(i) * block->lineHeight;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && oy + y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            // Takes the top byte of each 32-bit pixel as its alpha; the colour is dropped because
            // stamp brings its own.
            for (int x = 0; x < s->w; ++x) m.a[static_cast<std::size_t>(oy + y) * w + ox + x] = static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    // Crop to the ink, so capitals centre on their visible middle rather than the line box.
    int ix0 = w, iy0 = h, ix1 = -1, iy1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.a[static_cast<std::size_t>(y) * w + x] > 8) {
                ix0 = std::min(ix0, x);
                ix1 = std::max(ix1, x);
                iy0 = std::min(iy0, y);
                iy1 = std::max(iy1, y);
            }
    // Nothing above the faint-edge threshold, such as a text of spaces, counts as no text at all.
    if (ix1 < 0) return {};
    TextMask c;
    c.w = ix1 - ix0 + 1;
    c.h = iy1 - iy0 + 1;
    c.a.resize(static_cast<std::size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
        std::copy_n(&m.a[static_cast<std::size_t>(iy0 + y) * w + ix0], c.w, &c.a[static_cast<std::size_t>(y) * c.w]);
    return c;
}

// Each output pixel takes the strongest source alpha found within a disc of offsets. Radius 3
// gives a margin of 4, so width and height grow by 8.
TextMask TextMask::grown(float radius) const {
    TextMask out;
    int margin = static_cast<int>(std::ceil(radius)) + 1;
    out.w = w + 2 * margin;
    out.h = h + 2 * margin;
    out.a.assign(static_cast<std::size_t>(out.w) * out.h, 0);
    if (empty()) return out;
    std::vector<std::pair<int, int>> offsets{{0, 0}};
    for (float f : {1.0f, 0.66f, 0.33f}) {
        // Samples lie about 1.5 pixels apart on three rings: for radius 3 that is 13, 9 and the
        // minimum of 8. Rounding makes some coincide, hence the sort and unique below.
        int n = std::max(8, static_cast<int>(std::ceil(2 * kPi * radius * f / 1.5f)));
        for (int k = 0; k < n; ++k) {
            float a = 2 * kPi * k / n;
            offsets.emplace_back(static_cast<int>(std::lround(radius * f * std::cos(a))), static_cast<int>(std::lround(radius * f * std::sin(a))));
        }
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            uint8_t best = 0;
            for (auto [ox, oy] : offsets) {
                int sx = x - margin - ox, sy = y - margin - oy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                best = std::max(best, a[static_cast<std::size_t>(sy) * w + sx]);
                if (best == 255) break;
            }
            out.a[static_cast<std::size_t>(y) * out.w + x] = best;
        }
    return out;
}

void Painter::stamp(const TextMask& m, Vector2 centre, const Shade& s) {
    if (m.empty()) return;
    // Rounded to whole pixels so the mask is copied without resampling and stays sharp.
    int ox = static_cast<int>(std::lround(centre.x - m.w * 0.5f)), oy = static_cast<int>(std::lround(centre.y - m.h * 0.5f));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float a = m.a[static_cast<std::size_t>(y) * m.w + x] / 255.0f;
            if (a > 0) blend(ox + x, oy + y, s(ox + x + 0.5f, oy + y + 0.5f), a);
        }
}

// Measures at the asked size, then lays the text out again smaller if it is too wide. With
// maxWidth 300, outline 10 and text 560 wide, room is 280 and k is 0.5: the font halves, but the
// outline stops at 0.6 and becomes 6. The 6-pixel font floor means very long text can still exceed
// maxWidth.
LabelMasks Painter::labelMasks(const std::string& text, int pixelSize, float maxWidth, float outlineWidth, Vector2 shadowOffset) {
    LabelMasks out;
    out.fill = textMask(text, pixelSize);
    if (out.fill.empty()) return out;
    float room = maxWidth - 2 * outlineWidth;
    if (room > 0 && out.fill.w > room) {
        float k = room / out.fill.w;
        out.fill = textMask(text, std::max(6, static_cast<int>(pixelSize * k)));
        outlineWidth *= std::max(k, 0.6f);
        shadowOffset = shadowOffset * std::max(k, 0.6f);
    }
    out.outlineWidth = outlineWidth;
    out.shadowOffset = shadowOffset;
    return out;
}

void Painter::label(const LabelMasks& m, Vector2 centre, const Shade& fillShade, Color outline, Color shadow) {
    if (m.fill.empty()) return;
    // The margin is equal on all sides, so the grown mask and the fill line up on the same centre.
    TextMask edge = m.outlineWidth > 0 ? m.fill.grown(m.outlineWidth) : m.fill;
    if (shadow.a > 0) stamp(edge, centre + m.shadowOffset, solid(shadow));
    if (m.outlineWidth > 0 && outline.a > 0) stamp(edge, centre, solid(outline));
    stamp(m.fill, centre, fillShade);
}

}  // namespace match_content
