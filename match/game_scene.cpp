#include "match/game_scene.h"
#include "match/turn_rhythm.h"

#include "catalogue/global_game_settings.h"
#include "match/content/match_content.h"
#include "match/ball_manager.h"
#include "match/bumper_controller.h"
#include "match/formation_manager.h"
#include "match/global_game_manager.h"
#include "match/match_scene_names.h"
#include "match/hud/formation_chooser.h"
#include "match/hud/game_summary_manager.h"
#include "match/hud/ingame_formation.h"
#include "match/hud/pause_manager.h"
#include "match/hud/quick_turns_switch.h"
#include "match/hud/score_board_controller.h"
#include "match/hud/score_controller.h"
#include "match/opponent_ai.h"
#include "match/opponent_unit_controller.h"
#include "match/player_collider_manager.h"
#include "match/player_ai.h"
#include "match/pitch_builder.h"
#include "platform/audio/audio_clip.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"
#include "presentation/screens/soccer_field_bg_controller.h"

using namespace pf;

namespace {

// The camera sees the pitch with the score board above it; depth 10 lands on the table (z = -0.5).
constexpr Vector3 kCameraPosition{0, 0.3f, -10.5f};
// With the camera at y 0.3 the view runs from y -10.3 to 10.9, 21.2 units in all. Anything placed
// at the top edge, such as the pause button that reaches up to 10.5, has to stay inside that
// range.
constexpr float kCameraHalfHeight = 10.6f;

// Takes the bare file name: "bump" becomes sounds/bump.wav under the asset path.
std::shared_ptr<AudioClip> sound(const char* name) {
    return AudioClip::Get(assetPath(std::string("sounds/") + name + ".wav"));
}

// A string of the match screens in the interface language; English when the table lacks it.
std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Match", key, english); }

// Makes a bold text as a child object and returns the component, so callers can recolour it or
// keep its address. The default layer lies 5 above a default button plate. Panels stacked higher
// have to pass their own layer, or their text would be drawn beneath their card.
WorldText& label(Transform& parent, const char* name, const std::string& text, Vector3 local, float size,
                 int layer = match_content::layers::kBanner + 10) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& t = go.AddComponent<WorldText>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    t.sortingLayer = layer;
    return t;
}

// A tappable plate; the pause manager acts on its name.
GameObject& panelButton(Transform& parent, const char* name, const std::string& caption, Vector3 local, Color color,
                        Vector2 size = {5.2f, 1.4f}, int layer = match_content::layers::kBanner + 5) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& plate = go.AddComponent<ShapeRenderer>();
    plate.kind = ShapeKind::RoundedRect;
    plate.size = size;
    plate.cornerRadius = 0.35f;
    plate.color = color;
    plate.sortingLayer = layer;
    // The collider has the plate's own width and height, so the area that takes the tap is the
    // area that is seen.
    go.AddComponent<BoxCollider>().setSize({size.x, size.y, 1});
    // The caption is drawn 5 layers above its plate, so a button at layer n occupies n to n + 5.
    // Allow for that when stacking panels.
    label(go.transform(), "Label", caption, {0, 0, 0}, 0.6f, layer + 5);
    return go;
}

// A rounded rectangle for looks only: it has no collider, so a shade or card that should stop taps
// needs one added separately. The corner radius also shapes it: 0 gives square corners for the
// full-screen shades, and half the side turns a square into a circle, as behind the team logos.
ShapeRenderer& plate(Transform& parent, const char* name, Vector3 local, Vector2 size, Color color, int layer,
                     float corner = 0.6f) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    auto& r = go.AddComponent<ShapeRenderer>();
    r.kind = ShapeKind::RoundedRect;
    r.size = size;
    r.cornerRadius = corner;
    r.color = color;
    r.sortingLayer = layer;
    return r;
}

// Opaque: the pitch showing through made the result rows hard to read.
const Color kPanelInk = Color(0.04f, 0.06f, 0.1f, 1.0f);
const Color kBlue = Color::FromBytes(38, 110, 220), kGrey = Color::FromBytes(70, 78, 96),
            kGreen = Color::FromBytes(40, 170, 100), kGold = Color::FromBytes(255, 196, 40);

// One row of the summary: caption in the middle, side A's number left, side B's right.
void summaryRow(Transform& parent, const char* key, const char* english, float y, WorldText*& a, WorldText*& b) {
    const int layer = match_content::layers::kBanner + 10;
    // Rows are 1.25 high and the caller places them 1.5 apart, which leaves a gap of 0.25 between
    // them.
    plate(parent, "Row", {0, y, 0}, {12.4f, 1.25f}, Color(1, 1, 1, 0.06f), match_content::layers::kBanner + 3, 0.3f);
    WorldText& caption = label(parent, key, tr(key, english), {0, y, 0}, 0.46f, layer);
    caption.color = Color(0.78f, 0.83f, 0.92f, 1);
    // The reference parameters are the summary component's own pointer fields, so assigning here
    // connects the row to it. The numbers stand at x -4.6 and 4.6, the same as the logos, which
    // puts each value under its team.
    a = &label(parent, "P1Value", "0", {-4.6f, y, 0}, 0.7f, layer);
    b = &label(parent, "P2Value", "0", {4.6f, y, 0}, 0.7f, layer);
}

// Statistics of the finished match beside the result picture.
GameObject& buildSummary(Transform& parent) {
    GameObject& panel = GameObject::Create("SummaryPanel", &parent);
    // The panel's right half: the rows are 12.4 wide, so around x 7.4 they run from 1.2 to 13.6,
    // clear of the divider at 0 and inside the edge at 15.5.
    panel.transform().setLocalPosition({7.4f, 0.9f, 0});
    auto& summary = panel.AddComponent<GameSummaryManager>();
    WorldText& title = label(panel.transform(), "Title", tr("SUMMARY", "MATCH SUMMARY"), {0, 5.3f, 0}, 0.62f);
    title.color = kGold;
    auto logo = [&](const char* name, float x) {
        // A corner radius of 0.95 is half of 1.9, so this backing is a circle.
        plate(panel.transform(), "LogoBack", {x, 3.5f, 0}, {1.9f, 1.9f}, Color(1, 1, 1, 0.12f),
              match_content::layers::kBanner + 3, 0.95f);
        GameObject& go = GameObject::Create(name, &panel.transform());
        go.transform().setLocalPosition({x, 3.5f, 0});
        auto& sprite = go.AddComponent<SpriteRenderer>();
        sprite.size = {1.7f, 1.7f};
        sprite.sortingLayer = match_content::layers::kBanner + 6;
        // The sprite has no picture yet; the summary component receives the pointer and with it
        // the place to put the team's logo.
        return &sprite;
    };
    summary.uiP1Flag = logo("P1Logo", -4.6f);
    summary.uiP2Flag = logo("P2Logo", 4.6f);
    summaryRow(panel.transform(), "GOALS", "GOALS", 1.6f, summary.uiP1Goals, summary.uiP2Goals);
    summaryRow(panel.transform(), "SHOTS", "SHOTS", 0.1f, summary.uiP1Shoots, summary.uiP2Shoots);
    summaryRow(panel.transform(), "SHOTS_ON_GOAL", "SHOTS ON GOAL", -1.4f, summary.uiP1ShootsToGate,
               summary.uiP2ShootsToGate);
    summaryRow(panel.transform(), "PASSES", "PASSES", -2.9f, summary.uiP1Pass, summary.uiP2Pass);
    return panel;
}

// The end-of-match panel: result picture, coins, and the ways out.
void buildStatusPanel(MatchScene& scene, GlobalGameManager& gm, PlayerAI* playerAI, OpponentAI* opponentAI) {
    GameObject& panel = GameObject::Create("gameStatusPlane");
    panel.transform().setPosition({0, -0.9f, -3});
    auto& shade = panel.AddComponent<ShapeRenderer>();
    shade.kind = ShapeKind::RoundedRect;
    shade.size = {31, 15.6f};
    shade.cornerRadius = 0.8f;
    shade.color = kPanelInk;
    shade.sortingLayer = match_content::layers::kBanner;

    GameObject& picture = GameObject::Create("StatusPicture", &panel.transform());
    picture.transform().setLocalPosition({-7.6f, 2.1f, 0});
    auto& sprite = picture.AddComponent<SpriteRenderer>();
    sprite.size = {9.6f, 9.6f};
    sprite.sortingLayer = match_content::layers::kBanner + 2;

    GameObject& coins = GameObject::Create("coinPanel", &panel.transform());
    coins.transform().setLocalPosition({-7.6f, -3.5f, 0});
    auto& coinBg = coins.AddComponent<ShapeRenderer>();
    coinBg.kind = ShapeKind::RoundedRect;
    coinBg.size = {5.6f, 1.1f};
    coinBg.cornerRadius = 0.5f;
    coinBg.color = kGold;
    coinBg.sortingLayer = match_content::layers::kBanner + 3;
    // The coins the match pays: the store's gold coin and the word, so they are not taken
    // for the money balance.
    for (auto [radius, color] : {std::pair{0.42f, Color::FromBytes(150, 96, 8)}, std::pair{0.34f, Color::FromBytes(255, 214, 80)},
                                 std::pair{0.2f, Color::FromBytes(196, 132, 16)}, std::pair{0.15f, Color::FromBytes(255, 214, 80)}}) {
        GameObject& disc = GameObject::Create("Coin", &coins.transform());
        disc.transform().setLocalPosition({-2.15f, 0, 0});
        auto& face = disc.AddComponent<ShapeRenderer>();
        face.radius = radius;
        face.color = color;
        face.sortingLayer = match_content::layers::kBanner + 4;
    }
    WorldText& coinText = label(coins.transform(), "coinText", "+0", {-0.7f, 0, 0}, 0.7f);
    coinText.color = Color::FromBytes(60, 36, 0);
    WorldText& coinWord = label(coins.transform(), "coinWord", tr("COINS", "Coins"), {1.3f, 0, 0}, 0.46f);
    coinWord.color = Color::FromBytes(60, 36, 0);
    coins.SetActive(false);

    plate(panel.transform(), "Divider", {0, 0.9f, 0}, {0.06f, 11.5f}, Color(1, 1, 1, 0.12f),
          match_content::layers::kBanner + 1, 0.03f);
    GameObject& summary = buildSummary(panel.transform());
    if (auto* s = summary.GetComponent<GameSummaryManager>()) {
        s->playerAI = playerAI;
        s->opponentAI = opponentAI;
        s->gameController = &gm;
    }

    // Restart and continue share the left slot, menu and the online way out the right one.
    const float y = -6.3f;
    scene.restartButton = &panelButton(panel.transform(), "RestartBtn", tr("RESTART", "RESTART"), {-3.4f, y, -0.2f}, kBlue,
                                    {6, 1.5f});
    scene.continueTournamentBtn = &panelButton(panel.transform(), "ContinueTournamentBtn", tr("CONTINUE", "CONTINUE"),
                                            {-3.4f, y, -0.2f}, kGreen, {6, 1.5f});
    scene.menuBtn = &panelButton(panel.transform(), "MenuBtn", tr("MENU", "MENU"), {3.4f, y, -0.2f}, kGrey, {6, 1.5f});
    scene.summaryBtn = &panelButton(panel.transform(), "SummaryBtn", tr("MENU", "MENU"), {3.4f, y, -0.2f}, kGrey,
                                 {6, 1.5f});

    scene.gameStatusPlane = &panel;
    scene.statusPicture = &picture;
    scene.coinPanel = &coins;
    scene.coinText = &coinText;
    // Hidden from the start, so the summary fills itself only when the match is over.
    panel.SetActive(false);
}

// The round pause button at the top right of the board. It stays above the pause page's shade,
// so it also resumes.
GameObject& buildPauseButton() {
    // The layer bands above kBanner do not overlap: the end panel uses 0 to 10, the pause page 20
    // to 28, the formation page 40 to 49, and this button 60 to 62. A new element has to stay
    // inside its panel's band, or it will show through the page above.
    const int layer = match_content::layers::kBanner + 60;
    GameObject& go = GameObject::Create("PauseBtn");
    // z -6 is nearer the camera than the formation page at -5, so the button is in front of both
    // pages in depth as well as in drawing order.
    go.transform().setPosition({17.2f, 9.55f, -6});
    auto& disc = go.AddComponent<ShapeRenderer>();
    disc.kind = ShapeKind::Disc;
    disc.radius = 0.95f;
    disc.color = Color::FromBytes(34, 44, 84);
    disc.sortingLayer = layer;
    GameObject& rim = GameObject::Create("Rim", &go.transform());
    auto& ring = rim.AddComponent<ShapeRenderer>();
    ring.kind = ShapeKind::Ring;
    ring.radius = 0.95f;
    ring.thickness = 0.12f;
    ring.color = kGold;
    ring.sortingLayer = layer + 1;
    for (float x : {-0.22f, 0.22f}) plate(go.transform(), "Bar", {x, 0, 0}, {0.2f, 0.8f}, Color::white(), layer + 2, 0.08f);
    // A square of twice the disc's radius, so the tap area includes the corners just outside the
    // round edge.
    go.AddComponent<BoxCollider>().setSize({1.9f, 1.9f, 1});
    return go;
}

// A small pitch with the formation's five spots, for the formation panel.
GameObject& formationButton(Transform& parent, int index, Vector3 local, int layer) {
    // Names count from 1 while the index counts from 0: index 0 is BtnFormation-01.
    const std::string name = "BtnFormation-0" + std::to_string(index + 1);
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition(local);
    const Vector2 size{4.2f, 5.6f};
    auto& field = go.AddComponent<ShapeRenderer>();
    field.kind = ShapeKind::RoundedRect;
    field.size = size;
    field.cornerRadius = 0.3f;
    field.color = Color::FromBytes(46, 140, 70);
    field.sortingLayer = layer;
    plate(go.transform(), "HalfLine", {0, 2.6f, 0}, {3.6f, 0.05f}, Color(1, 1, 1, 0.6f), layer + 1, 0.02f);
    plate(go.transform(), "Box", {0, -2.35f, 0}, {1.8f, 0.7f}, Color(1, 1, 1, 0.25f), layer + 1, 0.05f);
    // Pitch x (-14 .. 0, own half) runs up the button; the table's y offset runs across it.
    for (int u = 0; u < FormationManager::unitsPerSide; ++u) {
        Vector3 p = FormationManager::getPositionInFormation(index, u);
        // Subtracting yFixer undoes the shift that getPositionInFormation added and leaves the
        // table's offset. An offset of 5.5 becomes 5.5 / 7 * 1.7, about 1.34, well inside the
        // button's half width of 2.1.
        const float across = (p.y - FormationManager::yFixer) / 7.0f * 1.7f;
        // The keeper at x -14 lands at -2.3, on the box at the bottom; a unit at x -3 lands at
        // about 1.59. Pitch x 0 would come to about 2.65, next to the half line drawn at 2.6, so
        // the spots keep their true relation to it.
        const float up = -2.3f + (p.x + 14.0f) / 13.0f * 4.6f;
        GameObject& dot = GameObject::Create("Spot", &go.transform());
        dot.transform().setLocalPosition({across, up, 0});
        auto& d = dot.AddComponent<ShapeRenderer>();
        d.kind = ShapeKind::Disc;
        d.radius = 0.26f;
        d.color = u == 0 ? kGold : Color::white();
        d.sortingLayer = layer + 2;
    }
    label(go.transform(), "Number", std::to_string(index + 1), {-1.65f, -2.45f, 0}, 0.4f, layer + 3);
    // One collider serves the whole button. The lines, spots and number have none of their own, so
    // a tap on them still lands on the button object, whose name and pointer identify the
    // formation.
    go.AddComponent<BoxCollider>().setSize({size.x, size.y, 1});
    return go;
}

// Builds the formation chooser: a shade, a card, one button per formation, a marker for the choice
// and a done button. The panel's IngameFormation component gets pointers to the parts it works
// with. The panel is returned active, and the caller passes it to the pause manager.
GameObject& buildFormationPanel(GlobalGameManager& gm) {
    const int layer = match_content::layers::kBanner + 40;
    GameObject& panel = GameObject::Create("formationPlane");
    panel.transform().setPosition({0, 0, -5});
    // The shade takes taps that miss the buttons, so nothing under the panel reacts.
    plate(panel.transform(), "Shade", {0, 0.3f, 0}, {40, 24}, Color(0, 0, 0, 0.35f), layer, 0);
    // The shade's collider is only 0.2 deep, so its front face is at local z -0.1. The buttons sit
    // at -0.2 with a depth of 1 and reach forward to -0.7, which keeps them in front of the shade
    // for a tap coming from the camera.
    panel.AddComponent<BoxCollider>().setSize({40, 24, 0.2f});
    plate(panel.transform(), "Card", {0, 0, 0}, {27, 13}, Color::FromBytes(18, 24, 44), layer + 1, 0.8f);
    WorldText& title = label(panel.transform(), "Title", tr("FORMATION", "CHOOSE FORMATION"), {0, 5.2f, 0}, 0.8f, layer + 5);
    title.color = kGold;
    WorldText& by = label(panel.transform(), "RequestBy", "", {0, 4.1f, 0}, 0.5f, layer + 5);
    auto& formation = panel.AddComponent<IngameFormation>();
    formation.requestByLabel = &by;
    formation.gameController = &gm;

    // An empty parent that groups the glow and the check badge, so both move and show as one. It
    // uses a button's centre as its origin: the glow is centred and the badge sits by the upper
    // right corner.
    GameObject& tick = GameObject::Create("Tick", &panel.transform());
    // The glow is 4.7 by 6.1 against a button of 4.2 by 5.6 and lies one layer below it, so only a
    // border of 0.25 shows around the chosen button.
    plate(tick.transform(), "Glow", {0, 0, 0}, {4.7f, 6.1f}, Color::FromBytes(120, 230, 120), layer + 2, 0.45f);
    GameObject& badge = GameObject::Create("Badge", &tick.transform());
    badge.transform().setLocalPosition({1.95f, 2.65f, 0});
    auto& disc = badge.AddComponent<ShapeRenderer>();
    disc.kind = ShapeKind::Disc;
    disc.radius = 0.45f;
    disc.color = Color::FromBytes(40, 170, 100);
    // Higher than the button's topmost part, its number at layer + 6, so the badge is not covered.
    disc.sortingLayer = layer + 8;
    label(badge.transform(), "Check", "\u2713", {0, 0, 0}, 0.5f, layer + 9);
    // Hidden at first, so no formation looks chosen until the marker is switched on through
    // tickGo.
    tick.SetActive(false);
    formation.tickGo = &tick;

    // Buttons are added in formation order, so a position in the list equals the formation index.
    // Their centres run from -10.4 to 10.4 in steps of 5.2. At 4.2 wide that leaves gaps of 1, and
    // the outer edges at 12.5 stay inside the card's 13.5. A sixth formation would need a new
    // spacing.
    for (int i = 0; i < FormationManager::formationCount; ++i)
        formation.availableFormationButtons.push_back(
            &formationButton(panel.transform(), i, {-10.4f + 5.2f * static_cast<float>(i), 0.4f, -0.2f}, layer + 3));
    panelButton(panel.transform(), "BtnDone", tr("DONE", "DONE"), {0, -4.5f, -0.2f}, kGreen, {6, 1.4f}, layer + 3);
    return panel;
}

// A round gold arrow button, as the configuration screen's choosers have.
GameObject& chooserArrow(Transform& parent, const std::string& name, float x, int direction, int layer) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().setLocalPosition({x, 0, -0.1f});  // in front of its plate, so a tap finds it first
    auto& disc = go.AddComponent<ShapeRenderer>();
    disc.kind = ShapeKind::Disc;
    disc.radius = 0.48f;
    disc.color = kGold;
    disc.sortingLayer = layer;
    GameObject& arrow = GameObject::Create("Arrow", &go.transform());
    auto& a = arrow.AddComponent<ShapeRenderer>();
    a.kind = ShapeKind::Arrow;
    a.from = {-0.22f * static_cast<float>(direction), 0};
    a.to = {0.24f * static_cast<float>(direction), 0};
    a.thickness = 0.13f;
    a.headWidth = 0.42f;
    a.color = Color::FromBytes(60, 36, 0);
    a.sortingLayer = layer + 1;
    go.AddComponent<CircleCollider>().setRadius(0.55f);
    return go;
}

// One side's formation chooser: its formation button (a tap opens the panel) showing the side
// and its formation between the two arrows.
GameObject& formationChooserRow(Transform& parent, const std::string& side, const std::string& caption, Color accent,
                                int layer, FormationChooser::Row& row) {
    const Vector2 size{9.6f, 1.45f};
    GameObject& go = GameObject::Create(side + "-newFormationButton", &parent);
    go.transform().setLocalPosition({0, 0, -0.2f});
    auto& back = go.AddComponent<ShapeRenderer>();
    back.kind = ShapeKind::RoundedRect;
    back.size = size;
    back.cornerRadius = 0.4f;
    back.color = Color::FromBytes(30, 40, 74);
    back.sortingLayer = layer;
    go.AddComponent<BoxCollider>().setSize({size.x, size.y, 1});
    WorldText& who = label(go.transform(), "Side", caption, {0, 0.36f, 0}, 0.34f, layer + 5);
    who.color = accent;
    WorldText& name = label(go.transform(), "Name", "", {0, -0.18f, 0}, 0.56f, layer + 5);
    name.color = kGold;
    const float arrowX = size.x / 2 - 0.7f;
    chooserArrow(go.transform(), side + "-formationLeft", -arrowX, -1, layer + 3);
    chooserArrow(go.transform(), side + "-formationRight", arrowX, 1, layer + 3);
    row.plate = &go;
    row.name = &name;
    row.size = size;
    return go;
}

GameObject& buildPausePanel(PauseManager& pause) {
    const int layer = match_content::layers::kBanner + 20;
    GameObject& panel = GameObject::Create("pausePlane");
    panel.transform().setPosition({0, 0, -3.5f});
    plate(panel.transform(), "Shade", {0, 0.3f, 0}, {40, 24}, Color(0, 0, 0, 0.6f), layer, 0);
    panel.AddComponent<BoxCollider>().setSize({40, 24, 0.2f});
    plate(panel.transform(), "Card", {0, -0.6f, 0}, {12.5f, 15.6f}, Color::FromBytes(18, 24, 44), layer + 1, 0.8f);
    plate(panel.transform(), "Header", {0, 5.9f, 0}, {12.5f, 2.6f}, Color::FromBytes(34, 44, 84), layer + 2, 0.8f);
    WorldText& title = label(panel.transform(), "Title", tr("PAUSED", "PAUSED"), {0, 5.9f, 0}, 1.0f, layer + 5);
    title.color = kGold;
    const Vector2 wide{9.6f, 1.5f};
    panelButton(panel.transform(), "ResumeBtn", tr("RESUME", "RESUME"), {0, 3.35f, -0.2f}, kGreen, wide, layer + 3);

    // The formation choosers sit between Resume and Restart, centred whichever sides are shown.
    GameObject& choosers = GameObject::Create("FormationChooser", &panel.transform());
    auto& chooser = choosers.AddComponent<FormationChooser>();
    chooser.centreY = 0.375f;
    chooser.rowHeight = 1.45f;
    WorldText& f = label(choosers.transform(), "FormationCaption", tr("FORMATION", "FORMATION"), {0, 1.85f, 0}, 0.42f,
                         layer + 5);
    f.color = Color(0.78f, 0.83f, 0.92f, 1);
    chooser.caption = &f.gameObject();
    pause.formation1Button = &formationChooserRow(choosers.transform(), "P1", tr("PLAYER_1", "PLAYER 1"),
                                                  Color::FromBytes(110, 170, 255), layer + 3, chooser.rows[0]);
    pause.formation2Button = &formationChooserRow(choosers.transform(), "P2", tr("PLAYER_2", "PLAYER 2"),
                                                  Color::FromBytes(255, 120, 120), layer + 3, chooser.rows[1]);
    chooser.layout();

    panelButton(panel.transform(), "RestartBtn", tr("RESTART", "RESTART"), {0, -2.65f, -0.2f}, kBlue, wide, layer + 3);
    panelButton(panel.transform(), "MenuBtn", tr("MENU", "MENU"), {0, -4.45f, -0.2f}, kGrey, wide, layer + 3);

    // How fast turns pass, under the way out; the switch hides itself where it means nothing.
    const Vector2 switchSize{9.6f, 1.1f};
    GameObject& quick = GameObject::Create("QuickTurnsToggle", &panel.transform());
    quick.transform().setLocalPosition({0, -6.0f, -0.2f});
    plate(quick.transform(), "Back", {0, 0, 0}, switchSize, Color::FromBytes(30, 40, 74), layer + 3, 0.4f);
    quick.AddComponent<BoxCollider>().setSize({switchSize.x, switchSize.y, 1});
    WorldText& quickCaption = label(quick.transform(), "Caption", tr("QUICK_TURNS", "Quick turns"), {-1.2f, 0, 0}, 0.42f,
                                    layer + 5);
    quickCaption.color = Color(0.78f, 0.83f, 0.92f, 1);
    auto& quickSwitch = quick.AddComponent<QuickTurnsSwitch>();
    quickSwitch.stateText = &label(quick.transform(), "State", "", {3.2f, 0, 0}, 0.5f, layer + 5);
    pause.quickTurnsSwitch = &quickSwitch;

    WorldText& hint = label(panel.transform(), "Hint", tr("PAUSE_HINT", "P / ESC  RESUME     R  RESTART"),
                            {0, -7.35f, 0}, 0.36f, layer + 5);
    hint.color = Color(0.6f, 0.66f, 0.78f, 1);
    return panel;
}
void buildDisconnectedPanel(MatchScene& scene) {
    GameObject& panel = GameObject::Create("disconnectedPlane");
    panel.transform().setPosition({0, 0, -3});
    auto& shade = panel.AddComponent<ShapeRenderer>();
    shade.kind = ShapeKind::RoundedRect;
    shade.size = {16, 6};
    shade.cornerRadius = 0.8f;
    shade.color = kPanelInk;
    shade.sortingLayer = match_content::layers::kBanner;
    label(panel.transform(), "Message", tr("CONNECTION_LOST", "CONNECTION LOST"), {0, 0.8f, 0}, 1.0f);
    panelButton(panel.transform(), "MenuBtn", tr("MENU", "MENU"), {0, -1.4f, -0.2f}, kGrey);
    panel.SetActive(false);
    scene.disconnectedPlane = &panel;
}

}  // namespace

// What a match is made of: the settings read once, the pitch and its content, the score board
// and shot clocks, the controller with the match's context, the end and pause panels.
void buildGameScene(const MatchServices& services) {
    Engine::ConstructionScope scope;  // everything exists before the first component wakes
    const MatchSettings settings = MatchSettings::read(SceneManager::ActiveSceneName());

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition(kCameraPosition);
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = kCameraHalfHeight;
    camera.backgroundColor = Color::FromBytes(12, 18, 28);

    const FieldObject* look = SoccerFieldBgController::chooseField();

    GameObject& stadium = match_content::buildStadium();
    if (look) match_content::buildPitchSurface(*look).AddComponent<SoccerFieldBgController>().field = look;
    buildMatchContent(PitchOptions{look && look->hasBumpers});

    match_content::HudFrame hud = match_content::buildHudFrame();
    GameObject& bar1 = match_content::buildTimeBar(hud.root ? &hud.root->transform() : nullptr, hud.barA,
                                                   match_content::kBarColorA, "p1TimeBar");
    GameObject& bar2 = match_content::buildTimeBar(hud.root ? &hud.root->transform() : nullptr, hud.barB,
                                                   match_content::kBarColorB, "p2TimeBar");

    GameObject& controllerObject = GameObject::Create("_GameController");
    controllerObject.setTag("GameController");
    auto& match = controllerObject.AddComponent<MatchContext>();
    match.useSettings(settings);
    match.useServices(services);
    MatchScene& scene = match.scene;
    auto& gm = controllerObject.AddComponent<GlobalGameManager>();
    controllerObject.AddComponent<TurnRhythm>();
    if (settings.online() && services.attachOnline) services.attachOnline(controllerObject);
    // The score board owns the HUD texts; the controller keeps only the shot-clock bars.
    scene.p1TimeBar = &bar1;
    scene.p2TimeBar = &bar2;
    scene.defaultStadium = &stadium;
    scene.goalPlane = [banner = match_content::goalBannerPrefab()]() -> GameObject& { return Instantiate(banner); };
    scene.startWistle = sound("whistle_start");
    scene.finishWistle = sound("whistle_final");
    scene.goalSfx = {sound("goal_1"), sound("goal_2")};
    scene.goalHappenedSfx = {sound("goal_crowd_1"), sound("goal_crowd_2")};
    scene.crowdChants = {sound("chant_1"), sound("chant_2"), sound("chant_3")};

    GameObject* playerObject = GameObject::Find("PlayerAI");
    GameObject* cpuObject = GameObject::Find("OpponentAI");
    PlayerAI* playerAI = playerObject ? playerObject->GetComponent<PlayerAI>() : nullptr;
    OpponentAI* opponentAI = cpuObject ? cpuObject->GetComponent<OpponentAI>() : nullptr;

    if (hud.root) {
        auto& board = hud.root->AddComponent<ScoreBoardController>();
        board.globalGameManager = &gm;
        board.playerAI = playerAI;
        board.opponentAI = opponentAI;
        board.teamALogo = hud.logoA;
        board.teamBLogo = hud.logoB;
        board.teamAName = hud.teamAName;
        board.teamBName = hud.teamBName;
        board.nameWidth = hud.nameWidth;
        board.scoreA = hud.scoreA;
        board.scoreB = hud.scoreB;
        board.timer = hud.clock;
        board.player1Name = hud.player1Name;
        board.player2Name = hud.player2Name;
        board.player1Flag = hud.player1Flag;
        board.player2Flag = hud.player2Flag;
        board.player1Tag = hud.player1Tag;
        board.player2Tag = hud.player2Tag;
    }

    // Part of the board offline; online the players' tags take these places.
    if (hud.root) {
        auto name = [&](const char* objectName, float x) {
            WorldText& t = label(hud.root->transform(), objectName, "", {x, 9.55f, 0}, 0.4f, match_content::layers::kHud + 2);
            t.color = Color(0.92f, 0.95f, 1, 1);
            return &t;
        };
        scene.playerNameText = name("Player1NameText", -12.25f);
        scene.opponentNameText = name("Player2NameText", 12.25f);
    }

    buildStatusPanel(scene, gm, playerAI, opponentAI);
    buildDisconnectedPanel(scene);

    GameObject& pauseObject = GameObject::Create("_PauseManager");
    auto& pause = pauseObject.AddComponent<PauseManager>();
    pause.pauseButton = &buildPauseButton();
    pause.pausePlane = &buildPausePanel(pause);
    pause.formationPlane = &buildFormationPanel(gm);
    if (auto* chooser = pause.pausePlane->GetComponentInChildren<FormationChooser>(true))
        chooser->formation = pause.formationPlane->GetComponent<IngameFormation>();
    scene.p1FormationButton = pause.formation1Button;
    scene.p2FormationButton = pause.formation2Button;

    // Collision sounds: the ball on a post, a bumper's knock, a disc on the ball.
    if (GameObject* ball = GameObject::FindWithTag("ball"))
        if (auto* b = ball->GetComponent<BallManager>()) b->ballHitPost = sound("post_hit");
    for (GameObject* bumper : GameObject::FindGameObjectsWithTag("bumper"))
        if (auto* b = bumper->GetComponent<BumperController>()) b->bumpSound = sound("bump");
    for (const char* human : {unit_tags::kPlayer, unit_tags::kPlayer2})
        for (GameObject* unit : GameObject::FindGameObjectsWithTag(human))
            if (auto* c = unit->GetComponent<playerColliderManager>()) c->unitsBallHit = sound("ball_hit");
    for (GameObject* unit : GameObject::FindGameObjectsWithTag(unit_tags::kOpponent))
        if (auto* c = unit->GetComponent<OpponentUnitController>()) c->unitsBallHit = sound("ball_hit");

    // The result uploader lives for the whole run; a later match scene's copy removes itself.
    GameObject::Create("ScoreController").AddComponent<ScoreController>();
}

// Registers the builder only; the scene is built when the manager runs it. The lambda holds
// services by reference, so the caller's object must live as long as the scene can still be
// loaded.
void registerGameScene(const MatchServices& services) {
    SceneManager::Register(kGameScene, [&services] { buildGameScene(services); });
}
