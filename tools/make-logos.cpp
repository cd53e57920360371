// Draws the game's own logos: a badge for every team, league and cup of the built-in tables,
// the "default" and "cup" logos, and the few icons (the money balance's banknote among them).
// Everything is derived from the record (a hash of its name picks shape, colours and pattern),
// so running it again gives the same files.
//
//   make-logos ASSETS_FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_tables.h"
#include "platform/render/texture.h"

namespace fs = std::filesystem;
using namespace pf;

namespace {

// Badges are laid out in 0..1 coordinates, so another size rescales the picture without moving any
// shape.
constexpr int kSize = 128;
constexpr int kSamples = 4;  // per axis, for smooth edges

// badgeFor cuts its choices out of this value, so changing a constant here gives the badges new
// looks. The multiplication wraps in unsigned 64-bit arithmetic, and reading the bytes as unsigned
// char keeps those above 0x7F from being sign-extended, so a name hashes alike on every platform.
uint64_t hashOf(const std::string& s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// ---- 5x7 capital letters and digits -------------------------------------------------------
const char* glyph(char c) {
    // Each string holds seven rows of five dots, top row first, so the dot at (row, col) is
    // character row * 5 + col. Lower-case letters have no entry.
    static const std::array<std::pair<char, const char*>, 38> font = {{
        {'A', "01110100011000111111100011000110001"}, {'B', "11110100011000111110100011000111110"},
        {'C', "01110100011000010000100001000101110"}, {'D', "11110100011000110001100011000111110"},
        {'E', "11111100001000011110100001000011111"}, {'F', "11111100001000011110100001000010000"},
        {'G', "01110100011000010111100011000101111"}, {'H', "10001100011000111111100011000110001"},
        {'I', "01110001000010000100001000010001110"}, {'J', "00111000100001000010000101001001100"},
        {'K', "10001100101010011000101001001010001"}, {'L', "10000100001000010000100001000011111"},
        {'M', "10001110111010110101100011000110001"}, {'N', "10001100011100110101100111000110001"},
        {'O', "01110100011000110001100011000101110"}, {'P', "11110100011000111110100001000010000"},
        {'Q', "01110100011000110001101011001001101"}, {'R', "11110100011000111110101001001010001"},
        {'S', "01111100001000001110000010000111110"}, {'T', "11111001000010000100001000010000100"},
        {'U', "10001100011000110001100011000101110"}, {'V', "10001100011000110001100010101000100"},
        {'W', "10001100011000110101101011010101010"}, {'X', "10001100010101000100010101000110001"},
        {'Y', "10001100010101000100001000010000100"}, {'Z', "11111000010001000100010001000011111"},
        {'0', "01110100011001110101110011000101110"}, {'1', "00100011000010000100001000010001110"},
        {'2', "01110100010000100010001000100011111"}, {'3', "11111000100010000010000011000101110"},
        {'4', "00010001100101010010111110001000010"}, {'5', "11111100001111000001000011000101110"},
        {'6', "00110010001000011110100011000101110"}, {'7', "11111000010001000100010000100001000"},
        {'8', "01110100011000101110100011000101110"}, {'9', "01110100011000101111000010001001100"},
        {'?', "01110100010000100010001000000000100"}, {' ', "00000000000000000000000000000000000"},
    }};
    for (auto& [k, bits] : font)
        if (k == c) return bits;
    // onText draws a character without a glyph as a blank of normal width.
    return nullptr;
}

// First letter of a UTF-8 word as a plain capital (accents dropped).
char capitalOf(const std::string& word) {
    // A result of 0 means the word gives no initial, and initialsOf then passes over it.
    if (word.empty()) return 0;
    unsigned char b0 = word[0];
    if (b0 < 0x80) return std::isalnum(b0) ? char(std::toupper(b0)) : 0;
    if (word.size() < 2) return 0;
    // Joins the payload bits of a two-byte UTF-8 sequence: C3 89 gives (3 << 6) | 9 = 0xC9, which
    // the table turns into 'E'. Accented letters that are not listed, lower-case ones among them,
    // give 0.
    unsigned cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(word[1]) & 0x3F);
    static const std::pair<unsigned, char> latin[] = {
        {0xC0, 'A'}, {0xC1, 'A'}, {0xC2, 'A'}, {0xC3, 'A'}, {0xC7, 'C'}, {0xC9, 'E'}, {0xCA, 'E'}, {0xCD, 'I'},
        {0xD3, 'O'}, {0xD4, 'O'}, {0xD6, 'O'}, {0xDA, 'U'}, {0xDC, 'U'}, {0x130, 'I'}, {0x15E, 'S'}, {0x11E, 'G'}};
    for (auto& [c, a] : latin)
        if (c == cp) return a;
    return 0;
}

// Up to three initials, skipping the club-form words so "FC Lornbach" reads "L".
std::string initialsOf(const std::string& name, size_t most = 3) {
    // Whole words are compared and case counts, so "AL" is kept where "Al" is dropped.
    static const std::vector<std::string> filler = {"FC", "SC", "AC", "AS", "US", "SV", "TSV", "VV", "EC", "SK",
                                                    "CF", "Club", "Al", "of", "and", "the", "de", "das", "des"};
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string w; in >> w;)
        if (std::find(filler.begin(), filler.end(), w) == filler.end()) words.push_back(w);
    std::string out;
    // Words without a usable capital take no place in the limit. "1. FC Lornbach" gives "1L": "1."
    // starts with a digit, and "FC" has already been dropped.
    for (auto& w : words)
        if (char c = capitalOf(w); c && out.size() < most) out.push_back(c);
    // A name made up of filler words, or an empty one, still gets a mark on its band.
    if (out.empty()) out = "?";
    return out;
}

// ---- colours and shapes ---------------------------------------------------------------------
const Color kPalette[] = {
    Color::FromBytes(200, 16, 46),  Color::FromBytes(0, 82, 155),   Color::FromBytes(255, 205, 0),
    Color::FromBytes(0, 122, 61),   Color::FromBytes(20, 20, 24),   Color::FromBytes(245, 245, 245),
    Color::FromBytes(108, 29, 130), Color::FromBytes(240, 110, 20), Color::FromBytes(110, 180, 230),
    Color::FromBytes(130, 20, 40),  Color::FromBytes(0, 150, 140),  Color::FromBytes(25, 40, 90),
};
constexpr int kPaletteSize = int(sizeof(kPalette) / sizeof(kPalette[0]));
const Color kGold = Color::FromBytes(232, 186, 60);

float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
// Picks dark or white ink for lettering on c. The gold used here has a luminance of about 0.73, so
// it would take the dark ink.
Color contrastOn(Color c) { return luminance(c) > 0.55f ? Color::FromBytes(20, 20, 24) : Color::white(); }

// badgeFor casts a number from 0 to 3 to this type, so reordering the values changes the shapes of
// existing badges, and a fifth one is not picked until the modulus there grows too.
enum class Shape { Circle, Shield, Rounded, Diamond };

// Signed-ish inside tests in unit coordinates (0..1, y down); `inset` shrinks the shape.
bool inside(Shape s, float x, float y, float inset) {
    float cx = x - 0.5f, cy = y - 0.5f;
    switch (s) {
        case Shape::Circle: return std::hypot(cx, cy) < 0.47f - inset;
        case Shape::Rounded: {
            float r = 0.14f, half = 0.44f - inset;
            // qx and qy measure how far the point lies beyond an inner square whose sides are r
            // short of the edge. Both are zero over that square, so the distance test rounds just
            // the corners. The inset moves the sides in but leaves the corner radius as it is.
            float qx = std::max(std::abs(cx) - (half - r), 0.f), qy = std::max(std::abs(cy) - (half - r), 0.f);
            return std::hypot(qx, qy) < r && std::abs(cx) < half && std::abs(cy) < half;
        }
        // The sides run at 45 degrees, where moving an edge in by a distance d lowers the sum by d
        // times the square root of 2. The factor 1.4 therefore keeps the border about as thick as
        // on the other shapes.
        case Shape::Diamond: return std::abs(cx) + std::abs(cy) < 0.49f - inset * 1.4f;
        case Shape::Shield: {
            float top = 0.07f + inset, half = 0.41f - inset;
            if (y < top || std::abs(cx) > half) return false;
            if (y < 0.55f) return true;
            // The lower half narrows to a point along a circle arc on each side.
            float t = (y - 0.55f) / (0.95f - inset - 0.55f);
            // At y = 0.55 t is 0 and the width is still the full half, so the curve meets the
            // straight sides without a step. At t = 1 the width has shrunk to nothing.
            return t < 1 && std::abs(cx) < half * std::sqrt(std::max(0.f, 1 - t * t));
        }
    }
    return false;
}

bool star(float x, float y, float cx, float cy, float r) {
    float dx = x - cx, dy = y - cy;
    float d = std::hypot(dx, dy);
    if (d > r) return false;
    // With y down, straight up is -90 degrees in atan2. The quarter turn makes that zero, so one
    // point of the star faces up.
    float a = std::atan2(dy, dx) + float(M_PI) / 2;
    // The angle can still be negative here, down to -1.25 points, and fmod would keep the sign.
    // Adding 10 whole points makes it positive without changing the fraction. A fraction of 0 is a
    // tip at full radius, and 0.5 is the notch at 0.45 of it.
    float k = std::fmod(a * 5 / (2 * float(M_PI)) + 10.f, 1.f);  // position within one point
    float edge = r * (0.45f + 0.55f * std::abs(1 - 2 * k));
    return d < edge;
}

// Text of `letters` centred at (cx, cy) with letter height h; true when (x, y) is on a dot.
bool onText(const std::string& letters, float x, float y, float cx, float cy, float h) {
    // A letter takes six cells, five of dots and one of gap, and the last gap is left off: three
    // letters are 17 cells wide. With no letters the width is negative, so the bounds test below
    // rejects every point.
    float cell = h / 7, w = letters.size() * 6 * cell - cell;
    float left = cx - w / 2, top = cy - h / 2;
    if (y < top || y >= top + h || x < left || x >= left + w) return false;
    int row = int((y - top) / cell), col = int((x - left) / cell);
    int letter = col / 6, inLetter = col % 6;
    // The sixth column is the gap between letters. The second test guards the index into letters
    // should rounding at the right edge give one column too many.
    if (inLetter == 5 || letter >= int(letters.size())) return false;
    const char* bits = glyph(letters[letter]);
    return bits && bits[row * 5 + inLetter] == '1';
}

bool trophy(float x, float y, float cx, float cy, float s) {
    // From here on the cup is drawn in its own units, and taking the absolute value of u mirrors
    // it left and right. The parts run from v = -0.85 at the rim to 0.75 at the foot. At the size
    // colourAt asks for, that is y from about 0.20 to 0.615, which stays above the lettering band.
    float u = (x - cx) / s, v = (y - cy) / s;  // about -1..1
    // Half an ellipse, 0.55 to each side at v = -0.8 and closing to nothing at v = 0.1, where the
    // stem takes over.
    bool bowl = v > -0.8f && v < 0.1f && std::abs(u) < 0.55f * std::sqrt(std::max(0.f, 1 - std::pow((v + 0.8f) / 0.9f, 2.f)));
    bool rim = v > -0.85f && v < -0.7f && std::abs(u) < 0.6f;
    // Each handle is a ring around the point 0.62 out from the middle, from 0.1 to 0.2 in radius.
    // Its inner part overlaps the bowl.
    float hx = std::abs(u) - 0.62f, hy = v + 0.45f;
    bool handle = std::hypot(hx, hy) < 0.2f && std::hypot(hx, hy) > 0.1f;
    bool stem = v >= 0.1f && v < 0.5f && std::abs(u) < 0.1f;
    bool base = v >= 0.5f && v < 0.75f && std::abs(u) < 0.38f;
    return bowl || rim || handle || stem || base;
}

// A full description of one badge, filled in by badgeFor or by hand in main and then read by
// render through colourAt. With a flag set, pattern, stripes, primary and secondary no longer
// show.
struct Badge {
    Shape shape = Shape::Shield;
    Color primary, secondary, border;
    int pattern = 0;  // 0 plain, 1 vertical stripes, 2 hoops, 3 sash, 4 halves, 5 quarters, 6 chevron
    // Counts the bands across the whole unit square for patterns 1 and 2; the other patterns
    // ignore it.
    int stripes = 5;
    int stars = 0;
    // Adds the trophy and moves the lettering band down to make room for it.
    bool cup = false;
    std::string letters;
    std::shared_ptr<Texture> flag;  // nations wear their flag
};

// Takes the nearest pixel. Coordinates outside 0..1 are clamped, so the flag's edge pixels carry
// on beyond its area.
Color sampleFlag(const Texture& flag, float u, float v) {
    int x = std::clamp(int(u * flag.width()), 0, flag.width() - 1);
    int y = std::clamp(int(v * flag.height()), 0, flag.height() - 1);
    return flag.GetPixel(x, y);
}

// Gives the colour at one point, or nothing outside the shape. The layers are tested from the
// front back and the first hit wins: border, trophy, stars, lettering band, field. Moving a test
// changes what covers what; the band, for example, is cut off at the border because the border
// comes first.
std::optional<Color> colourAt(const Badge& b, float x, float y) {
    if (!inside(b.shape, x, y, 0)) return std::nullopt;
    if (!inside(b.shape, x, y, 0.045f)) return b.border;
    Color field = b.primary;
    if (b.flag) {
        // The flag fills the badge's middle band; its colours reach the rim.
        field = sampleFlag(*b.flag, (x - 0.08f) / 0.84f, (y - 0.14f) / 0.58f);
    } else {
        bool alt = false;
        switch (b.pattern) {
            // Odd bands take the secondary colour. With 5 stripes, x = 0.3 gives int(1.5) = 1,
            // which is odd, and x = 0.5 gives 2, which stays primary.
            case 1: alt = int(x * b.stripes) % 2 == 1; break;
            case 2: alt = int(y * b.stripes) % 2 == 1; break;
            case 3: alt = std::abs((x - y)) < 0.16f; break;
            case 4: alt = x > 0.5f; break;
            case 5: alt = (x > 0.5f) != (y > 0.5f); break;
            case 6: alt = std::abs(y - 0.35f - std::abs(x - 0.5f) * 0.8f) < 0.08f; break;
            default: break;
        }
        if (alt) field = b.secondary;
    }
    if (b.cup && trophy(x, y, 0.5f, 0.42f, 0.26f)) return kGold;
    for (int i = 0; i < b.stars; ++i) {
        // Centres the row of stars whatever their number: three stand at 0.36, 0.5 and 0.64. The
        // step of 0.14 is wider than a star's 0.12, so they do not touch.
        float sx = 0.5f + (i - (b.stars - 1) / 2.0f) * 0.14f;
        if (star(x, y, sx, 0.2f, 0.06f)) return kGold;
    }
    // A band across the lower middle carries the initials.
    float bandTop = b.cup ? 0.7f : 0.56f, bandBottom = bandTop + 0.2f;
    if (y > bandTop && y < bandBottom) {
        Color band = b.flag ? Color::FromBytes(20, 24, 40) : b.border;
        Color ink = contrastOn(band);
        // Letters are 0.13 high until the text would grow wider than 0.72 of the badge. Six still
        // fit at full height, while eight shrink to 0.105. Counting at least one letter avoids
        // dividing by zero when there are none.
        float h = std::min(0.13f, 0.72f / (6.f / 7.f * std::max<size_t>(b.letters.size(), 1)));
        return onText(b.letters, x, y, 0.5f, (bandTop + bandBottom) / 2, h) ? ink : band;
    }
    return field;
}

// A picture sampled kSamples x kSamples times per pixel from `colourAt` (unit coordinates,
// y down; none is transparent).
Texture render(const std::function<std::optional<Color>(float, float)>& colourAt) {
    Texture t(kSize, kSize);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            float r = 0, g = 0, bl = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    float x = (px + (sx + 0.5f) / kSamples) / kSize, y = (py + (sy + 0.5f) / kSamples) / kSize;
                    if (auto c = colourAt(x, y)) {
                        r += c->r;
                        g += c->g;
                        bl += c->b;
                        a += 1;
                    }
                }
            // Straight (not premultiplied) colour: average of the covered samples.
            float n = kSamples * kSamples;
            if (a > 0) t.SetPixel(px, py, Color(r / a, g / a, bl / a, a / n));
        }
    return t;
}

Texture render(const Badge& b) {
    return render([&b](float x, float y) { return colourAt(b, x, y); });
}

// ---- the money icon: two green banknotes, the front one with the game's ball in its seal ----

// Distance outside a rounded rectangle of half size (hx, hy) and corner radius r, centred at 0.
float roundedRectDistance(float x, float y, float hx, float hy, float r) {
    float qx = std::abs(x) - (hx - r), qy = std::abs(y) - (hy - r);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

struct Note {
    float cx, cy, turn;  // centre and rotation (radians)
    Color paper, edge, line, seal;
};

std::optional<Color> noteAt(const Note& n, float x, float y, bool face) {
    const float c = std::cos(n.turn), s = std::sin(n.turn);
    const float u = (x - n.cx) * c + (y - n.cy) * s, v = -(x - n.cx) * s + (y - n.cy) * c;
    constexpr float hx = 0.43f, hy = 0.25f;
    const float d = roundedRectDistance(u, v, hx, hy, 0.05f);
    if (d > 0) return std::nullopt;
    if (d > -0.032f) return n.edge;
    // A thin frame line inside the edge, and a dot in each of its corners.
    const float frame = roundedRectDistance(u, v, hx - 0.075f, hy - 0.075f, 0.03f);
    if (std::abs(frame) < 0.011f) return n.line;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f})
            if (std::hypot(u - sx * (hx - 0.14f), v - sy * (hy - 0.13f)) < 0.035f) return n.line;
    if (!face) return n.paper;
    // The seal: a ring round the game's ball.
    const float r = std::hypot(u, v);
    if (r < 0.145f && r > 0.118f) return n.edge;
    if (r < 0.118f) {
        if (r < 0.085f) {
            if (r < 0.03f || std::hypot(u - 0.05f, v - 0.035f) < 0.018f || std::hypot(u + 0.05f, v - 0.035f) < 0.018f ||
                std::hypot(u, v + 0.06f) < 0.018f)
                return Color::FromBytes(34, 40, 52);
            return Color::white();
        }
        return n.seal;
    }
    // Wavy guilloche bands either side of the seal.
    if (std::abs(u) > 0.2f && std::abs(u) < 0.3f && std::abs(v - 0.035f * std::sin(u * 60)) < 0.012f) return n.line;
    return n.paper;
}

std::optional<Color> banknoteAt(float x, float y) {
    const Note front{0.47f, 0.57f, -0.1f, Color::FromBytes(64, 178, 92), Color::FromBytes(22, 106, 50),
                     Color::FromBytes(168, 230, 176), Color::FromBytes(118, 206, 134)};
    const Note back{0.56f, 0.41f, 0.16f, Color::FromBytes(44, 146, 72), Color::FromBytes(16, 84, 40),
                    Color::FromBytes(120, 200, 136), Color::FromBytes(96, 180, 112)};
    if (auto c = noteAt(front, x, y, true)) return c;
    // The back note's shadow falls a little below the front one's edge.
    return noteAt(back, x, y, false);
}

// The key settles the whole look and the name gives just the initials, so a changed name keeps its
// badge as long as the key stays the same. Each choice reads the hash from a different bit
// position, and changing a shift or a modulus redraws existing badges.
Badge badgeFor(const std::string& key, const std::string& name) {
    uint64_t h = hashOf(key);
    Badge b;
    b.shape = Shape(h % 4);
    int p = int((h >> 8) % kPaletteSize);
    int s = int((h >> 16) % (kPaletteSize - 1));
    // The second index is drawn from one colour fewer and steps over the first, so the two always
    // differ. With p = 3, a drawn 3 becomes 4 and a drawn 2 stays.
    if (s >= p) ++s;
    b.primary = kPalette[p];
    b.secondary = kPalette[s];
    // A near-white border would vanish on a near-white field, so that one gets dark blue. The
    // yellow, at about 0.79, stays just under the limit.
    b.border = luminance(b.primary) > 0.8f ? kPalette[11] : Color::FromBytes(250, 250, 250);
    // About one badge in three takes a coloured border instead. Four steps on in a palette of
    // twelve can never land on the primary colour again.
    if (luminance(b.primary) < 0.8f && (h >> 24) % 3 == 0) b.border = kPalette[(p + 4) % kPaletteSize];
    b.pattern = int((h >> 32) % 7);
    b.stripes = 3 + int((h >> 40) % 5);
    // Roughly a quarter of the badges carry stars, from one to three of them.
    b.stars = int((h >> 48) % 4) == 3 ? 1 + int((h >> 52) % 3) : 0;
    b.letters = initialsOf(name);
    return b;
}

// False when encoding gave no data or the stream reports an error. The file has been opened for
// writing by then, so a failure can leave an empty or partial one behind.
bool save(const Texture& t, const fs::path& path) {
    auto png = t.EncodeToPNG();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return !png.empty() && bool(out);
}

// A file that cannot be opened reads as an empty string, with no error raised here.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-logos ASSETS_FOLDER\n");
        return 2;
    }
    fs::path assets = argv[1];
    fs::path logos = assets / "Logos", icons = assets / "Icons";
    fs::create_directories(logos);
    fs::create_directories(icons);
    int written = 0;
    std::set<std::string> done;
    auto emit = [&](const std::string& icon, const Badge& b) {
        std::string file = catalogue_tables::trim(icon);
        if (file.empty() || !done.insert(file).second) return true;
        if (!save(render(b), logos / (file + ".png"))) {
            std::fprintf(stderr, "make-logos: cannot write %s\n", file.c_str());
            return false;
        }
        ++written;
        return true;
    };

    try {
        auto teams = catalogue_tables::parseTeams(readText(assets / "data/teams.csv"));
        auto leagues = catalogue_tables::parseLeagues(readText(assets / "data/leagues.csv"));
        auto cups = catalogue_tables::parseCups(readText(assets / "data/cups.csv"));
        for (auto& t : teams) {
            Badge b = badgeFor(t->teamIcon.value_or("") + t->name.value_or(""), t->name.value_or(""));
            const std::string icon = t->teamIcon.value_or("");
            if (icon.rfind("nat_", 0) == 0) {
                // Scaled smoothly first: the source flags are only 16 pixels wide.
                if (auto flag = Texture::LoadFromFile((assets / "Flags" / (icon.substr(4) + ".png")).string()))
                    b.flag = flag->Resized(flag->width() * 8, flag->height() * 8);
                b.shape = Shape::Shield;
                b.border = kGold;
                std::string n = t->name.value_or("");
                b.letters.clear();
                for (char c : n)
                    if (std::isalpha(static_cast<unsigned char>(c)) && b.letters.size() < 3)
                        b.letters.push_back(char(std::toupper(static_cast<unsigned char>(c))));
            }
            if (!emit(icon, b)) return 1;
        }
        for (auto& l : leagues) {
            Badge b = badgeFor(l->leagueIcon.value_or(""), l->leagueName.value_or(""));
            b.shape = Shape::Circle;
            b.pattern = 0;
            b.stars = 3;
            b.letters = initialsOf(l->leagueName.value_or(""), 3);
            if (!emit(l->leagueIcon.value_or(""), b)) return 1;
        }
        for (auto& c : cups) {
            Badge b = badgeFor(c->iconName.value_or(""), c->cupName.value_or(""));
            b.shape = c->size >= 32 ? Shape::Circle : Shape::Rounded;
            b.pattern = 2;
            b.stripes = 9;
            b.cup = true;
            b.letters = c->shortName.value_or("");
            if (!emit(c->iconName.value_or(""), b)) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-logos: %s\n", e.what());
        return 1;
    }

    Badge fallback;
    fallback.shape = Shape::Shield;
    fallback.primary = Color::FromBytes(150, 156, 168);
    fallback.secondary = Color::FromBytes(120, 126, 138);
    fallback.border = Color::FromBytes(70, 74, 84);
    fallback.pattern = 1;
    fallback.letters = "?";
    Badge cup;
    cup.shape = Shape::Circle;
    cup.primary = Color::FromBytes(28, 52, 96);
    cup.secondary = Color::FromBytes(40, 70, 120);
    cup.border = kGold;
    cup.pattern = 2;
    cup.stripes = 9;
    cup.cup = true;
    cup.letters = "CUP";
    if (!emit("default", fallback) || !emit("cup", cup)) return 1;
    if (!save(render(cup), icons / "trophy.png") || !save(render(fallback), icons / "badge.png") ||
        !save(render(banknoteAt), icons / "banknote.png"))
        return 1;
    std::printf("make-logos: %d logos in %s\n", written, logos.c_str());
    return 0;
}
