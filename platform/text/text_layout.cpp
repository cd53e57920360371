#include "platform/text/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <unordered_map>

#include "platform/camera/screen.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/render/texture_cache_lru.h"
#include "platform/text/unicode_text.h"

namespace pf {
namespace {

bool isArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool isLetter(FriBidiCharType t) { return t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL; }

// Types that cannot raise a level in a paragraph whose direction is found from its text.
bool isPlainLeftToRight(FriBidiCharType t) {
    switch (t) {
        case FRIBIDI_TYPE_LTR: case FRIBIDI_TYPE_EN: case FRIBIDI_TYPE_ES: case FRIBIDI_TYPE_ET:
        case FRIBIDI_TYPE_CS: case FRIBIDI_TYPE_NSM: case FRIBIDI_TYPE_BN: case FRIBIDI_TYPE_WS:
        case FRIBIDI_TYPE_ON: case FRIBIDI_TYPE_SS:
            return true;
        default:
            return false;
    }
}

// Marks that sit on the previous character (and joiners): a line never breaks before one and
// it is shaped in its base letter's run.
bool isMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) ||
           c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200C || c == 0x200D;
}

FontFace other(FontFace f) { return f == FontFace::Latin ? FontFace::Arabic : FontFace::Latin; }

// The OpenType script a run is shaped as.
const char* scriptOf(FontFace face, const std::u32string_view cps) {
    if (face == FontFace::Arabic) return "Arab";
    for (char32_t c : cps) {
        if (c >= 0x0370 && c <= 0x03FF) return "Grek";
        if (c >= 0x0400 && c <= 0x052F) return "Cyrl";
        if (c >= 0x0590 && c <= 0x05FF) return "Hebr";
        if (isArabicScript(c)) return "Arab";
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F)) return "Latn";
    }
    return "Latn";
}

// Fonts are shared by every layout, so direction and script are set before each use.
TTF_Font* preparedFont(FontFace face, bool bold, int px, bool rtl, const char* script) {
    TTF_Font* f = Fonts::get(face, bold, px);
    if (!f) return nullptr;
    TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, script);
    return f;
}

// Widths of shaped pieces, shared by every layout: labels repeat the same words and phrases
// ("Player", a team name), and shaping is most of what a cold layout costs. A width depends only
// on the face, size, direction, script and text, so a hit is exactly what shaping would give.
struct MeasureKey {
    std::string utf8;
    int px;
    FontFace face;
    bool bold;
    bool rtl;
    std::string_view script;
    bool operator==(const MeasureKey&) const = default;
};
struct MeasureKeyHash {
    std::size_t operator()(const MeasureKey& k) const {
        std::size_t h = std::hash<std::string>()(k.utf8);
        auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.px));
        mix(static_cast<std::size_t>(k.face) * 4u + k.bold * 2u + k.rtl);
        mix(std::hash<std::string_view>()(k.script));
        return h;
    }
};

// Bounded by starting afresh when full: a hit saves a shaping call, so a plain map beats the
// bookkeeping of least-recently-used order here.
constexpr std::size_t kMaxMeasures = 8192;

std::unordered_map<MeasureKey, int, MeasureKeyHash>& measures() {
    static std::unordered_map<MeasureKey, int, MeasureKeyHash> m;
    return m;
}

int measuredWidth(FontFace face, bool bold, int px, bool rtl, const char* script, std::string utf8) {
    MeasureKey key{std::move(utf8), px, face, bold, rtl, script};
    auto& cached = measures();
    if (auto it = cached.find(key); it != cached.end()) return it->second;
    TTF_Font* f = preparedFont(face, bold, px, rtl, script);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, key.utf8.c_str(), &w, &h) != 0) w = 0;
    // Only a real measurement is kept, so fonts that fail to open now are asked again later.
    if (f) {
        if (cached.size() >= kMaxMeasures) cached.clear();
        cached.emplace(std::move(key), w);
    }
    return w;
}

struct Metrics {
    bool fonts = false;
    int ascent = 0;
    int lineHeight = 0;
};

Metrics metricsFor(int px, bool bold, bool hasArabic) {
    Metrics m;
    TTF_Font* latin = Fonts::get(FontFace::Latin, bold, px);
    if (!latin) {
        m.ascent = static_cast<int>(std::lround(px * 0.95f));
        m.lineHeight = static_cast<int>(std::lround(px * 1.2f));
        return m;
    }
    m.fonts = true;
    m.ascent = TTF_FontAscent(latin);
    m.lineHeight = TTF_FontLineSkip(latin);
    // Arabic letters reach further below the baseline than Latin ones; the Arabic face's own
    // metrics would double the line height, so only the extra depth is added.
    if (hasArabic) {
        int latinDepth = -TTF_FontDescent(latin);
        int arabicDepth = static_cast<int>(std::lround(px * 0.45f));
        m.lineHeight += std::max(0, arabicDepth - latinDepth);
    }
    return m;
}

// One paragraph (no newlines) in reading order: code points, their faces and bidi levels.
class Paragraph {
public:
    Paragraph(std::string_view text, int px, bool bold, bool fonts, bool rtlBase)
        : px_(px), bold_(bold), fonts_(fonts) {
        text_ = unicode::sanitized(text);
        for (std::size_t i = 0; i < text_.size();) {
            offsets_.push_back(i);
            cps_.push_back(unicode::decode(text_, i));
        }
        offsets_.push_back(text_.size());
        const int n = count();
        faces_.assign(cps_.size(), FontFace::Latin);
        levels_.assign(cps_.size(), rtlBase ? 1 : 0);
        types_.assign(cps_.size(), FRIBIDI_TYPE_ON);
        rtl_ = rtlBase;
        if (n == 0) return;

        // Eastern Arabic digits are ordered as their Western counterparts would be.
        std::vector<FriBidiChar> chars(cps_.begin(), cps_.end());
        for (auto& c : chars)
            if (c >= 0x0660 && c <= 0x0669) c = '0' + (c - 0x0660);
        fribidi_get_bidi_types(chars.data(), n, types_.data());
        // Numbers alone ("00 : 59", "2-1") read left to right even in a right-to-left interface.
        const bool hasLetter = std::any_of(types_.begin(), types_.end(), isLetter);
        FriBidiParType direction = rtlBase && hasLetter ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;
        // Nothing right-to-left, no embeddings: every level is 0, as the full algorithm would find.
        if (direction == FRIBIDI_PAR_ON && std::all_of(types_.begin(), types_.end(), isPlainLeftToRight)) {
            levels_.assign(cps_.size(), 0);
            rtl_ = false;
            if (fonts) assignFaces();
            return;
        }
        std::vector<FriBidiBracketType> brackets(cps_.size());
        fribidi_get_bracket_types(chars.data(), n, types_.data(), brackets.data());
        if (fribidi_get_par_embedding_levels_ex(types_.data(), brackets.data(), n, &direction, levels_.data()) == 0) {
            log::error("Text direction could not be worked out; showing it left to right");
            levels_.assign(cps_.size(), 0);
            direction = FRIBIDI_PAR_LTR;
        }
        rtl_ = direction == FRIBIDI_PAR_RTL;
        if (fonts) assignFaces();
    }

    int count() const { return static_cast<int>(cps_.size()); }
    char32_t at(int k) const { return cps_[static_cast<std::size_t>(k)]; }
    bool rightToLeft() const { return rtl_; }

    std::string slice(int a, int b) const { return text_.substr(offsets_[a], offsets_[b] - offsets_[a]); }

    // Width of reading positions [a, b): the sum of its pieces of one level and one face, which
    // are the runs the line would show.
    int width(int a, int b) const {
        int w = 0;
        for (int k = a; k < b;) {
            int e = k + 1;
            while (e < b && levels_[e] == levels_[k] && faces_[e] == faces_[k]) ++e;
            w += pieceWidth(k, e);
            k = e;
        }
        return w;
    }

    // The line [a, b) reordered for display, runs left to right.
    std::vector<TextRun> runs(int a, int b) const {
        std::vector<TextRun> out;
        const int len = b - a;
        if (len <= 0) return out;
        std::vector<FriBidiLevel> levels = levels_;
        std::vector<FriBidiStrIndex> map(cps_.size());
        std::iota(map.begin(), map.end(), 0);
        FriBidiParType base = rtl_ ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        if (fribidi_reorder_line(0, types_.data(), len, a, base, levels.data(), nullptr, map.data()) == 0) {
            log::error("Text could not be reordered; showing it in reading order");
            std::iota(map.begin(), map.end(), 0);
        }
        int x = 0;
        for (int v = a; v < b;) {
            const int first = map[v];
            const bool rtl = levels[first] & 1;
            int lo = first, hi = first, e = v + 1;
            // Extend while the next shown character is the reading neighbour of one level and face.
            while (e < b) {
                int next = map[e];
                if (levels[next] != levels[first] || faces_[next] != faces_[first]) break;
                if (rtl ? next != lo - 1 : next != hi + 1) break;
                (rtl ? lo : hi) = next;
                ++e;
            }
            TextRun r;
            r.face = faces_[first];
            r.rightToLeft = rtl;
            r.start = lo - a;
            r.length = hi - lo + 1;
            r.utf8 = slice(lo, hi + 1);
            r.x = x;
            r.width = pieceWidth(lo, hi + 1, rtl);
            x += r.width;
            out.push_back(std::move(r));
            v = e;
        }
        return out;
    }

private:
    // A character that is neither a letter nor a mark takes the face of the nearest letter before
    // it (else after it), so "1" in an Arabic phrase is drawn by the Arabic face.
    void assignFaces() {
        const int n = count();
        // Per position: the face of the letter there, then (backwards) of the nearest letter at or after it.
        std::vector<signed char> letterFace(cps_.size(), -1), after(cps_.size(), -1);
        for (int k = 0; k < n; ++k) {
            if (!isLetter(types_[k]) || isMark(cps_[k])) continue;
            FontFace f = isArabicScript(cps_[k]) ? FontFace::Arabic : FontFace::Latin;
            if (!Fonts::provides(f, bold_, cps_[k]) && Fonts::provides(other(f), bold_, cps_[k])) f = other(f);
            letterFace[k] = static_cast<signed char>(f);
        }
        for (int k = n - 1, last = -1; k >= 0; --k) {
            if (letterFace[k] >= 0) last = letterFace[k];
            after[k] = static_cast<signed char>(last);
        }
        int before = -1;  // the nearest letter's face before k
        for (int k = 0; k < n; ++k) {
            char32_t c = cps_[k];
            if (letterFace[k] >= 0) {
                faces_[k] = static_cast<FontFace>(letterFace[k]);
                before = letterFace[k];
                continue;
            }
            FontFace f;
            if (isMark(c) && k > 0) f = faces_[k - 1];
            else if (before >= 0) f = static_cast<FontFace>(before);
            else if (after[k] >= 0) f = static_cast<FontFace>(after[k]);
            else f = isArabicScript(c) ? FontFace::Arabic : FontFace::Latin;
            if (!Fonts::provides(f, bold_, c) && Fonts::provides(other(f), bold_, c)) f = other(f);
            faces_[k] = f;
        }
    }

    int pieceWidth(int a, int b) const { return pieceWidth(a, b, levels_[a] & 1); }

    int pieceWidth(int a, int b, bool rtl) const {
        if (!fonts_) return (b - a) * std::max(1, px_ / 2);
        auto key = std::tuple{a, b, rtl};
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        const FontFace face = faces_[a];
        const int w = measuredWidth(face, bold_, px_, rtl, scriptOf(face, std::u32string_view(cps_).substr(a, b - a)),
                                    slice(a, b));
        widths_.emplace(key, w);
        return w;
    }

    std::string text_;
    int px_;
    bool bold_;
    bool fonts_;
    bool rtl_ = false;
    std::u32string cps_;
    std::vector<std::size_t> offsets_;
    std::vector<FontFace> faces_;
    std::vector<FriBidiCharType> types_;
    std::vector<FriBidiLevel> levels_;
    // Wrapping measures the same pieces again and again.
    mutable std::map<std::tuple<int, int, bool>, int> widths_;
};

// Greedy wrapping of one paragraph into reading ranges [a, b).
std::vector<std::pair<int, int>> wrapParagraph(const Paragraph& para, int maxWidth) {
    const int n = para.count();
    auto isSpace = [&](int k) { return para.at(k) == U' '; };
    // A break before reading position p must not separate a mark from the letter it sits on.
    auto canBreak = [&](int p) { return p <= 0 || p >= n || !isMark(para.at(p)); };

    std::vector<std::pair<int, int>> lines;
    if (para.width(0, n) <= maxWidth) {
        lines.push_back({0, n});
        return lines;
    }
    int p = 0;
    while (true) {
        const int start = p;
        int end = p;
        int q = p;
        bool brokeWord = false;
        while (q < n) {
            int ws = q;
            while (ws < n && isSpace(ws)) ++ws;
            if (ws == n) break;  // trailing spaces are dropped
            int we = ws;
            while (we < n && !isSpace(we)) ++we;
            if (para.width(start, we) <= maxWidth) {
                end = q = we;
                continue;
            }
            if (end == start) {
                // The word alone is too wide: take the longest prefix that fits, at least one letter.
                std::vector<int> cuts;
                for (int c = ws + 1; c < we; ++c)
                    if (canBreak(c)) cuts.push_back(c);
                auto fits = std::partition_point(cuts.begin(), cuts.end(),
                                                 [&](int c) { return para.width(start, c) <= maxWidth; });
                if (fits != cuts.begin()) end = *(fits - 1);
                else end = cuts.empty() ? we : cuts.front();
                brokeWord = true;
            }
            break;
        }
        lines.push_back({start, end});
        p = end;
        if (!brokeWord)
            while (p < n && isSpace(p)) ++p;
        if (p >= n) break;
    }
    return lines;
}

struct LayoutKey {
    std::string text;
    int px;
    int wrapWidth;  // -1: no wrapping
    bool bold;
    bool rtl;
    bool operator==(const LayoutKey&) const = default;
};
struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.px));
        mix(static_cast<std::size_t>(k.wrapWidth));
        mix(k.bold * 2u + k.rtl);
        return h;
    }
};

LruCache<LayoutKey, std::shared_ptr<const TextBlock>, LayoutKeyHash>& cache() {
    static LruCache<LayoutKey, std::shared_ptr<const TextBlock>, LayoutKeyHash> c(2048, 8u << 20);
    return c;
}

std::shared_ptr<const TextBlock> build(const LayoutKey& key, float pixelScale) {
    auto block = std::make_shared<TextBlock>();
    std::string_view text = key.text;
    block->pixelSize = key.px;
    block->bold = key.bold;
    block->pixelScale = pixelScale;

    bool hasArabic = false;
    for (std::size_t i = 0; i < text.size();)
        if (isArabicScript(unicode::decode(text, i))) {
            hasArabic = true;
            break;
        }
    Metrics m = metricsFor(key.px, key.bold, hasArabic);
    block->ascent = m.ascent;
    block->lineHeight = m.lineHeight;

    std::size_t begin = 0;
    while (true) {
        std::size_t nl = text.find('\n', begin);
        std::string_view line = text.substr(begin, nl == std::string_view::npos ? std::string_view::npos : nl - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Paragraph para(line, key.px, key.bold, m.fonts, key.rtl);
        std::vector<std::pair<int, int>> ranges;
        if (key.wrapWidth >= 0) ranges = wrapParagraph(para, key.wrapWidth);
        else ranges.push_back({0, para.count()});
        for (auto [a, b] : ranges) {
            TextLine tl;
            tl.utf8 = para.slice(a, b);
            tl.rightToLeft = para.rightToLeft();
            tl.runs = para.runs(a, b);
            for (auto& r : tl.runs) tl.width += r.width;
            block->width = std::max(block->width, tl.width);
            block->lines.push_back(std::move(tl));
        }
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }
    block->height = static_cast<int>(block->lines.size()) * block->lineHeight;
    return block;
}

}  // namespace

float TextLayout::currentPixelScale() { return Screen::canvasViewport().height / Screen::kReferenceHeight; }

bool TextLayout::interfaceRightToLeft() { return Localization::IsRightToLeft(); }

int TextLayout::pixelSize(float fontSize, float pixelScale) {
    float px = fontSize * pixelScale;
    if (!(px > 0)) return Fonts::kMinPixelSize;
    return std::clamp(static_cast<int>(std::lround(std::min(px, 1e6f))), Fonts::kMinPixelSize, Fonts::kMaxPixelSize);
}

std::shared_ptr<const TextBlock> TextLayout::layout(std::string_view utf8, float maxWidth, const TextStyle& style,
                                                    float pixelScale) {
    if (!(pixelScale > 0)) pixelScale = 1;
    LayoutKey key;
    key.text = std::string(utf8);
    key.px = pixelSize(style.fontSize, pixelScale);
    float wrapPx = maxWidth * pixelScale;
    // A small tolerance so a box measured from the same text does not wrap it.
    key.wrapWidth = style.wrap && maxWidth > 0 ? static_cast<int>(std::floor(std::min(wrapPx, 1e7f) + 0.01f)) : -1;
    key.bold = style.bold;
    key.rtl = style.rightToLeft || interfaceRightToLeft();
    if (auto* hit = cache().find(key)) {
        if ((*hit)->pixelScale == pixelScale) return *hit;
        // Same pixel metrics at a different scale: share the lines, rescale the canvas size.
        auto copy = std::make_shared<TextBlock>(**hit);
        copy->pixelScale = pixelScale;
        return copy;
    }
    auto block = build(key, pixelScale);
    std::size_t cost = key.text.size() + 64;
    for (auto& l : block->lines) {
        cost += l.utf8.size() + 64;
        for (auto& r : l.runs) cost += r.utf8.size() + 64;
    }
    cache().put(std::move(key), block, cost);
    return block;
}

Vector2 TextLayout::lineOrigin(const TextBlock& block, std::size_t index, const Rect& box, TextAlign align) {
    int a = static_cast<int>(align);
    int h = a % 3, v = a / 3;
    int lineWidth = index < block.lines.size() ? block.lines[index].width : 0;
    float x = box.x + (box.width - lineWidth) * 0.5f * h;
    float y = box.y + (box.height - block.height) * 0.5f * v + static_cast<float>(index) * block.lineHeight;
    return {std::round(x), std::round(y)};
}

std::vector<CharSpan> TextLayout::characterSpans(const TextBlock& block, const TextLine& line) {
    int total = 0;
    for (auto& r : line.runs) total = std::max(total, r.start + r.length);
    std::vector<CharSpan> spans(static_cast<std::size_t>(total));
    for (auto& r : line.runs) {
        std::u32string cps;
        for (std::size_t i = 0; i < r.utf8.size();) cps.push_back(unicode::decode(r.utf8, i));
        TTF_Font* f = preparedFont(r.face, block.bold, block.pixelSize, r.rightToLeft, scriptOf(r.face, cps));
        // Prefix widths approximate where each letter ends; a joined letter's form changes a little.
        std::vector<int> edge(cps.size() + 1, 0);
        std::string prefix;
        for (std::size_t k = 0; k < cps.size(); ++k) {
            unicode::append(prefix, cps[k]);
            int w = 0, h = 0;
            if (f && TTF_SizeUTF8(f, prefix.c_str(), &w, &h) == 0) edge[k + 1] = std::max(edge[k], w);
            else edge[k + 1] = edge[k] + std::max(1, block.pixelSize / 2);
        }
        const float scale = edge.back() > 0 ? static_cast<float>(r.width) / static_cast<float>(edge.back()) : 0;
        for (std::size_t k = 0; k < cps.size() && r.start + k < spans.size(); ++k) {
            float a = edge[k] * scale, b = edge[k + 1] * scale;
            CharSpan& s = spans[r.start + k];
            s.rightToLeft = r.rightToLeft;
            s.left = r.rightToLeft ? r.x + r.width - b : r.x + a;
            s.right = r.rightToLeft ? r.x + r.width - a : r.x + b;
        }
    }
    return spans;
}

SDL_Surface* TextLayout::renderLine(const TextBlock& block, const TextLine& line) {
    if (line.runs.empty() || line.width <= 0) return nullptr;
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<Piece> pieces;
    int w = line.width;
    // Some glyphs hang below the font's descent (an underscore at small sizes): the picture
    // grows to hold them rather than cut them off at the line's height.
    int h = block.lineHeight;
    for (auto& r : line.runs) {
        std::u32string cps;
        for (std::size_t i = 0; i < r.utf8.size();) cps.push_back(unicode::decode(r.utf8, i));
        TTF_Font* f = preparedFont(r.face, block.bold, block.pixelSize, r.rightToLeft, scriptOf(r.face, cps));
        if (!f) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        Piece p{s, r.x, block.ascent - TTF_FontAscent(f)};
        w = std::max(w, p.x + s->w);
        h = std::max(h, p.y + s->h);
        pieces.push_back(p);
    }
    if (pieces.empty()) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out) {
        // Transparent white, so blending coverage in keeps the colour white at the edges.
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
        for (auto& p : pieces) {
            SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{p.x, p.y, p.surface->w, p.surface->h};
            SDL_BlitSurface(p.surface, nullptr, out, &dst);
        }
    }
    for (auto& p : pieces) SDL_FreeSurface(p.surface);
    return out;
}

std::size_t TextLayout::cachedLayouts() { return cache().size(); }
void TextLayout::clearCache() {
    cache().clear();
    measures().clear();
}

}  // namespace pf
