/*
 * Paints the stands, boards, nets and floodlight glow, and assembles them into scene objects
 * around the pitch. A stadium is built by fetching the pictures for its style, then placing
 * sprites whose sorting layers decide what covers what. Pictures are kept in function-level
 * statics and the art cache, so a later build makes new objects but reuses the textures. Sizes and
 * positions derive from the apron rectangle and the shared pitch and goal constants, and the stand
 * sizes used for painting must agree with those used for placing. The pitch surface is built
 * separately and lies in front of the stadium's ground.
 */
#include <cmath>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/pitch_looks.h"
#include "match/content/content_util.h"
#include "match/content/match_content.h"
#include "match/content/paint.h"
#include "platform/render/art_cache.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

namespace match_content {
namespace {

// Ground outside the painted rectangle, out to the boards.
constexpr float kApronMinX = -16.45f, kApronMaxX = 16.45f, kApronMinY = -9.5f, kApronMaxY = 7.55f;
// World units across a board. It sets the board picture's height and also pushes the stands
// outwards.
constexpr float kBoardDepth = 0.45f;
constexpr float kStandPerUnit = 40;  // the crowd is background: half the crisp density is plenty

// A stand seen from above: tiers of seats running along its length, row 0 at the back.
// `homeShare(u)` is the share of home shirts at u = 0..1 along the length.
std::shared_ptr<pf::Texture> makeStand(const StadiumStyle& style, float length, float depth, uint32_t seed, float homeAt0,
                                       float homeAt1) {
    const Color kHomeShirt = style.homeShirt, kAwayShirt = style.awayShirt;
    // Shifts the whole crowd per look. The offsets 0 to 6 added to the seed below give each
    // property its own random draw for the same seat, and the same seed repeats the same crowd.
    seed += style.seed;
    int w = static_cast<int>(length * kStandPerUnit), h = static_cast<int>(depth * kStandPerUnit);
    auto tex = pf::Texture::Create(w, h);
    Painter p(*tex);
    const float tier = 0.42f * kStandPerUnit, seat = 0.34f * kStandPerUnit;
    // Rounded up so the back is covered: a stand 3.15 deep is 126 pixels, or 7.5 tiers of 16.8,
    // which makes 8. The last one runs past the top edge and is clipped.
    int tiers = static_cast<int>(std::ceil(h / tier));
    // Concrete steps, darker towards the back where the roof shades them.
    for (int k = 0; k < tiers; ++k) {
        // Tiers count from the bottom of the picture, the pitch side, so a higher k is further
        // back and darker.
        float y1 = h - k * tier, y0 = y1 - tier;
        float shade = 1.0f - 0.07f * k;
        Color step = scaleRgb(k % 2 ? style.stepLight : style.stepDark, shade);
        // The larger of the distances to the two edges is negative just between them, which
        // describes a horizontal band.
        p.fill({0, y0, static_cast<float>(w), y1}, [=](Vector2 q) { return std::max(y0 - q.y, q.y - y1); }, step, 1);
        // The lit front lip of each step.
        p.fill({0, y1 - 2, static_cast<float>(w), y1},
               [=](Vector2 q) { return std::max(y1 - 1.6f - q.y, q.y - y1); }, scaleRgb(style.stepLip, shade), 1);
    }
    const Color others[] = {Color::FromBytes(232, 232, 228), Color::FromBytes(242, 201, 76), Color::FromBytes(40, 42, 46),
                            Color::FromBytes(120, 124, 130), Color::FromBytes(60, 160, 96)};
    const Color hair[] = {Color::FromBytes(40, 28, 20), Color::FromBytes(22, 18, 16), Color::FromBytes(120, 84, 44),
                          Color::FromBytes(196, 160, 100), Color::FromBytes(150, 150, 150)};
    const Color seatColour = style.seat;
    for (int k = 0; k < tiers; ++k) {
        float cy = h - (k + 0.5f) * tier;
        float shade = 0.8f - 0.05f * k;
        // One seat more than fits whole, so the row runs up to the right edge; the painter clips
        // what hangs over.
        int n = static_cast<int>(w / seat) + 1;
        for (int i = 0; i < n; ++i) {
            // r1 serves both the sideways shift and the shirt's brightness, r2 both the vertical
            // shift and the head's offset, and r3 decides whether the seat is empty, about one in
            // ten.
            float r1 = hash01(i, k, seed), r2 = hash01(i, k, seed + 1), r3 = hash01(i, k, seed + 2);
            float cx = (i + 0.5f) * seat + (r1 - 0.5f) * seat * 0.35f;
            float cyj = cy + (r2 - 0.5f) * tier * 0.18f;
            if (r3 < 0.1f) {  // an empty seat
                p.roundedRect({cx, cy + tier * 0.12f}, {seat * 0.36f, tier * 0.2f}, 2, solid(scaleRgb(seatColour, shade)));
                continue;
            }
            float u = cx / w;
            float home = homeAt0 + (homeAt1 - homeAt0) * u;
            float pick = hash01(i, k, seed + 3);
            // Team shirts take 80 percent of the crowd and the other colours the rest. With home
            // at 0.85, picks below 0.68 are home, from there to 0.8 away, and above that one of
            // the five others. Scaling by 4.99 rather than 5 keeps the index at 4 even if the hash
            // returns 1.
            Color shirt = pick < home * 0.8f ? kHomeShirt
                          : pick < 0.8f ? kAwayShirt
                                        : others[static_cast<int>(hash01(i, k, seed + 4) * 4.99f)];
            // Muted, so the crowd stays behind the play.
            shirt = scaleRgb(mixColor(shirt, Color::FromBytes(70, 74, 82), 0.3f), shade * (0.8f + 0.2f * r1));
            // Shoulders, then the head a little behind them; some hold a scarf up.
            p.roundedRect({cx, cyj + tier * 0.05f}, {seat * 0.44f, tier * 0.21f}, tier * 0.18f, solid(shirt));
            Color head = scaleRgb(hair[static_cast<int>(hash01(i, k, seed + 6) * 4.99f)], shade);
            p.circle({cx + (r2 - 0.5f) * 1.5f, cyj - tier * 0.1f}, tier * 0.13f, solid(head));
            if (hash01(i, k, seed + 5) < 0.07f) {
                // Compared with the full share rather than 80 percent of it, so people in neutral
                // shirts hold a team scarf too.
                Color scarf = scaleRgb(pick < home ? kHomeShirt : kAwayShirt, shade);
                p.roundedRect({cx, cyj - tier * 0.36f}, {seat * 0.7f, tier * 0.06f}, tier * 0.05f, solid(scarf));
            }
        }
    }
    tex->name = "stand";
    tex->Apply();
    return tex;
}

// One board's text and colours: the background runs from `to` at the top down to `from` at the
// bottom, `ink` colours the letters and `mark` the star.
struct Sponsor {
    const char* text;
    Color from, to, ink, mark;
};

// Invented advertisers.
const Sponsor kSponsors[] = {
    {"PITCHFLICK", Color::FromBytes(18, 36, 84), Color::FromBytes(28, 64, 140), Color::white(), Color::FromBytes(255, 206, 60)},
    {"FLIKKA COLA", Color::FromBytes(170, 20, 36), Color::FromBytes(222, 44, 56), Color::white(), Color::white()},
    {"BOLTRIX BOOTS", Color::FromBytes(20, 20, 24), Color::FromBytes(44, 44, 52), Color::FromBytes(190, 255, 60), Color::FromBytes(190, 255, 60)},
    {"TURFWAVE", Color::FromBytes(10, 110, 90), Color::FromBytes(20, 160, 120), Color::white(), Color::FromBytes(255, 240, 160)},
    {"GOALCAST TV", Color::FromBytes(240, 180, 20), Color::FromBytes(255, 214, 70), Color::FromBytes(30, 30, 40), Color::FromBytes(200, 30, 50)},
    {"MINTOPIA", Color::FromBytes(230, 240, 236), Color::FromBytes(255, 255, 255), Color::FromBytes(20, 130, 100), Color::FromBytes(20, 130, 100)},
};
// Derived from the table, so adding a sponsor also widens the cycle in buildStadium.
constexpr int kSponsorCount = static_cast<int>(sizeof(kSponsors) / sizeof(kSponsors[0]));
// Eight of these make a row 36.8 units long, a little more than the 32.9-unit apron, so the rows
// run past its corners.
constexpr float kBoardLength = 4.6f;

// Paints one panel: background, edges, then a star and the name centred as a group. The text is
// not shrunk to fit, so a long name has to fit the board at this font size. Without fonts the mask
// is empty and the star is drawn alone.
std::shared_ptr<pf::Texture> makeBoard(const Sponsor& s) {
    int w = static_cast<int>(kBoardLength * kArtPerUnit), h = static_cast<int>(kBoardDepth * kArtPerUnit);
    auto tex = pf::Texture::Create(w, h);
    Painter p(*tex);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // A constant distance of -1 counts as inside everywhere, so the gradient covers the whole
    // panel.
    p.fill({0, 0, fw, fh}, [](Vector2) { return -1.0f; }, gradient({0, 0}, s.to, {0, fh}, s.from));
    // A thin top highlight and dark end caps make each panel read as a separate board.
    p.fill({0, 0, fw, 2}, [](Vector2 q) { return q.y - 1.5f; }, withAlpha(Color::white(), 0.35f));
    p.fill({0, 0, 3, fh}, [](Vector2 q) { return q.x - 2.0f; }, withAlpha(Color::black(), 0.45f));
    p.fill({fw - 3, 0, fw, fh}, [fw](Vector2 q) { return fw - 2.0f - q.x; }, withAlpha(Color::black(), 0.45f));
    TextMask m = Painter::textMask(s.text, static_cast<int>(fh * 0.62f));
    float textW = static_cast<float>(m.w);
    float mark = fh * 0.28f;
    // The star is two marks wide and one more mark separates it from the text, hence three.
    float total = textW + mark * 3;
    float x0 = (fw - total) * 0.5f;
    p.polygon(starPoints({x0 + mark, fh * 0.5f}, mark, 0.45f), solid(s.mark));
    p.stamp(m, {x0 + mark * 3 + textW * 0.5f, fh * 0.5f}, solid(s.ink));
    tex->name = std::string("board-") + s.text;
    tex->Apply();
    return tex;
}

// Painted together on the first call and kept for the run, in the order of kSponsors. That first
// call belongs on the main thread, because makeBoard lays out text.
const std::vector<std::shared_ptr<pf::Texture>>& boards() {
    static std::vector<std::shared_ptr<pf::Texture>> all = [] {
        std::vector<std::shared_ptr<pf::Texture>> v;
        for (const auto& s : kSponsors) v.push_back(makeBoard(s));
        return v;
    }();
    return all;
}

// The right-hand net seen from above: column 0 on the goal line, the back of the goal at the right.
std::shared_ptr<pf::Texture> makeNet() {
    int w = static_cast<int>(kGoalDepth * kArtPerUnit), h = static_cast<int>((kGoalMaxY - kGoalMinY) * kArtPerUnit);
    auto tex = pf::Texture::Create(w, h);
    Painter p(*tex);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The goal's shadow on the grass, deeper at the back.
    p.fill({0, 0, fw, fh}, [](Vector2) { return -1.0f; },
           gradient({0, 0}, withAlpha(Color::FromBytes(6, 16, 10), 0.35f), {fw, 0}, withAlpha(Color::FromBytes(6, 16, 10), 0.6f)));
    // Diamond mesh; the net sags, so the cells stretch a little towards the middle.
    float cell = 0.2f * kArtPerUnit;
    // The sag is a product of a column part and a row part, so the sines are worked out once per
    // column and row instead of per pixel. Cells are up to 1.25 times as large in the middle and
    // close to normal size at the edges.
    std::vector<float> sagX(w), sagY(h);
    for (int x = 0; x < w; ++x) sagX[x] = 0.25f * std::sin((x + 0.5f) / fw * 3.14159f);
    for (int y = 0; y < h; ++y) sagY[y] = std::sin((y + 0.5f) / fh * 3.14159f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / fw;
            float sag = 1.0f + sagX[x] * sagY[y];
            // Diagonal coordinates in cells: strands lie where a or b is a whole number, so the
            // distance to the nearest whole number tells how far the pixel is from a strand.
            float a = (x + y) / (cell * sag), b = (x - y) / (cell * sag);
            float da = std::abs(a - std::round(a)) * cell, db = std::abs(b - std::round(b)) * cell;
            float d = std::min(da, db);
            float cov = std::clamp(1.1f - d, 0.0f, 1.0f);
            // Strands fade from alpha 0.62 at the goal line to 0.37 at the back.
            if (cov > 0) p.blend(x, y, withAlpha(Color::FromBytes(236, 240, 244), 0.62f - 0.25f * u), cov);
        }
    // Frame: back bar and the two side bars, with the posts' inner edge on the goal line.
    Color frame = Color::FromBytes(214, 220, 226);
    float bar = 0.07f * kArtPerUnit;
    // Painted after the mesh to cover its ends. Column 0 gets no bar because that side is the open
    // goal mouth, where buildStadium puts the crossbar.
    p.fill({fw - bar - 1, 0, fw, fh}, [=](Vector2 q) { return fw - bar - q.x; }, frame);
    p.fill({0, 0, fw, bar + 1}, [=](Vector2 q) { return q.y - bar; }, frame);
    p.fill({0, fh - bar - 1, fw, fh}, [=](Vector2 q) { return fh - bar - q.y; }, frame);
    tex->name = "net";
    tex->Apply();
    return tex;
}

// A white disc of light that takes its colour from the sprite's tint. Cubing makes it fall off
// quickly: full at the centre, 0.125 halfway out, and 0 from the rim into the corners, so the
// square's outline does not show.
std::shared_ptr<pf::Texture> makeGlow() {
    const int n = 96;
    auto tex = pf::Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1 - d, 0.0f, 1.0f);
            tex->SetPixel(x, y, {1, 1, 1, a * a * a});
        }
    tex->name = "glow";
    tex->Apply();
    return tex;
}

// The pictures of one look. Stands depend on the style, whereas the net and glow are the same for
// all looks.
struct StadiumArt {
    std::shared_ptr<pf::Texture> standTop, standBottom, standLeft, standRight, net, glow;
};

// Finds the pictures by key alone, so two styles that differ in anything else need different keys
// or the second gets the first one's stands. The lock is held while building, which stops two
// callers from making the same set. Entries are not removed, so the returned reference stays valid
// for the run.
const StadiumArt& stadiumArt(const StadiumStyle& style) {
    // One set of pictures per look, made on first use and kept for later matches.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<StadiumArt>> made;
    std::lock_guard<std::mutex> hold(lock);
    auto& slot = made[style.key];
    if (slot) return *slot;
    slot = std::make_unique<StadiumArt>([&style] {
        StadiumArt a;
        // Everything a stand is painted from, so the cache tells looks apart.
        const std::string look = style.key + "\n" + recipeOf(style.backdrop) + recipeOf(style.stepLight) +
                                 recipeOf(style.stepDark) + recipeOf(style.stepLip) + recipeOf(style.seat) +
                                 recipeOf(style.homeShirt) + recipeOf(style.awayShirt) + recipeOf(style.floodlight) +
                                 "\n" + std::to_string(style.firstBoard) + "\n" + std::to_string(style.seed);
        // Painted when first shown; a run without a window never paints them.
        auto stand = [&style, look](float length, float depth, uint32_t seed, float home0, float home1) {
            // Has to name every input of makeStand; one left out would let two different stands
            // share a picture.
            const std::string recipe = "stand\n" + look + "\n" + recipeOf(length) + recipeOf(depth) +
                                       std::to_string(seed) + recipeOf(home0) + recipeOf(home1);
            // The size is given before anything is painted and must match what makeStand computes.
            // The painting lambda copies the style because it may run after this call has
            // returned, when the caller's style, possibly a temporary, is gone.
            return pf::ArtCache::whenShown(
                recipe, static_cast<int>(length * kStandPerUnit), static_cast<int>(depth * kStandPerUnit),
                [style, length, depth, seed, home0, home1] { return makeStand(style, length, depth, seed, home0, home1); });
        };
        a.standTop = stand(39.0f, 3.15f, 101, 0.85f, 0.15f);
        // Turned half round, so u runs right to left.
        a.standBottom = stand(39.0f, 2.0f, 202, 0.15f, 0.85f);
        // Equal shares at both ends: the left stand is mostly home supporters, the right one
        // mostly away.
        a.standLeft = stand(18.0f, 2.6f, 303, 0.9f, 0.9f);
        a.standRight = stand(18.0f, 2.6f, 404, 0.1f, 0.1f);
        a.net = pf::ArtCache::get("goal-net", makeNet);
        a.glow = pf::ArtCache::get("floodlight-glow", makeGlow);
        return a;
    }());
    return *slot;
}

void turn(pf::SpriteRenderer& s, float degrees) { s.transform().setLocalEulerAngles({0, 0, degrees}); }

}  // namespace

pf::GameObject& buildStadium(pf::Transform* parent) { return buildStadium(StadiumStyle{}, parent); }

// Makes a fresh set of objects under a new root on every call. All parts share one z, so sorting
// layers and orders settle what is drawn on top.
pf::GameObject& buildStadium(const StadiumStyle& style, pf::Transform* parent) {
    const StadiumArt& art = stadiumArt(style);
    pf::GameObject& root = pf::GameObject::Create(style.key == "default" ? "Stadium" : "Stadium-" + style.key, parent);
    pf::Transform* t = &root.transform();
    const float z = 0.4f;  // behind the pitch surface

    addSprite("Backdrop", t, {0, 0.2f, z}, whiteTexture(), {44, 26}, layers::kBackdrop, 0, style.backdrop);

    // Stands: each texture has its back at the top, so each is turned to face the pitch.
    float standGap = 0.08f;
    // Centre is apron edge, board, gap and half the stand's depth: 7.55 + 0.45 + 0.08 + 1.575 =
    // 9.655. The size repeats the one passed to stand() in stadiumArt, so change both together or
    // the crowd is stretched.
    addSprite("StandTop", t, {0, kApronMaxY + kBoardDepth + standGap + 3.15f * 0.5f, z}, art.standTop, {39, 3.15f}, layers::kStands);
    auto& bottom = addSprite("StandBottom", t, {0, kApronMinY - kBoardDepth - standGap - 1.0f, z}, art.standBottom, {39, 2.0f}, layers::kStands);
    turn(bottom, 180);
    // The ground reaches further down than up, so the side stands centre on -0.975 rather than 0.
    // Their 1.3 in the next line is half of the 2.6 depth.
    float sideY = (kApronMinY - kBoardDepth + kApronMaxY + kBoardDepth) * 0.5f;
    float sideX = kApronMaxX + kBoardDepth + standGap + 1.3f;
    auto& left = addSprite("StandLeft", t, {-sideX, sideY, z}, art.standLeft, {18, 2.6f}, layers::kStands);
    // Sizes are given before turning, so 18 by 2.6 becomes a tall strip. A quarter turn
    // anticlockwise points the picture's top, the back row, to the left and away from the pitch.
    turn(left, 90);
    auto& right = addSprite("StandRight", t, {sideX, sideY, z}, art.standRight, {18, 2.6f}, layers::kStands);
    turn(right, -90);

    // Floodlight glow in the four corners.
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            Vector2 at{sx * 18.3f, sy > 0 ? 9.9f : -10.2f};
            addSprite("FloodGlow", t, {at.x, at.y, z}, art.glow, {7, 7}, layers::kStands, 5, style.floodlight);
        }

    // Boards: along both touch lines and behind both goals.
    const auto& panels = boards();
    // Runs on through all four sides, so the sponsor order continues instead of restarting. With
    // six sponsors the bottom row begins at k = 8, which is panel 2 when firstBoard is 0.
    // firstBoard is expected to be zero or more, since % keeps a negative sign.
    int k = 0;
    auto boardRow = [&](float y, float rotation, const char* name) {
        for (int i = 0; i < 8; ++i, ++k) {
            // Centres run from -16.1 to 16.1, which keeps the row symmetrical about x = 0.
            float x = -kBoardLength * 4 + kBoardLength * (i + 0.5f);
            auto& s = addSprite(name, t, {x, y, z}, panels[(k + style.firstBoard) % kSponsorCount], {kBoardLength, kBoardDepth}, layers::kBoards);
            turn(s, rotation);
        }
    };
    boardRow(kApronMaxY + kBoardDepth * 0.5f, 0, "BoardTop");
    boardRow(kApronMinY - kBoardDepth * 0.5f, 0, "BoardBottom");
    // Four boards share the 17.05-unit side, 4.2625 each, so the 4.6-unit picture is squeezed by
    // about 7 percent.
    float sideLength = (kApronMaxY - kApronMinY) / 4;
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i, ++k) {
            float y = kApronMinY + sideLength * (i + 0.5f);
            auto& s = addSprite(side < 0 ? "BoardLeft" : "BoardRight", t, {side * (kApronMaxX + kBoardDepth * 0.5f), y, z},
                                panels[(k + style.firstBoard) % kSponsorCount], {sideLength, kBoardDepth}, layers::kBoards);
            turn(s, side < 0 ? 90 : -90);
        }
    // Shadow the boards cast onto the ground.
    Color shadow{0, 0, 0, 0.28f};
    // A strip 0.12 wide whose outer edge touches the boards. Order 5 on the apron layer puts it
    // over the ground but still under the pitch.
    addSprite("BoardShadow", t, {0, kApronMaxY - 0.06f, z}, whiteTexture(), {2 * kApronMaxX, 0.12f}, layers::kApron, 5, shadow);
    addSprite("BoardShadow", t, {0, kApronMinY + 0.06f, z}, whiteTexture(), {2 * kApronMaxX, 0.12f}, layers::kApron, 5, shadow);
    // The side strips are 0.24 shorter than the ground, leaving out the corners the top and bottom
    // strips already cover; overlapping there would darken them twice.
    for (int side : {-1, 1})
        addSprite("BoardShadow", t, {side * (kApronMaxX - 0.06f), (kApronMinY + kApronMaxY) * 0.5f, z}, whiteTexture(),
                  {0.12f, kApronMaxY - kApronMinY - 0.24f}, layers::kApron, 5, shadow);

    // Goals: the net behind each goal line, a crossbar over the line and the two posts.
    float mouth = kGoalMaxY - kGoalMinY;
    for (int side : {-1, 1}) {
        auto& net = addSprite(side < 0 ? "NetLeft" : "NetRight", t, {side * (kPitchMaxX + kGoalDepth * 0.5f), kGoalCentreY, z},
                              art.net, {kGoalDepth, mouth}, layers::kNets);
        // The picture has its goal line in column 0 at the left, which suits the right-hand goal;
        // the left one is mirrored so its mouth also faces the pitch.
        net.flipX = side < 0;
        // Shifted 0.12 outwards so it falls on the net. Orders 0 to 3 on this layer stack the
        // shadow, crossbar, post rim and post cap.
        addSprite("CrossbarShadow", t, {side * (kPitchMaxX + 0.12f), kGoalCentreY - 0.08f, z}, whiteTexture(), {0.16f, mouth},
                  layers::kGoalPosts, 0, {0, 0, 0, 0.3f});
        addSprite("Crossbar", t, {side * kPitchMaxX, kGoalCentreY, z}, whiteTexture(), {0.14f, mouth}, layers::kGoalPosts, 1,
                  Color::FromBytes(246, 248, 250));
        for (float y : {kGoalMinY, kGoalMaxY}) {
            pf::GameObject& post = pf::GameObject::Create("GoalPost", t);
            post.transform().setLocalPosition({side * kPitchMaxX, y, z});
            auto& rim = post.AddComponent<pf::ShapeRenderer>();
            rim.kind = pf::ShapeKind::Disc;
            rim.radius = 0.2f;
            rim.color = Color::FromBytes(40, 44, 52);
            rim.sortingLayer = layers::kGoalPosts;
            rim.sortingOrder = 2;
            // Child of the post, so it moves with it. The 0.155 disc over the 0.2 one leaves a
            // dark ring 0.045 wide.
            pf::GameObject& cap = pf::GameObject::Create("GoalPostCap", &post.transform());
            auto& disc = cap.AddComponent<pf::ShapeRenderer>();
            disc.kind = pf::ShapeKind::Disc;
            disc.radius = 0.155f;
            disc.color = Color::FromBytes(250, 251, 252);
            disc.sortingLayer = layers::kGoalPosts;
            disc.sortingOrder = 3;
        }
    }
    return root;
}

pf::GameObject& buildPitchSurface(const FieldObject& look, pf::Transform* parent) {
    pf::GameObject& go = pf::GameObject::Create("PitchSurface", parent);
    // The object sits on the pitch's lower left corner and the sprite's pivot is that corner as
    // well. Children are therefore placed relative to it, which is why the apron's centre has
    // kPitchMinX and kPitchMinY subtracted.
    go.transform().setLocalPosition({kPitchMinX, kPitchMinY, 0.2f});
    auto& s = go.AddComponent<pf::SpriteRenderer>();
    s.texture = look.fieldRealImage;
    s.size = {kPitchWidth, kPitchHeight};
    s.pivot = {0, 0};
    s.sortingLayer = layers::kPitch;
    // The ground between the touch lines and the boards continues the look's surface.
    addSprite("PitchApron", &go.transform(),
              {(kApronMinX + kApronMaxX) * 0.5f - kPitchMinX, (kApronMinY + kApronMaxY) * 0.5f - kPitchMinY, 0.1f},
              whiteTexture(), {kApronMaxX - kApronMinX, kApronMaxY - kApronMinY}, layers::kApron, 0, pitchSurroundColor(look));
    return go;
}

}  // namespace match_content
