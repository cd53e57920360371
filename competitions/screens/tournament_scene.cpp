// The ladder screen's layout: a bracket that meets in the middle, quarter-finals on the outside,
// the champion in the centre, the buttons below.
#include <string>

#include "competitions/screens/screen_look.h"
#include "competitions/screens/tournament_manager.h"
#include "menus/menu_look.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

using namespace pf;
namespace mlk = menus::look;

namespace {

// Columns from the centre out (world units), and the rows of each level.
constexpr float kColumnA = 14.6f, kColumnB = 9.4f, kColumnC = 4.6f;
// Rows 0 and 1 form one pair, rows 2 and 3 the other. Each level B row is the middle of its pair,
// (4.95 + 2.05) / 2 = 3.5 and (-1.35 - 4.25) / 2 = -2.8, and kRowC is the middle of those two,
// 0.35. Move them together, or the connectors no longer meet the slots halfway.
constexpr float kRowsA[4] = {4.95f, 2.05f, -1.35f, -4.25f};
constexpr float kRowsB[2] = {3.5f, -2.8f};
constexpr float kRowC = 0.35f, kRowD = 2.3f;

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Tournament", key, english); }

// Sets what the shapes have in common; radius, thickness or end points are left to the caller.
ShapeRenderer& shape(Transform& parent, const std::string& name, ShapeKind kind, Vector3 local, Color color, int layer) {
    GameObject& go = mlk::object(name, &parent, local);
    auto& s = go.AddComponent<ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.sortingLayer = layer;
    return s;
}

// The object sits at its parent's origin, so both ends are given in the parent's coordinates.
// Layer 2 lies below the slot plates on layer 4, which lets a connector run to a slot's centre and
// still seem to end at its edge.
void line(Transform& parent, Vector2 a, Vector2 b) {
    auto& l = shape(parent, "Line", ShapeKind::Line, {0, 0, 0}, Color(1, 1, 1, 0.22f), 2);
    l.from = a;
    l.to = b;
    l.thickness = 0.08f;
}

// A team slot: a round plate with the logo, the team's name under it, the gold ring of the
// player's team and the veil of a team that went out.
LadderSlot slot(const std::string& name, Vector3 at, float radius) {
    LadderSlot s;
    GameObject& root = mlk::object(name, nullptr, at);
    s.root = &root;
    auto& back = shape(root.transform(), "Plate", ShapeKind::Disc, {0, 0, 0}, Color::FromBytes(30, 38, 54), 4);
    back.radius = radius;
    auto& rim = shape(root.transform(), "Rim", ShapeKind::Ring, {0, 0, 0}, Color(1, 1, 1, 0.25f), 5);
    rim.radius = radius;
    rim.thickness = 0.08f;
    // The square logo has a side of 1.45 radii: about 1.38 on a level A plate, which is 1.9
    // across.
    s.logo = &mlk::sprite(root.transform(), "Logo", nullptr, {0, 0, 0}, {radius * 1.45f, radius * 1.45f}, 6);
    GameObject& mark = mlk::object("PlayerMark", &root.transform(), {0, 0, 0});
    auto& gold = mark.AddComponent<ShapeRenderer>();
    gold.kind = ShapeKind::Ring;
    gold.radius = radius + 0.12f;
    gold.thickness = 0.16f;
    gold.color = mlk::kGold;
    gold.sortingLayer = 7;
    s.playerMark = &mark;
    GameObject& veil = mlk::object("Out", &root.transform(), {0, 0, 0});
    auto& dim = veil.AddComponent<ShapeRenderer>();
    dim.radius = radius;
    dim.color = Color(0.03f, 0.04f, 0.08f, 0.62f);
    dim.sortingLayer = 8;
    s.veil = &veil;
    // The name hangs 0.38 below the plate's edge. For a level A slot at 4.95 that is 3.62, above
    // the next plate, whose top is at 2.05 + 0.95 = 3.0; a larger radius or offset uses up that
    // gap.
    s.name = &mlk::text(root.transform(), "Name", "", {0, -radius - 0.38f, 0}, 0.34f, Color(1, 1, 1, 0.9f), true, 9);
    // Both start hidden; showSlot turns them on once it knows the slot's flag and result.
    mark.SetActive(false);
    veil.SetActive(false);
    return s;
}

GameObject& button(const char* name, const std::string& caption, Vector3 at, Vector2 size, Color color, Color ink,
                   WorldText** text) {
    // The object's name is what TournamentManager::Update compares the tapped object with, so
    // renaming a button here means changing it there too.
    GameObject& b = mlk::plate(name, nullptr, at, size, color, true, 10);
    WorldText& t = mlk::text(b.transform(), std::string(name) + "Text", caption, {0, 0, 0}, 0.62f, ink, true, 30);
    // Leaves 0.3 free on either side: a button 7.2 wide fits its caption into 6.6.
    mlk::fit(t, size.x - 0.6f);
    // Handed back only for a caption that changes later; the exit button passes null.
    if (text) *text = &t;
    return b;
}

}  // namespace

void buildTournamentScene() {
    // Comes before the first tr() call, since the captions are looked up while the scene is built.
    const bool rtl = comps::look::applyStoredLanguage();
    const float side = rtl ? -1 : 1;  // the player's half reads first
    mlk::buildBackdrop(10);
    GameObject& root = mlk::object("TournamentManager", nullptr, {0, 0, 0});
    auto& screen = root.AddComponent<TournamentManager>();
    auto& sound = root.AddComponent<AudioSource>();
    sound.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    screen.tapSound = &sound;

    mlk::plate("TopBar", nullptr, {0, 8.9f, 1}, {35, 1.8f}, mlk::kCard, false, -20);
    mlk::fit(mlk::text(root.transform(), "Title", tr("TITLE", "WORLD LADDER"), {0, 8.9f, 0}, 0.9f, mlk::kGold), 16);
    mlk::plate("Bracket", nullptr, {0, 0.4f, 1}, {34.4f, 14.6f}, mlk::kCard, false, -20);

    // Column captions over each level.
    const float captionY = 6.95f;
    for (float s : {-1.0f, 1.0f}) {
        mlk::fit(mlk::text(root.transform(), "CaptionA", tr("QUARTER_FINALS", "QUARTER-FINALS"), {s * kColumnA, captionY, 0},
                           0.36f, comps::look::kMuted), 4.6f);
        mlk::fit(mlk::text(root.transform(), "CaptionB", tr("SEMI_FINALS", "SEMI-FINALS"), {s * kColumnB, captionY, 0}, 0.36f,
                           comps::look::kMuted), 4.6f);
    }
    mlk::fit(mlk::text(root.transform(), "CaptionC", tr("FINAL", "FINAL"), {0, -1.3f, 0}, 0.5f, comps::look::kMuted), 6);

    // Level A: slots 0..3 on the player's half, 4..7 on the other, pairs one above the other.
    for (int i = 0; i < 8; ++i) {
        const float x = (i < 4 ? -kColumnA : kColumnA) * side;
        // The position in this vector is the ladder slot, because show() pairs the two by index;
        // the slots must be added in order and before Start runs. Slot 5 goes to the second half,
        // row 5 % 4 = 1, so with side 1 it stands at (14.6, 2.05).
        screen.LevelATeams.push_back(slot("LevelA-" + std::to_string(i), {x, kRowsA[i % 4], 0}, 0.95f));
    }
    for (int q = 0; q < 4; ++q) {
        const float x = (q < 2 ? -kColumnB : kColumnB) * side;
        // Slot q takes the winner of level A's pair q: slot 2 stands at height 3.5 in the second
        // half, between slots 4 and 5, which feed it.
        screen.LevelBTeams.push_back(slot("LevelB-" + std::to_string(q), {x, kRowsB[q % 2], 0}, 1.1f));
    }
    for (int q = 0; q < 2; ++q)
        screen.LevelCTeams.push_back(slot("LevelC-" + std::to_string(q), {(q == 0 ? -kColumnC : kColumnC) * side, kRowC, 0}, 1.3f));
    screen.LevelDTeams.push_back(slot("LevelD-0", {0, kRowD, 0}, 1.55f));

    // Connectors: each pair to its winner's slot, the finalists to the champion.
    GameObject& lines = mlk::object("Connectors", nullptr, {0, 0, 0.5f});
    for (int h = 0; h < 2; ++h) {
        const float s = (h == 0 ? -1.0f : 1.0f) * side;
        for (int q = 0; q < 2; ++q) {
            const float top = kRowsA[2 * q], bottom = kRowsA[2 * q + 1], mid = kRowsB[q];
            // Halfway between the two columns, at 12 for the right half. Four segments make the
            // bracket: one out of each slot of the pair, the upright that joins them, and one from
            // the upright's middle to the winner's slot.
            const float elbow = s * (kColumnA + kColumnB) / 2;
            line(lines.transform(), {s * kColumnA, top}, {elbow, top});
            line(lines.transform(), {s * kColumnA, bottom}, {elbow, bottom});
            line(lines.transform(), {elbow, top}, {elbow, bottom});
            line(lines.transform(), {elbow, mid}, {s * kColumnB, mid});
        }
        // The same bracket one level further in, with its upright at (9.4 + 4.6) / 2 = 7.
        const float elbow = s * (kColumnB + kColumnC) / 2;
        line(lines.transform(), {s * kColumnB, kRowsB[0]}, {elbow, kRowsB[0]});
        line(lines.transform(), {s * kColumnB, kRowsB[1]}, {elbow, kRowsB[1]});
        line(lines.transform(), {elbow, kRowsB[0]}, {elbow, kRowsB[1]});
        line(lines.transform(), {elbow, kRowC}, {s * kColumnC, kRowC});
        // Slanted rather than stepped: it climbs from the finalist's row at 0.35 to the champion's
        // centre at 2.3.
        line(lines.transform(), {s * kColumnC, kRowC}, {0, kRowD});
    }

    // The champion's crown of light and the prize.
    auto& halo = shape(root.transform(), "ChampionHalo", ShapeKind::Ring, {0, kRowD, 0.2f}, Color(1, 0.77f, 0.16f, 0.55f), 3);
    halo.radius = 1.85f;
    halo.thickness = 0.14f;
    mlk::fit(mlk::text(root.transform(), "ChampionCaption", tr("CHAMPION", "CHAMPION"), {0, kRowD + 2.35f, 0}, 0.48f,
                       mlk::kGold), 6);
    auto& prize = mlk::plate("Prize", nullptr, {0, -3.6f, 0.5f}, {6.6f, 1.2f}, Color::FromBytes(34, 44, 84), false, -5);
    // The amount is part of the caption and is not taken from ladder::kPrize, so a new prize needs
    // this text and its translations changed as well.
    mlk::fit(mlk::text(prize.transform(), "PrizeText", tr("PRIZE", "PRIZE 5,000"), {0, 0, 0}, 0.46f, mlk::kGold, true, 25),
             6.0f);

    const float buttonY = -8.1f;
    // The centres are 7.8 apart and the buttons 7.2 wide, which leaves a gap of 0.6. The caption
    // given here is replaced by show() with the label of the opened level.
    screen.btnStart = &button("BtnStart", tr("START", "Start"), {3.9f * side, buttonY, 0}, {7.2f, 1.7f}, mlk::kGold,
                              mlk::kInk, &screen.btnStartText);
    screen.btnExit = &button("BtnExit", tr("EXIT", "Exit"), {-3.9f * side, buttonY, 0}, {7.2f, 1.7f}, mlk::kSlate,
                             Color::white(), nullptr);
}
