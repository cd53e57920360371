#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "match/content/match_content.h"
#include "match/content/paint.h"
#include "match/content/content_util.h"
#include "platform/render/art_cache.h"
#include "platform/render/texture.h"

namespace match_content {
namespace {

constexpr int kHueBins = 24;

struct Hsv {
    float h, s, v;  // h in 0..1
};
Hsv toHsv(Color c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0;
    if (d > 1e-6f) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2;
        else h = (c.r - c.g) / d + 4;
        h /= 6;
    }
    return {h, mx > 1e-6f ? d / mx : 0, mx};
}
int binDistance(int a, int b) {
    int d = std::abs(a - b) % kHueBins;
    return std::min(d, kHueBins - d);
}

// The crest's drawn part: the centre of its opaque box and the radius that holds it, in
// texture pixels.
struct CrestExtent {
    float cx, cy, radius;
};
CrestExtent crestExtent(const pf::Texture& crest) {
    const int w = crest.width(), h = crest.height();
    const uint8_t* px = crest.data();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {w * 0.5f, h * 0.5f, std::max(1.0f, std::min(w, h) * 0.5f)};
    const float cx = (x0 + x1 + 1) * 0.5f, cy = (y0 + y1 + 1) * 0.5f;
    float r2 = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 24) {
                // The pixel's farthest corner from the centre.
                float dx = std::max(std::abs(x - cx), std::abs(x + 1 - cx)), dy = std::max(std::abs(y - cy), std::abs(y + 1 - cy));
                r2 = std::max(r2, dx * dx + dy * dy);
            }
    return {cx, cy, std::max(1.0f, std::sqrt(r2))};
}

// Straight-alpha bilinear sample, premultiplied on the way so edges do not darken.
std::array<float, 4> samplePremultiplied(const pf::Texture& t, float x, float y) {
    const int w = t.width(), h = t.height();
    x -= 0.5f;
    y -= 0.5f;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    std::array<float, 4> out{0, 0, 0, 0};
    const uint8_t* px = t.data();
    for (int k = 0; k < 4; ++k) {
        const int sx = ix + (k & 1), sy = iy + (k >> 1);
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        const float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const uint8_t* p = px + (static_cast<std::size_t>(sy) * w + sx) * 4;
        const float a = p[3] / 255.0f * wgt;
        out[0] += p[0] / 255.0f * a;
        out[1] += p[1] / 255.0f * a;
        out[2] += p[2] / 255.0f * a;
        out[3] += a;
    }
    return out;
}

}  // namespace

TeamColours badgeColours(const pf::Texture& badge) {
    struct Bin {
        float weight = 0, r = 0, g = 0, b = 0;
    };
    std::array<Bin, kHueBins> bins{};
    float opaque = 0, light = 0, dark = 0;
    Color darkSum{0, 0, 0, 0};
    const uint8_t* px = badge.data();
    const int bw = badge.width(), bh = badge.height();
    const float half = std::max(1, std::min(bw, bh)) * 0.5f;
    for (int i = 0; i < bw * bh; ++i) {
        const int pxi = i % bw, py = i / bw;
        const uint8_t* p = px + static_cast<std::size_t>(i) * 4;
        if (p[3] < 150) continue;
        const Color c = Color::FromBytes(p[0], p[1], p[2]);
        const Hsv hsv = toHsv(c);
        opaque += 1;
        if (hsv.s < 0.28f || hsv.v < 0.22f) {
            // Greys, white and near-black: the badge's own ink and outlines, not its colours.
            if (hsv.v > 0.85f && hsv.s < 0.15f) light += 1;
            else if (hsv.v < 0.45f) {
                dark += 1;
                darkSum = {darkSum.r + c.r, darkSum.g + c.g, darkSum.b + c.b, 0};
            }
            continue;
        }
        Bin& bin = bins[std::min(kHueBins - 1, static_cast<int>(hsv.h * kHueBins))];
        // The middle of a badge says more than its frame: rims and outlines are often one
        // colour for a whole set of badges.
        const float dx = (pxi + 0.5f - bw * 0.5f) / half, dy = (py + 0.5f - bh * 0.5f) / half;
        const float centre = std::max(0.0f, 1 - (dx * dx + dy * dy));
        const float w = hsv.s * hsv.v * centre * centre;
        bin.weight += w;
        bin.r += c.r * w;
        bin.g += c.g * w;
        bin.b += c.b * w;
    }
    auto colourOf = [](const Bin& b) { return Color{b.r / b.weight, b.g / b.weight, b.b / b.weight, 1}; };
    auto distance = [](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
    // A hue's weight with its neighbours of much the same colour, so a colour split across two
    // bins is not halved while red beside gold stays apart.
    auto around = [&](int i) {
        Bin sum = bins[i];
        if (sum.weight <= 0) return sum;
        for (int d : {-1, 1}) {
            const Bin& b = bins[(i + d + kHueBins) % kHueBins];
            if (b.weight <= 0 || distance(colourOf(b), colourOf(bins[i])) > 0.3f) continue;
            sum.weight += b.weight;
            sum.r += b.r;
            sum.g += b.g;
            sum.b += b.b;
        }
        return sum;
    };
    int first = -1;
    float best = 0;
    for (int i = 0; i < kHueBins; ++i)
        if (float w = around(i).weight; w > best) best = w, first = i;

    const Color white{0.96f, 0.96f, 0.96f, 1};
    const Color darkInk = dark > 0 ? Color{darkSum.r / dark, darkSum.g / dark, darkSum.b / dark, 1} : Color{0.16f, 0.17f, 0.2f, 1};
    // Too little colour to speak of: a dark disc with a white band (a black and white badge).
    if (first < 0 || best < opaque * 0.01f) return {dark >= light ? darkInk : Color{0.2f, 0.22f, 0.26f, 1}, white};

    TeamColours out{colourOf(around(first)), white};
    int second = -1;
    float next = 0;
    for (int i = 0; i < kHueBins; ++i)
        if (binDistance(i, first) >= 3)
            if (float w = around(i).weight; w > next) next = w, second = i;
    if (second >= 0 && next >= best * 0.15f) out.secondary = colourOf(around(second));
    else if (light < opaque * 0.08f) out.secondary = dark > light ? darkInk : scaleRgb(out.primary, 0.55f);
    return out;
}

bool coloursClash(Color a, Color b) {
    const Hsv x = toHsv(a), y = toHsv(b);
    float dh = std::abs(x.h - y.h);
    dh = std::min(dh, 1 - dh);
    const float dv = std::abs(x.v - y.v), ds = std::abs(x.s - y.s);
    // Two vivid colours of near hue, or two dull ones of near brightness.
    if (x.s > 0.3f && y.s > 0.3f) return dh < 0.07f && dv < 0.35f;
    return ds < 0.3f && dv < 0.25f && (dh < 0.1f || x.s < 0.3f);
}

TeamColours awayColours(const TeamColours& own, const TeamColours& rival) {
    if (!coloursClash(own.primary, rival.primary)) return own;
    if (!coloursClash(own.secondary, rival.primary)) return {own.secondary, own.primary};
    // Both of ours are near the rival's main colour: a white disc with our colour as its band.
    const Color white{0.96f, 0.96f, 0.96f, 1};
    if (!coloursClash(white, rival.primary)) return {white, own.primary};
    return {Color{0.14f, 0.15f, 0.18f, 1}, own.primary};
}

namespace {
std::shared_ptr<pf::Texture> paintDisc(const std::shared_ptr<pf::Texture>& crest, const TeamColours& colours);
}  // namespace

std::shared_ptr<pf::Texture> unitDiscArt(const std::shared_ptr<pf::Texture>& crest, const TeamColours& colours) {
    using Key = std::tuple<const pf::Texture*, uint32_t, uint32_t>;
    auto packed = [](Color c) {
        auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return b(c.r) | b(c.g) << 8 | b(c.b) << 16;
    };
    // Keyed by the crest's picture, which the catalogue keeps for the run; the weak pointer
    // notices a picture replaced at the same address.
    static std::map<Key, std::pair<std::weak_ptr<pf::Texture>, std::shared_ptr<pf::Texture>>> cache;
    const Key key{crest.get(), packed(colours.primary), packed(colours.secondary)};
    if (auto it = cache.find(key); it != cache.end() && it->second.first.lock() == crest) return it->second.second;
    if (cache.size() >= 48) cache.clear();  // a few matches' worth of teams

    // Between runs the crest is known by its pixels.
    uint64_t crestHash = 1469598103934665603ull;
    if (crest) {
        crestHash ^= uint64_t(crest->width()) << 32 | uint32_t(crest->height());
        for (std::size_t i = 0; i < crest->byteSize(); ++i) crestHash = (crestHash ^ crest->data()[i]) * 1099511628211ull;
    }
    const std::string recipe = "unit-disc\n" + std::to_string(crest ? crestHash : 0) + "\n" +
                               recipeOf(colours.primary) + recipeOf(colours.secondary);
    auto tex = pf::ArtCache::loadWhenShown(recipe, kUnitDiscPixels, kUnitDiscPixels,
                                           [crest, colours] { return paintDisc(crest, colours); });
    cache[key] = {crest, tex};
    return tex;
}

namespace {
std::shared_ptr<pf::Texture> paintDisc(const std::shared_ptr<pf::Texture>& crest, const TeamColours& colours) {
    constexpr int kSize = kUnitDiscPixels, kSub = 4;
    const float R = kSize * 0.5f, c = R;
    // Rings from the edge inwards, as fractions of the radius.
    constexpr float kOutline = 0.985f, kRimIn = 0.93f, kBandIn = 0.79f, kCrestRadius = 0.75f;
    const Color rim{0.97f, 0.97f, 0.98f, 1}, outline{0.06f, 0.07f, 0.1f, 0.7f};
    const Color bodyLight = mixColor(colours.primary, Color::white(), 0.22f), bodyDark = scaleRgb(colours.primary, 0.78f);
    const Color band = colours.secondary;

    CrestExtent ext = crest ? crestExtent(*crest) : CrestExtent{0, 0, 1};
    // Crest pixels per disc pixel, so the crest's drawn part fits the inner circle.
    const float crestScale = ext.radius / (kCrestRadius * R);

    auto tex = pf::Texture::Create(kSize, kSize);
    uint8_t* out = tex->data();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float acc[4] = {0, 0, 0, 0};  // premultiplied
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float px = x + (sx + 0.5f) / kSub, py = y + (sy + 0.5f) / kSub;
                    const float dx = px - c, dy = py - c, r = std::sqrt(dx * dx + dy * dy) / R;
                    if (r > 1) continue;
                    Color col;
                    if (r > kOutline) col = outline;
                    else if (r > kRimIn) col = rim;
                    else if (r > kBandIn) col = band;
                    else {
                        // Lit from the top left, a little darker towards the band.
                        const float t = std::clamp(0.5f + (dx + dy) / (2.4f * R) + r * 0.25f, 0.0f, 1.0f);
                        col = mixColor(bodyLight, bodyDark, t);
                    }
                    float a = col.a;
                    float pr = col.r * a, pg = col.g * a, pb = col.b * a;
                    if (crest && r < kBandIn) {
                        auto s = samplePremultiplied(*crest, ext.cx + dx * crestScale, ext.cy + dy * crestScale);
                        pr = s[0] + pr * (1 - s[3]);
                        pg = s[1] + pg * (1 - s[3]);
                        pb = s[2] + pb * (1 - s[3]);
                        a = s[3] + a * (1 - s[3]);
                    }
                    acc[0] += pr;
                    acc[1] += pg;
                    acc[2] += pb;
                    acc[3] += a;
                }
            uint8_t* p = out + (static_cast<std::size_t>(y) * kSize + x) * 4;
            const float alpha = acc[3] / (kSub * kSub);
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            p[0] = byte(acc[3] > 0 ? acc[0] / acc[3] : 0);
            p[1] = byte(acc[3] > 0 ? acc[1] / acc[3] : 0);
            p[2] = byte(acc[3] > 0 ? acc[2] / acc[3] : 0);
            p[3] = byte(alpha);
        }
    tex->name = "unit-disc";
    tex->Apply();
    return tex;
}
}  // namespace

}  // namespace match_content
