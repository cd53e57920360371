#include "platform/text/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/camera/screen.h"
#include "platform/render/texture_cache_lru.h"

namespace pf {
namespace {

// Decodes one UTF-8 sequence at s[i]; malformed bytes become U+FFFD one byte at a time.
char32_t decode(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

bool isArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Characters that read the same in either face and so should not split a run.
bool isNeutral(char32_t c) {
    if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return c == 0xA0 || (c >= 0x2000 && c <= 0x206F);
}

// Marks that sit on the previous character; a line never breaks before one.
bool isMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) ||
           c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200C || c == 0x200D;
}

FontFace other(FontFace f) { return f == FontFace::Latin ? FontFace::Arabic : FontFace::Latin; }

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

// One paragraph (no newlines) as code points with their faces, measured by visual ranges.
class Paragraph {
public:
    Paragraph(std::string_view text, int px, bool bold, bool fonts) : text_(text), px_(px), bold_(bold), fonts_(fonts) {
        for (std::size_t i = 0; i < text.size();) {
            offsets_.push_back(i);
            cps_.push_back(decode(text, i));
        }
        offsets_.push_back(text.size());
        faces_.resize(cps_.size(), FontFace::Latin);
        if (!fonts) return;
        for (std::size_t k = 0; k < cps_.size(); ++k) {
            char32_t c = cps_[k];
            if (k > 0 && (isNeutral(c) || isMark(c)) && Fonts::provides(faces_[k - 1], bold, c)) {
                faces_[k] = faces_[k - 1];
                continue;
            }
            FontFace preferred = isArabicScript(c) ? FontFace::Arabic : FontFace::Latin;
            if (!Fonts::provides(preferred, bold, c) && Fonts::provides(other(preferred), bold, c))
                preferred = other(preferred);
            faces_[k] = preferred;
        }
    }

    int count() const { return static_cast<int>(cps_.size()); }
    char32_t at(int k) const { return cps_[static_cast<std::size_t>(k)]; }

    // Runs of one face over code points [a, b), laid side by side from x = 0.
    std::vector<TextRun> runs(int a, int b) const {
        std::vector<TextRun> out;
        int x = 0;
        for (int k = a; k < b;) {
            int e = k + 1;
            while (e < b && faces_[e] == faces_[k]) ++e;
            TextRun r;
            r.face = faces_[k];
            r.utf8 = std::string(text_.substr(offsets_[k], offsets_[e] - offsets_[k]));
            r.x = x;
            r.width = widthOf(r.face, r.utf8, e - k);
            x += r.width;
            out.push_back(std::move(r));
            k = e;
        }
        return out;
    }

    int width(int a, int b) const {
        int w = 0;
        for (auto& r : runs(a, b)) w += r.width;
        return w;
    }

    std::string slice(int a, int b) const {
        return std::string(text_.substr(offsets_[a], offsets_[b] - offsets_[a]));
    }

private:
    int widthOf(FontFace face, const std::string& s, int codePoints) const {
        if (!fonts_) return codePoints * std::max(1, px_ / 2);
        TTF_Font* f = Fonts::get(face, bold_, px_);
        int w = 0, h = 0;
        if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    std::string_view text_;
    int px_;
    bool bold_;
    bool fonts_;
    std::vector<char32_t> cps_;
    std::vector<std::size_t> offsets_;
    std::vector<FontFace> faces_;
};

// Greedy wrapping of one paragraph into visual ranges [a, b). Written once over "reading"
// positions; for right-to-left text reading position p is visual boundary n - p.
std::vector<std::pair<int, int>> wrapParagraph(const Paragraph& para, int maxWidth, bool rtl) {
    const int n = para.count();
    auto vis = [&](int a, int b) { return rtl ? std::pair{n - b, n - a} : std::pair{a, b}; };
    auto width = [&](int a, int b) {
        auto [va, vb] = vis(a, b);
        return para.width(va, vb);
    };
    auto isSpace = [&](int k) { return para.at(rtl ? n - 1 - k : k) == U' '; };
    // A break at reading position p must not separate a mark from the letter it sits on.
    auto canBreak = [&](int p) {
        int v = rtl ? n - p : p;
        return v <= 0 || v >= n || !isMark(para.at(v));
    };

    std::vector<std::pair<int, int>> lines;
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
            if (width(start, we) <= maxWidth) {
                end = q = we;
                continue;
            }
            if (end == start) {
                // The word alone is too wide: take the longest prefix that fits, at least one letter.
                std::vector<int> cuts;
                for (int c = ws + 1; c < we; ++c)
                    if (canBreak(c)) cuts.push_back(c);
                auto fits = std::partition_point(cuts.begin(), cuts.end(),
                                                 [&](int c) { return width(start, c) <= maxWidth; });
                if (fits != cuts.begin()) end = *(fits - 1);
                else end = cuts.empty() ? we : cuts.front();
                brokeWord = true;
            }
            break;
        }
        lines.push_back(vis(start, end));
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
        if (isArabicScript(decode(text, i))) {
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
        Paragraph para(line, key.px, key.bold, m.fonts);
        std::vector<std::pair<int, int>> ranges;
        if (key.wrapWidth >= 0) ranges = wrapParagraph(para, key.wrapWidth, key.rtl);
        else ranges.push_back({0, para.count()});
        for (auto [a, b] : ranges) {
            TextLine tl;
            tl.utf8 = para.slice(a, b);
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
    key.rtl = style.rightToLeft;
    if (auto* hit = cache().find(key)) {
        if ((*hit)->pixelScale == pixelScale) return *hit;
        // Same pixel metrics at a different scale: share the lines, rescale the canvas size.
        auto copy = std::make_shared<TextBlock>(**hit);
        copy->pixelScale = pixelScale;
        return copy;
    }
    auto block = build(key, pixelScale);
    std::size_t cost = key.text.size() + 64;
    for (auto& l : block->lines) cost += 2 * l.utf8.size() + 64 * l.runs.size() + 64;
    cache().put(std::move(key), block, cost);
    return block;
}

Vector2 TextLayout::lineOrigin(const TextBlock& block, std::size_t index, const Rect& box, TextAlign align,
                               bool rightToLeft) {
    int a = static_cast<int>(align);
    int h = a % 3, v = a / 3;
    if (rightToLeft && h != 1) h = 2 - h;
    int lineWidth = index < block.lines.size() ? block.lines[index].width : 0;
    float x = box.x + (box.width - lineWidth) * 0.5f * h;
    float y = box.y + (box.height - block.height) * 0.5f * v + static_cast<float>(index) * block.lineHeight;
    return {std::round(x), std::round(y)};
}

SDL_Surface* TextLayout::renderLine(const TextBlock& block, const TextLine& line) {
    if (line.runs.empty() || line.width <= 0) return nullptr;
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<Piece> pieces;
    int w = line.width;
    for (auto& r : line.runs) {
        TTF_Font* f = Fonts::get(r.face, block.bold, block.pixelSize);
        if (!f) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        Piece p{s, r.x, block.ascent - TTF_FontAscent(f)};
        w = std::max(w, p.x + s->w);
        pieces.push_back(p);
    }
    if (pieces.empty()) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, block.lineHeight, 32, SDL_PIXELFORMAT_ARGB8888);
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
void TextLayout::clearCache() { cache().clear(); }

}  // namespace pf
