#include "menus/menu_scenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/data_import_manager.h"
#include "catalogue/global_game_settings.h"
#include "catalogue/selected_team.h"
#include "menus/config_controller.h"
#include "menus/language_manager.h"
#include "menus/language_selector.h"
#include "menus/menu_controller.h"
#include "menus/menu_look.h"
#include "menus/menu_services.h"
#include "menus/menu_tiles.h"
#include "menus/selection_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/ui_factory.h"
#include "presentation/effects/ui_effects.h"
#include "presentation/screens/soccer_field_bg_controller.h"
#include "store/free_coin_controller.h"

using namespace pf;
namespace lk = menus::look;

namespace {

// The stored language, before anything is laid out, so the layout reads in its direction.
bool applyStoredLanguage() {
    // With no stored key, or a code that has no locale, the current selection is left alone. The
    // result is then the direction of whatever language is selected already.
    if (PlayerPrefs::HasKey("language2"))
        if (const Locale* l = Localization::FindLocale(PlayerPrefs::GetString("language2", "en")))
            Localization::SetSelectedLocale(*l);
    return LanguageManager::isRightToLeft();
}

std::shared_ptr<Texture> image(const std::string& relative) {
    return Texture::LoadFromFile(assetPath(relative));
}

// Adds a new source to the given object on each call, so call it once per object. The controllers
// keep a pointer to it, which is why the source sits on the controller's own root and shares its
// lifetime.
AudioSource& tapSound(GameObject& on) {
    auto& s = on.AddComponent<AudioSource>();
    s.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    return s;
}

void buildInitScene() {
    lk::buildBackdrop(10);
    GameObject& root = lk::object("Splash", nullptr, {0, 0, 0});
    lk::text(root.transform(), "Title", "PITCHFLICK", {0, 0.8f, 0}, 2.4f, lk::kGold);
    lk::localized(root.transform(), "Loading", "LOADING", {0, -1.4f, 0}, 0.7f);
    // A ball turning while the catalogue loads.
    GameObject& spinner = lk::object("Spinner", &root.transform(), {0, -3.6f, 0});
    spinner.AddComponent<ScaleAnimator>();
    auto& ball = lk::object("Ball", &spinner.transform(), {0, 0, 0}).AddComponent<ShapeRenderer>();
    ball.radius = 0.4f;
    ball.color = Color::white();
    for (Vector3 at : {Vector3{0.18f, 0.12f, 0}, Vector3{-0.2f, 0.05f, 0}, Vector3{0.02f, -0.22f, 0}}) {
        auto& patch = lk::object("Patch", &ball.transform(), at).AddComponent<ShapeRenderer>();
        patch.radius = 0.1f;
        patch.color = Color::FromBytes(30, 34, 44);
        // Ball and patches share the default sorting layer, so the order within that layer is what
        // lifts the patches above the ball.
        patch.sortingOrder = 1;
    }
    // InitManager waits one second after its Start and then loads the menu. The two calls below
    // run inside this builder, so they are made before that wait begins.
    root.AddComponent<InitManager>();
    // The catalogue is imported once per run; doing it here keeps the menu quick.
    GlobalGameSettings::Instance();
    DataImportManager::Instance();
}

using menus::TileIcon;

ShapeRenderer& disc(Transform& parent, const char* name, Vector3 at, float radius, Color color, int layer) {
    auto& d = lk::object(name, &parent, at).AddComponent<ShapeRenderer>();
    d.radius = radius;
    d.color = color;
    d.sortingLayer = layer;
    return d;
}

// No position is set, so the ring is centred on its parent. The coins rely on this to keep their
// rims concentric with the face.
ShapeRenderer& ring(Transform& parent, float radius, float thickness, Color color, int layer) {
    auto& r = GameObject::Create("Rim", &parent).AddComponent<ShapeRenderer>();
    r.kind = ShapeKind::Ring;
    r.radius = radius;
    r.thickness = thickness;
    r.color = color;
    r.sortingLayer = layer;
    return r;
}

// Everything is a fraction of r, so the coin keeps its proportions at any size: r = 0.45 gives a
// rim 0.072 thick and an inner ring of radius 0.279. The face is on layer 5 and the rings on 6,
// above a plate built at layer 2, whose face is on 3.
void goldCoin(Transform& parent, Vector3 at, float r) {
    auto& face = disc(parent, "Coin", at, r, lk::kGold, 5);
    ring(face.transform(), r, r * 0.16f, Color::FromBytes(196, 132, 16), 6);
    ring(face.transform(), r * 0.62f, r * 0.08f, Color::FromBytes(230, 160, 24), 6);
}

// Draws in the coordinates of a full-size tile of 8.0 by 5.6, with the origin at its centre. The
// caller scales the art object, so nothing here depends on the number of tiles. Icon parts stay on
// layers 12 to 15, below the veil at 18 that dims modes which are not ready.
void tileIcon(Transform& art, TileIcon icon) {
    // Hides the disc function above within this function. This version fixes the layers and adds a
    // rim in the shape's default colour.
    auto disc = [&](Vector3 at, Color c, float r) {
        auto& s = lk::object("Icon", &art, at).AddComponent<ShapeRenderer>();
        s.radius = r;
        s.color = c;
        s.sortingLayer = 12;
        auto& rim = GameObject::Create("Rim", &s.transform()).AddComponent<ShapeRenderer>();
        rim.kind = ShapeKind::Ring;
        rim.radius = r;
        rim.thickness = 0.12f;
        rim.sortingLayer = 13;
    };
    const Color blue = Color::FromBytes(60, 130, 240), red = Color::FromBytes(235, 70, 70);
    switch (icon) {
        // Both icons share one layout; only the right disc differs, grey for CpuAndDisc and red
        // for TwoDiscs.
        case TileIcon::CpuAndDisc:
        case TileIcon::TwoDiscs:
            disc({-1.1f, 1.0f, 0}, blue, 0.8f);
            disc({1.1f, 1.0f, 0}, icon == TileIcon::CpuAndDisc ? Color::FromBytes(150, 156, 170) : red, 0.8f);
            break;
        case TileIcon::FourDiscs:
            disc({-1.6f, 0.7f, 0}, blue, 0.55f);
            disc({-0.3f, 1.5f, 0}, red, 0.55f);
            disc({1.0f, 0.6f, 0}, blue, 0.55f);
            disc({1.9f, 1.5f, 0}, red, 0.55f);
            break;
        case TileIcon::DuelDiscs:
            disc({-1.4f, 1.0f, 0}, blue, 0.75f);
            disc({0, 1.0f, 0}, Color::white(), 0.3f);
            disc({1.4f, 1.0f, 0}, red, 0.75f);
            break;
        case TileIcon::Badge:
            lk::sprite(art, "Icon", image("Icons/badge.png"), {0, 1.0f, 0}, {2.0f, 2.0f}, 12);
            break;
        case TileIcon::Trophy:
            lk::sprite(art, "Icon", image("Icons/trophy.png"), {0, 1.0f, 0}, {2.0f, 2.0f}, 12);
            break;
        // The braces are required: a switch may not jump past an initialised variable into a later
        // case. Inside them the local ring hides the function of that name.
        case TileIcon::Network: {
            auto& ring = lk::object("Icon", &art, {0, 1.0f, 0}).AddComponent<ShapeRenderer>();
            ring.kind = ShapeKind::Ring;
            ring.radius = 1.0f;
            ring.thickness = 0.2f;
            ring.sortingLayer = 12;
            disc({-0.5f, 1.0f, 0}, blue, 0.35f);
            disc({0.5f, 1.0f, 0}, red, 0.35f);
            break;
        }
        case TileIcon::Pencil: {
            // A crest being drawn: the badge with a pencil across it.
            lk::sprite(art, "Icon", image("Icons/badge.png"), {-0.55f, 1.0f, 0}, {1.9f, 1.9f}, 12);
            GameObject& pencil = lk::object("Pencil", &art, {0.95f, 0.95f, 0});
            pencil.transform().setLocalEulerAngles({0, 0, -50});
            auto& body = pencil.AddComponent<ShapeRenderer>();
            body.kind = ShapeKind::RoundedRect;
            body.size = {1.8f, 0.36f};
            body.cornerRadius = 0.08f;
            body.color = lk::kGold;
            body.sortingLayer = 14;
            // A child of the pencil, so it turns with the body. The body ends at -0.9, half of
            // 1.8, and the tip is centred just beyond that at -0.95.
            auto& tip = lk::object("Tip", &pencil.transform(), {-0.95f, 0, 0}).AddComponent<ShapeRenderer>();
            tip.radius = 0.15f;
            tip.color = lk::kInk;
            tip.sortingLayer = 15;
            break;
        }
        case TileIcon::Goal: {
            // A goal frame with its net and a ball on the spot in front of it.
            auto bar = [&](Vector3 at, Vector2 size, Color c, int layer) {
                auto& r = lk::object("Icon", &art, at).AddComponent<ShapeRenderer>();
                r.kind = ShapeKind::RoundedRect;
                r.size = size;
                r.cornerRadius = 0.06f;
                r.color = c;
                r.sortingLayer = layer;
            };
            // The translucent net lies one layer below the frame. The posts are centred at 1.52
            // and 0.16 wide, so their outer edges fall at 1.6, flush with the ends of the 3.2 wide
            // crossbar.
            bar({0, 1.25f, 0}, {3.0f, 1.5f}, Color(1, 1, 1, 0.18f), 12);
            bar({0, 2.0f, 0}, {3.2f, 0.16f}, Color::white(), 13);
            bar({-1.52f, 1.25f, 0}, {0.16f, 1.6f}, Color::white(), 13);
            bar({1.52f, 1.25f, 0}, {0.16f, 1.6f}, Color::white(), 13);
            disc({0, 0.35f, 0}, Color::white(), 0.36f);
            break;
        }
        case TileIcon::Ladder: {
            // A bracket of four that meets at a gold champion's disc.
            auto line = [&](Vector2 a, Vector2 b) {
                auto& l = lk::object("Icon", &art, {0, 0, 0}).AddComponent<ShapeRenderer>();
                l.kind = ShapeKind::Line;
                l.from = a;
                l.to = b;
                l.thickness = 0.12f;
                l.color = Color(1, 1, 1, 0.85f);
                l.sortingLayer = 12;
            };
            // One pass draws the left half and the other mirrors it. Two stubs at heights 1.75 and
            // 0.45 meet an upright at 1.4, and a line from its middle, 1.1, runs inwards to 0.55,
            // stopping just short of the disc of radius 0.5.
            for (float s : {-1.0f, 1.0f}) {
                line({s * 2.2f, 1.75f}, {s * 1.4f, 1.75f});
                line({s * 2.2f, 0.45f}, {s * 1.4f, 0.45f});
                line({s * 1.4f, 1.75f}, {s * 1.4f, 0.45f});
                line({s * 1.4f, 1.1f}, {s * 0.55f, 1.1f});
            }
            disc({0, 1.1f, 0}, lk::kGold, 0.5f);
            break;
        }
        case TileIcon::None: break;
    }
}

// A tag in the tile's top corner, and the icon dimmed, for modes whose screens are on their way.
void comingSoonRibbon(Transform& art, const std::string& tileName, bool rtl) {
    // Covers heights -0.4 to 2.5, which is the icon area. The title and subtitle, at -1.05 and
    // -2.05, lie below it and keep their full brightness.
    auto& veil = lk::object("Veil", &art, {0, 1.05f, 0}).AddComponent<ShapeRenderer>();
    veil.kind = ShapeKind::RoundedRect;
    veil.size = {7.4f, 2.9f};
    veil.cornerRadius = 0.8f;
    veil.color = Color(0.04f, 0.05f, 0.09f, 0.35f);
    veil.sortingLayer = 18;
    // Centred 2.15 from the middle and 3.3 wide, the ribbon reaches 3.8, inside the tile's half
    // width of 4.0. It changes sides for right-to-left, and the tile's name in its own name keeps
    // ribbons distinguishable.
    GameObject& ribbon = lk::object(tileName + "-ComingSoon", &art, {rtl ? -2.15f : 2.15f, 2.15f, 0});
    auto& band = ribbon.AddComponent<ShapeRenderer>();
    band.kind = ShapeKind::RoundedRect;
    band.size = {3.3f, 0.72f};
    band.cornerRadius = 0.36f;
    band.color = lk::kGold;
    band.sortingLayer = 22;
    lk::fit(lk::localized(ribbon.transform(), "Label", "COMING_SOON", {0, 0, 0}, 0.36f, lk::kInk, true, 24), 3.0f);
}

// The mode tiles, in table order: four to a row from the reading side, smaller when there are
// more rows than the space between the top bar and the bottom buttons holds at full size.
void buildModeTiles(bool rtl) {
    // Holds pointers into the target table, so menuTargets has to return a container that outlives
    // this function, not a temporary.
    std::vector<const menus::MenuTarget*> tiles;
    for (const menus::MenuTarget& t : menus::menuTargets())
        if (t.tile) tiles.push_back(&t);
    constexpr float kTop = 6.9f, kBottom = -6.9f, kRowWidth = 34.4f;  // as wide as the bottom row
    constexpr float kGap = 0.6f, kWidth = 8.0f, kHeight = 5.6f, kPitch = 8.6f;
    const int n = static_cast<int>(tiles.size());
    // Four to a row at full size; more tiles take the columns or rows that shrink them least.
    auto scaleFor = [n](int columns) {
        const int rows = std::max(1, (n + columns - 1) / columns);
        const float byHeight = ((kTop - kBottom) - kGap * float(rows - 1)) / float(rows) / kHeight;
        const float byWidth = kRowWidth / (float(columns) * kPitch - (kPitch - kWidth));
        return std::min({1.0f, byHeight, byWidth});
    };
    int columns = 4;
    // Starts from four columns and moves on only for a real gain; the margin keeps ties and
    // rounding noise from changing the grid. With 10 tiles five columns win, because six would
    // drop to about 0.675.
    for (int c = 5; c <= 6; ++c)
        if (scaleFor(c) > scaleFor(columns) + 0.001f) columns = c;
    const int rows = std::max(1, (n + columns - 1) / columns);
    const float k = scaleFor(columns);
    const float rowPitch = kHeight * k + kGap;
    // Centres the block of rows between top and bottom, then lowers it by 0.1. For 10 tiles the
    // row pitch is about 5.14, which puts the rows at about 2.47 and -2.67.
    const float firstY = (kTop + kBottom) / 2 + rowPitch * float(rows - 1) / 2 - 0.1f;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const menus::MenuTarget& t = *tiles[i];
        const int col = int(i) % columns, row = int(i) / columns;
        // Centres the columns on zero: with five at scale 0.811, column 0 is at about -13.95 and
        // column 2 at 0. Negating x for right-to-left puts the first tile on the right without
        // touching the table order.
        float x = kPitch * k * (float(col) - float(columns - 1) / 2.0f);
        if (rtl) x = -x;
        const float y = firstY - rowPitch * float(row);
        GameObject& tile = lk::plate(t.name, nullptr, {x, y, 0}, {kWidth * k, kHeight * k}, t.art.color, true, 0);
        GameObject& art = lk::object("Art", &tile.transform(), {0, 0, 0});
        // The plate is created at its final size, so its collider matches what is seen. Only the
        // contents are scaled, through this child, which lets the code below keep using full-size
        // coordinates.
        art.transform().setLocalScale({k, k, 1});
        auto& band = lk::object("Band", &art.transform(), {0, -1.55f, 0}).AddComponent<ShapeRenderer>();
        band.kind = ShapeKind::RoundedRect;
        band.size = {kWidth, 2.5f};
        band.cornerRadius = 0.3f;
        band.color = Color(0, 0, 0, 0.28f);
        band.sortingLayer = 3;
        tileIcon(art.transform(), t.art.icon);
        if (t.art.titleKey) lk::fit(lk::localized(art.transform(), "Title", t.art.titleKey, {0, -1.05f, 0}, 0.78f), 7.2f);
        if (t.art.subtitleKey)
            lk::fit(lk::localized(art.transform(), "Subtitle", t.art.subtitleKey, {0, -2.05f, 0}, 0.46f,
                                  Color(1, 1, 1, 0.85f), false),
                    7.3f);
        // The badge has a collider of its own and a different name from the tile, so a tap on it
        // is looked up as OnlineLogo. It sits in the corner opposite the ribbon, so the two do not
        // overlap.
        if (t.name == "gameMode_5") {
            // Wide enough for the longer words of other languages.
            GameObject& badge = lk::plate("OnlineLogo", &art.transform(), {rtl ? 2.55f : -2.55f, 2.1f, 0}, {2.3f, 0.8f},
                                          lk::kGold, true, 20);
            lk::fit(lk::localized(badge.transform(), "Live", "LIVE", {0, 0, 0}, 0.4f, lk::kInk, true, 25), 2.05f);
            badge.AddComponent<HeartBeatAnimationEffect>().intensity = 1.12f;
        }
        // Decides the look only, once, at build time. handleTap asks isReady again when the tile
        // is tapped.
        if (!menus::isReady(t)) comingSoonRibbon(art.transform(), t.name, rtl);
    }
}

// Fills the selector's button and sprite lists, so it has to run before the selector's Start,
// which attaches the press handlers by walking the button list.
void buildLanguagePanel(LanguageSelector& selector, bool rtl) {
    Canvas& canvas = ui::CreateCanvas("LanguageCanvas", 10);
    Panel& dim = ui::CreatePanel(canvas.transform(), "languagePanel", {0, 0, 1280, 720});
    dim.color = Color(0, 0, 0, 0.6f);
    dim.cornerRadius = 0;
    Panel& card = ui::CreatePanel(dim.transform(), "LanguageCard", {270, 110, 740, 500});
    auto& title = ui::CreateText(card.transform(), "LanguageTitle", "", {30, 20, 680, 56}, 34);
    title.bold = true;
    auto& tl = title.gameObject().AddComponent<menus::LocalizedLabel>();
    tl.key = "CHOOSE_LANGUAGE";
    tl.uiText = &title;
    tl.refresh();

    // Names and flags follow the order of offeredCodes. Flags are country codes, so they differ
    // from the language code for Arabic (sa) and English (gb). A new language needs an entry in
    // each of the three lists and a higher loop limit below.
    static const char* names[] = {"العربية", "English", "Français", "Português", "Español", "Türkçe",
                                  "Bahasa Indonesia"};
    static const char* flags[] = {"sa", "gb", "fr", "pt", "es", "tr", "id"};
    for (int i = 0; i < 7; ++i) {
        // Three to a row, with the column mirrored for right-to-left. Index 3 falls in column 0 of
        // row 1, so it goes to x = 30, y = 188, or to x = 490 when mirrored.
        int col = i % 3, row = i / 3;
        if (rtl) col = 2 - col;
        float x = 30 + col * 230.0f, y = 96 + row * 92.0f;
        std::string code = LanguageSelector::offeredCodes()[size_t(i)];
        GameObject& go = ui::CreateObject("lang-" + code, card.transform(), {x, y, 220, 80});
        // Must be on the same object as the button: SetLocale finds this image through the
        // button's game object to colour the chosen language.
        auto& bg = go.AddComponent<Image>();
        bg.cornerRadius = 14;
        bg.shadowOffset = 4;
        auto& button = go.AddComponent<Button>();
        button.targetGraphic = &bg;
        auto& flag = ui::CreateImage(go.transform(), "Flag", {12, 20, 60, 40}, Color::white());
        flag.texture = image(std::string("Flags/") + flags[i] + ".png");
        // Keeps the flag from catching the pointer in place of the button beneath it.
        flag.raycastTarget = false;
        auto& label = ui::CreateText(go.transform(), "Name", menus::displayable(names[i]), {80, 0, 136, 80}, 22);
        label.color = Color::FromBytes(24, 26, 32);
        label.bold = true;
        selector.languageButtons.emplace_back(&button);
        selector.langSprites.push_back(flag.texture);
    }
    Button& save = ui::CreateButton(card.transform(), "languageSave", "", {rtl ? 30.0f : 470.0f, 400, 240, 64});
    // The button is created with an empty caption, and its text is a child found by name. If the
    // child is missing the button simply stays without a caption.
    if (auto* t = save.transform().Find("languageSave.Label"))
        if (auto* text = t->gameObject().GetComponent<Text>()) {
            auto& l = t->gameObject().AddComponent<menus::LocalizedLabel>();
            l.key = "SAVE";
            l.uiText = text;
            l.refresh();
        }
    Button& close = ui::CreateButton(card.transform(), "languageClose", "X", {rtl ? 20.0f : 664.0f, 20, 56, 56});
    selector.saveButton = &save;
    selector.closeButton = &close;
    selector.panel = &dim.gameObject();
    // The panel starts hidden and is shown by openLanguagePanel. The selector is on the
    // MenuController object, not under the panel, so hiding the panel does not deactivate it.
    dim.gameObject().SetActive(false);
}

void buildMenuScene() {
    const bool rtl = applyStoredLanguage();
    auto mx = [rtl](float x) { return rtl ? -x : x; };
    MenuController::langPanelOpen = MenuController::infoPanelOpen = MenuController::savePanelOpen = false;
    lk::buildBackdrop(10);
    // The pitch behind the menu is the one the next match is played on.
    if (GameObject* backdrop = GameObject::Find("Backdrop")) backdrop->AddComponent<SoccerFieldBgController>();

    GameObject& root = lk::object("MenuController", nullptr, {0, 0, 0});
    auto& menu = root.AddComponent<MenuController>();
    menu.tapSound = &tapSound(root);

    // Top bar: logo, counters, coins, language.
    lk::plate("TopBar", nullptr, {0, 8.55f, 1}, {35, 2.3f}, lk::kCard, false, -20);
    GameObject& logo = lk::object("gameLogo", nullptr, {mx(-12.2f), 8.6f, 0});
    logo.AddComponent<BoxCollider>().setSize({9, 1.8f, 1});
    tapSound(logo);
    logo.AddComponent<ButtonTapEffect>();
    lk::text(logo.transform(), "Title", "PITCHFLICK", {0, 0, 0}, 1.25f, lk::kGold);

    // Each counter names what it counts over its number: the two balances buy different things.
    auto caption = [](GameObject& counter, const char* key, float x, float width) {
        lk::fit(lk::localized(counter.transform(), "Caption", key, {x, 0.34f, 0}, 0.3f, Color(1, 1, 1, 0.7f), false),
                width);
    };
    // Trophies: every win against the CPU or online.
    GameObject& wins = lk::plate("Status_1", nullptr, {mx(-0.9f), 8.6f, 0}, {4.0f, 1.4f}, lk::kSlate, false, 2);
    lk::sprite(wins.transform(), "Trophy", image("Icons/trophy.png"), {-1.35f, 0, 0}, {1.0f, 1.0f}, 5);
    caption(wins, "COUNTER_WINS", 0.45f, 2.5f);
    menu.winsText = &lk::fit(lk::text(wins.transform(), "winsText", "0", {0.45f, -0.2f, 0}, 0.56f), 2.5f);
    // Coins, won in matches and spent on stadiums and rings: the gold coin of the store.
    GameObject& coins = lk::plate("Status_3", nullptr, {mx(3.8f), 8.6f, 0}, {4.6f, 1.4f}, lk::kSlate, false, 2);
    goldCoin(coins.transform(), {-1.6f, 0, 0}, 0.45f);
    caption(coins, "COUNTER_COINS", 0.45f, 3.0f);
    menu.coinText = &lk::fit(lk::text(coins.transform(), "coinText", "0", {0.45f, -0.2f, 0}, 0.56f), 3.0f);
    // Money, from gifts and money packs: banknotes, as on the money-pack screen.
    GameObject& money = lk::plate("Status_2", nullptr, {mx(8.7f), 8.6f, 0}, {4.6f, 1.4f}, lk::kSlate, true, 2);
    lk::sprite(money.transform(), "Banknote", image("Icons/banknote.png"), {-1.55f, 0, 0}, {1.2f, 1.2f}, 5);
    caption(money, "COUNTER_MONEY", 0.45f, 3.0f);
    menu.moneyText = &lk::fit(lk::text(money.transform(), "moneyText", "0", {0.45f, -0.2f, 0}, 0.56f), 3.0f);
    GameObject& plus = lk::plate("Btn-02", nullptr, {mx(12.0f), 8.6f, 0}, {1.4f, 1.4f}, lk::kGreen, true, 2);
    lk::text(plus.transform(), "Plus", "+", {0, 0.05f, 0}, 1.0f);
    GameObject& lang = lk::plate("languageButton", nullptr, {mx(15.4f), 8.6f, 0}, {2.6f, 1.5f}, lk::kSlate, true, 2);
    auto& flag = lk::sprite(lang.transform(), "Flag", nullptr, {0, 0, 0}, {1.8f, 1.1f}, 6);

    buildModeTiles(rtl);

    // Bottom row.
    struct Bottom { const char* name; const char* key; Color color; float x; };
    for (Bottom b : {Bottom{"FreeCoinsButton", "FREE_MONEY", lk::kGold, -12.9f},
                     Bottom{"store", "STORE", lk::kBlue, -4.3f}, Bottom{"Btn-01", "SHOP", lk::kSlate, 4.3f},
                     Bottom{"Btn-03", "QUIT", Color::FromBytes(150, 40, 48), 12.9f}}) {
        GameObject& go = lk::plate(b.name, nullptr, {mx(b.x), -8.3f, 0}, {8.0f, 1.7f}, b.color, true, 0);
        const bool offer = std::string(b.name) == "FreeCoinsButton";
        // The free-coin offer carries its terms on a second line (the offer writes them).
        lk::fit(lk::localized(go.transform(), "Label", b.key, {0, offer ? 0.3f : 0.0f, 0}, offer ? 0.56f : 0.62f,
                              offer ? lk::kInk : Color::white()),
                7.4f);
        if (offer) {
            lk::text(go.transform(), "OfferText", "", {0, -0.42f, 0}, 0.36f, lk::kInk, false);
            // Banknotes that beat at the reading-start end of the plate, with a shine breathing behind them.
            GameObject& icon = lk::object("OfferMoney", &go.transform(), {rtl ? 3.3f : -3.3f, 0, 0});
            auto& shine = lk::object("Shine", &icon.transform(), {0, 0, 0}).AddComponent<ShapeRenderer>();
            shine.kind = ShapeKind::Ring;
            shine.radius = 0.58f;
            shine.thickness = 0.1f;
            shine.color = Color(1, 1, 1, 0.55f);
            shine.sortingLayer = 4;
            shine.gameObject().AddComponent<SceneEffects>();
            lk::sprite(icon.transform(), "Banknote", image("Icons/banknote.png"), {0, 0, 0}, {1.15f, 1.15f}, 5);
            icon.AddComponent<HeartBeatAnimationEffect>().intensity = 1.1f;
        }
    }

    // The notice for tiles whose screens are on their way, over the gap above the bottom row.
    GameObject& notice = lk::plate("ComingSoonNotice", nullptr, {0, -6.55f, -0.5f}, {20.0f, 1.3f},
                                   Color(0.05f, 0.07f, 0.12f, 0.96f), false, 40);
    lk::fit(lk::localized(notice.transform(), "Text", "COMING_SOON_NOTICE", {0, 0, 0}, 0.55f, lk::kGold, true, 45),
            19.0f);
    // Hidden from the first frame: the scene is drawn once before its controller starts.
    notice.SetActive(false);
    menu.comingSoonNotice = &notice;

    auto& selector = root.AddComponent<LanguageSelector>();
    selector.languageButtonFlag = &flag;
    buildLanguagePanel(selector, rtl);
    // The same visit, turned around: the free coins on offer stay on offer.
    selector.onDirectionChanged = [] {
        FreeCoinController::keepOfferThroughReload();
        SceneManager::LoadScene(menus::kMenuScene);
    };
    menu.languageSelector = &selector;
    if (MenuServices::buildExtras) MenuServices::buildExtras();
}

// One entry of a picker list: background, logo and name.
GameObject& pickerEntry(Transform& parent, bool rtl) {
    // The position stays at zero because the list's vertical layout group places the entries.
    GameObject& go = ui::CreateObject("entry", parent, {0, 0, 440, 54});
    auto& bg = go.AddComponent<Image>();
    bg.cornerRadius = 10;
    auto& button = go.AddComponent<Button>();
    button.targetGraphic = &bg;
    auto& logo = ui::CreateImage(go.transform(), "Logo", {rtl ? 386.0f : 8.0f, 5, 44, 44}, Color::white());
    logo.preserveAspect = true;
    logo.raycastTarget = false;
    auto& name = ui::CreateText(go.transform(), "Name", "", {rtl ? 10.0f : 62.0f, 0, 368, 54}, 22,
                                rtl ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
    name.color = Color::FromBytes(20, 24, 32);
    name.bold = true;
    name.rightToLeft = rtl;
    auto& entry = go.AddComponent<SelectionButton>();
    entry.image = &bg;
    entry.logo = &logo;
    entry.nameText = &name;
    // The reference stays usable because the entry and the button belong to the same object.
    button.onClick.AddListener([&entry] { entry.press(); });
    return go;
}

// Builds one side's picker hidden and returns its controller. The two lists, the card showing the
// selected team and the entry factory are handed over as pointers and a callback; the panel itself
// goes to the config controller, which opens and closes it.
SelectionController& buildPicker(int side, bool rtl, ConfigController& config) {
    Canvas& canvas = ui::CreateCanvas("PickerCanvas" + std::to_string(side), 20);
    Panel& dim = ui::CreatePanel(canvas.transform(), "p" + std::to_string(side) + "-Picker", {0, 0, 1280, 720});
    dim.color = Color(0, 0, 0, 0.6f);
    dim.cornerRadius = 0;
    Panel& card = ui::CreatePanel(dim.transform(), "PickerCard", {120, 40, 1040, 640});
    auto& title = ui::CreateText(card.transform(), "PickerTitle", "", {20, 10, 1000, 54}, 30);
    title.bold = true;
    auto& tl = title.gameObject().AddComponent<menus::LocalizedLabel>();
    tl.key = side == 1 ? "PICK_TEAM_1" : "PICK_TEAM_2";
    tl.uiText = &title;
    tl.refresh();
    // Returns the scrolling content, not the view, because the entries have to be parented to the
    // content to scroll and be laid out.
    auto list = [&](const char* name, float x) -> Transform& {
        ScrollRect& view = ui::CreateScrollView(card.transform(), name, {x, 72, 490, 460});
        auto& layout = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
        layout.spacing = 6;
        layout.fitHeight = true;
        layout.padding = {8, 16, 8, 8};
        return view.content->transform();
    };
    // Leagues take the reading-start side. Each list is 490 wide, so positions 20 and 530 leave a
    // gap of 20 between them and margins of 20 in the 1040 wide card.
    Transform& leagues = list("Leagues", rtl ? 530.0f : 20.0f);
    Transform& teams = list("Teams", rtl ? 20.0f : 530.0f);

    GameObject& cardObj = ui::CreateObject("SelectedTeamCard", card.transform(), {20, 552, 700, 72});
    auto& cardImage = ui::CreateImage(cardObj.transform(), "Logo", {rtl ? 636.0f : 0.0f, 4, 64, 64}, Color::white());
    cardImage.preserveAspect = true;
    auto& cardText = ui::CreateText(cardObj.transform(), "Name", "", {rtl ? 0.0f : 80.0f, 0, 620, 72}, 30,
                                    rtl ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
    cardText.bold = true;
    cardText.rightToLeft = rtl;
    auto& selected = cardObj.AddComponent<SelectedTeam>();
    selected.image = &cardImage;
    selected.text = &cardText;

    Button& done = ui::CreateButton(card.transform(), "p" + std::to_string(side) + "-PickerDone", "",
                                    {800, 562, 220, 56});
    if (auto* t = done.transform().Find(done.gameObject().name() + ".Label"))
        if (auto* text = t->gameObject().GetComponent<Text>()) {
            auto& l = t->gameObject().AddComponent<menus::LocalizedLabel>();
            l.key = "DONE";
            l.uiText = text;
            l.refresh();
        }
    done.onClick.AddListener([&config] { config.closePicker(); });

    // A root object of its own, outside the panel, so hiding the panel leaves the controller
    // active.
    GameObject& holder = GameObject::Create(side == 1 ? "teamASelection" : "teamBSelection");
    auto& picker = holder.AddComponent<SelectionController>();
    picker.leagueSelectionPanel = &leagues;
    picker.teamSelectionPanel = &teams;
    // rtl is captured by value because the callback is used after this function has returned. The
    // explicit return type matters too: without it the lambda would try to return a copy of the
    // object.
    picker.buttonTemplate = [rtl](Transform& parent) -> GameObject& { return pickerEntry(parent, rtl); };
    picker.selectedTeam = &selected;
    (side == 1 ? config.pickerPanelA : config.pickerPanelB) = &dim.gameObject();
    dim.gameObject().SetActive(false);
    return picker;
}

// Arrows either side of a display.
void arrowRow(Transform& parent, const std::string& left, const std::string& right, float y, float half) {
    // The left name goes to negative x in both reading directions; half is the distance from the
    // centre to each arrow.
    lk::arrow(left, &parent, {-half, y, 0}, -1);
    lk::arrow(right, &parent, {half, y, 0}, 1);
}

// Builds one team's column around x and connects it to the controller. Side 2 is listed as offline
// only, while side 1 gets pointers of its own, so the two sides are not interchangeable.
void buildSide(int side, float x, ConfigController& config, bool twoPlayers) {
    // The prefixes keep names apart that would otherwise clash: on side 1, l1-TBL is the left
    // league arrow and p1-TBL the left team arrow.
    const std::string p = "p" + std::to_string(side), l = "l" + std::to_string(side);
    // The pieces below are placed relative to this group at height 5.7: the card's centre at -2.15
    // ends up at 3.55, and the list button at -6.2 ends up at -0.5.
    GameObject& group = lk::object(p + "-TeamSelector", nullptr, {x, 5.7f, -1});
    lk::plate(p + "-Card", &group.transform(), {0, -2.15f, 0.5f}, {13.0f, 10.2f}, lk::kCard, false, -5);
    auto& heading = lk::localized(group.transform(), p + "-Heading",
                                  side == 1 ? "PLAYER_1" : (twoPlayers ? "PLAYER_2" : "CPU"), {0, 2.2f, 0}, 0.8f,
                                  side == 1 ? Color::FromBytes(110, 170, 255) : Color::FromBytes(255, 120, 120));
    if (side == 1) config.p1Heading = &heading;

    GameObject& leagueDisplay = lk::object(p + "-LeagueDisplay", &group.transform(), {0, 0.8f, 0});
    auto& leagueIcon = lk::sprite(leagueDisplay.transform(), "Icon", nullptr, {-3.7f, 0, 0}, {1.0f, 1.0f});
    auto& leagueName = lk::text(leagueDisplay.transform(), "Name", "", {0.6f, 0, 0}, 0.5f);
    leagueName.boxWidth = 7.4f;
    arrowRow(group.transform(), l + "-TBL", l + "-TBR", 0.8f, 5.6f);

    GameObject& teamDisplay = lk::object(p + "-TeamDisplay", &group.transform(), {0, -2.3f, 0});
    auto& halo = lk::object("Halo", &teamDisplay.transform(), {0, 0, 0}).AddComponent<ShapeRenderer>();
    halo.radius = 2.0f;
    halo.color = Color(1, 1, 1, 0.1f);
    halo.sortingLayer = 8;
    auto& teamLogo = lk::sprite(teamDisplay.transform(), "Logo", nullptr, {0, 0, 0}, {3.3f, 3.3f});
    arrowRow(group.transform(), p + "-TBL", p + "-TBR", -2.3f, 5.6f);
    auto& teamName = lk::text(group.transform(), p + "-TeamName", "", {0, -4.7f, 0}, 0.72f);
    teamName.boxWidth = 12;

    GameObject& listButton = lk::plate(p + "-List", &group.transform(), {0, -6.2f, 0}, {6.0f, 1.1f}, lk::kBlue, true, 4);
    lk::localized(listButton.transform(), "Label", "CHOOSE_FROM_LIST", {0, 0, 0}, 0.46f);

    // A root object, not a child of the group, so it can be shown or hidden apart from the team
    // selector. Its height is therefore a world position.
    GameObject& formation = lk::plate(p + "-FormationSelector", nullptr, {x, -5.04f, -1}, {13.0f, 2.2f}, lk::kCard,
                                      false, -5);
    lk::localized(formation.transform(), "Caption", "FORMATION", {0, 0.5f, 0}, 0.42f, Color(1, 1, 1, 0.7f), false);
    auto& formationName = lk::text(formation.transform(), "Name", "", {0, -0.3f, 0}, 0.7f, lk::kGold);
    arrowRow(formation.transform(), p + "-FBL", p + "-FBR", 0, 5.6f);

    // The name texts and sprites above were created empty; these bundles give the controller the
    // pointers to reach them.
    ConfigController::Display league{&leagueDisplay, &leagueIcon, &leagueName};
    ConfigController::Display team{&teamDisplay, &teamLogo, &teamName};
    if (side == 1) {
        config.league1 = league;
        config.team1 = team;
        config.p1FormationText = &formationName;
        config.p1TeamSelector = &group;
        config.p1FormationSelector = &formation;
        config.formationSelectors.push_back(&formation);
    } else {
        config.league2 = league;
        config.team2 = team;
        config.p2FormationText = &formationName;
        config.offlineOnly.push_back(&group);
        config.offlineOnly.push_back(&formation);
        // Side 1 is built first, so entry 0 of this list belongs to player 1 and entry 1 to the
        // opponent.
        config.formationSelectors.push_back(&formation);
    }
}

void buildConfigScene() {
    const bool rtl = applyStoredLanguage();
    lk::buildBackdrop(10);
    GameObject& root = lk::object("ConfigController", nullptr, {0, 0, 0});
    auto& config = root.AddComponent<ConfigController>();
    config.tapSound = &tapSound(root);
    const bool twoPlayers = PlayerPrefs::GetInt("GameMode", 0) == 1;

    buildSide(1, rtl ? 10.0f : -10.0f, config, twoPlayers);
    buildSide(2, rtl ? -10.0f : 10.0f, config, twoPlayers);

    // Centre column: duration, pitch, difficulty.
    GameObject& title = lk::object("ModeTitle", nullptr, {0, 9.25f, 0});
    config.modeTitle = &lk::text(title.transform(), "Text", "", {0, 0, 0}, 0.72f, Color::white());
    GameObject& vs = lk::object("Versus", nullptr, {0, 6.6f, 0});
    // Between the two cards: "CONTRE" and the like must not run into them.
    lk::fit(lk::localized(vs.transform(), "Text", "VS", {0, 0, 0}, 1.5f, lk::kGold), 5.6f);
    config.offlineOnly.push_back(&vs);
    GameObject& duration = lk::plate("DurationSelector", nullptr, {0, 3.2f, 0}, {6.4f, 2.6f}, lk::kCard, false, -5);
    lk::localized(duration.transform(), "Caption", "DURATION", {0, 0.6f, 0}, 0.42f, Color(1, 1, 1, 0.7f), false);
    config.durationText = &lk::text(duration.transform(), "Name", "", {0, -0.35f, 0}, 0.62f, lk::kGold);
    arrowRow(duration.transform(), "durationBtnLeft", "durationBtnRight", -0.35f, 2.4f);
    config.offlineOnly.push_back(&duration);

    GameObject& field = lk::plate("FieldSelector", nullptr, {0, -0.5f, 0}, {6.4f, 4.0f}, lk::kCard, false, -5);
    lk::localized(field.transform(), "Caption", "PITCH", {0, 1.4f, 0}, 0.42f, Color(1, 1, 1, 0.7f), false);
    config.fieldIcon = &lk::sprite(field.transform(), "fieldIcon", nullptr, {0, -0.2f, 0}, {3.0f, 2.0f});
    config.fieldName = &lk::text(field.transform(), "fieldName", "", {0, -1.55f, 0}, 0.42f, lk::kGold);
    config.fieldName->boxWidth = 0;
    arrowRow(field.transform(), "Field-TBL", "Field-TBR", -0.2f, 2.45f);
    config.offlineOnly.push_back(&field);

    GameObject& difficulty = lk::plate("DifficultySelector", nullptr, {0, -4.2f, 0}, {6.4f, 2.6f}, lk::kCard, false, -5);
    lk::localized(difficulty.transform(), "Caption", "DIFFICULTY", {0, 0.6f, 0}, 0.42f, Color(1, 1, 1, 0.7f), false);
    config.difficultyText = &lk::text(difficulty.transform(), "Name", "", {0, -0.35f, 0}, 0.62f, lk::kGold);
    arrowRow(difficulty.transform(), "difficultyBtnLeft", "difficultyBtnRight", -0.35f, 2.4f);
    config.offlineOnly.push_back(&difficulty);
    config.difficultySelector = &difficulty;

    // In the top corner, beside the title: how fast the turns pass, for every mode.
    const float lead = rtl ? -1.0f : 1.0f;
    GameObject& quick = lk::plate("QuickTurnsToggle", nullptr, {lead * 14.4f, 9.3f, 0}, {6.0f, 1.15f}, lk::kCard, true, 0);
    lk::fit(lk::localized(quick.transform(), "Caption", "QUICK_TURNS", {lead * -0.75f, 0, 0}, 0.42f, Color(1, 1, 1, 0.8f),
                          false),
            3.9f);
    config.quickTurnsText = &lk::text(quick.transform(), "State", "", {lead * 2.1f, 0, 0}, 0.46f, lk::kGreen);

    GameObject& start = lk::plate("Btn-Start", nullptr, {0, -8.4f, 0}, {9.0f, 2.0f}, lk::kGreen, true, 0);
    lk::localized(start.transform(), "Label", "START", {0, 0, 0}, 0.9f);
    GameObject& back = lk::plate("Btn-Back", nullptr, {rtl ? 14.2f : -14.2f, -8.4f, 0}, {5.4f, 1.6f}, lk::kSlate, true, 0);
    lk::localized(back.transform(), "Label", "BACK", {0, 0, 0}, 0.62f);

    config.teamASelectionController = &buildPicker(1, rtl, config);
    SelectionController& b = buildPicker(2, rtl, config);
    config.teamBSelectionController = &b;
    config.offlineOnly.push_back(&b.gameObject());
    if (MenuServices::buildConfigExtras) MenuServices::buildConfigExtras();
}

}  // namespace

// Call this before the first scene is loaded. It passes the builders without running them, so
// nothing is created here; InitManager, the back button and the direction callback reach the menu
// through the same kMenuScene constant.
void registerMenuScenes() {
    SceneManager::Register(menus::kFirstScene, buildInitScene);
    SceneManager::Register(menus::kMenuScene, buildMenuScene);
    SceneManager::Register(menus::kConfigScene, buildConfigScene);
}
