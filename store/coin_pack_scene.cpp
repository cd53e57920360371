// The coin-pack screen: three packs on cards under a top bar with the money balance.
#include <algorithm>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"
#include "platform/text/text_layout.h"
#include "store/free_coin_controller.h"
#include "store/money_controller.h"

using namespace pf;

namespace {

const Color kBackground = Color::FromBytes(10, 16, 26);
const Color kBar = Color::FromBytes(16, 24, 38);
const Color kCard = Color::FromBytes(22, 32, 50);
const Color kGold = Color::FromBytes(255, 196, 40);
const Color kGoldDark = Color::FromBytes(196, 132, 16);
const Color kInk = Color::FromBytes(60, 36, 0);
const Color kSlate = Color::FromBytes(70, 78, 96);

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Store", key, english); }

ShapeRenderer& shape(GameObject& go, ShapeKind kind, Color color, int order) {
    auto& s = go.AddComponent<ShapeRenderer>();
    s.kind = kind;
    s.color = color;
    s.sortingOrder = order;
    return s;
}

ShapeRenderer& plate(Transform* parent, const char* name, Vector3 at, Vector2 size, float corner, Color color,
                     int order) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setLocalPosition(at);
    auto& s = shape(go, ShapeKind::RoundedRect, color, order);
    s.size = size;
    s.cornerRadius = corner;
    return s;
}

WorldText& label(Transform* parent, const char* name, const std::string& text, Vector3 at, float size, Color color,
                 int order) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().setLocalPosition(at);
    auto& t = go.AddComponent<WorldText>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    t.color = color;
    t.sortingOrder = order;
    return t;
}

// A coin: gold face, darker rim and an embossed ring.
void coin(Transform* parent, Vector3 at, float radius, int order) {
    GameObject& go = GameObject::Create("Coin", parent);
    go.transform().setLocalPosition(at);
    shape(go, ShapeKind::Disc, kGoldDark, order).radius = radius;
    GameObject& face = GameObject::Create("Face", &go.transform());
    shape(face, ShapeKind::Disc, kGold, order + 1).radius = radius * 0.86f;
    GameObject& ring = GameObject::Create("Ring", &go.transform());
    auto& r = shape(ring, ShapeKind::Ring, kGoldDark, order + 2);
    r.radius = radius * 0.62f;
    r.thickness = radius * 0.1f;
}

// A pile of coins: more coins for a bigger pack.
void coinPile(Transform* parent, int coins, int order) {
    const float radius = 0.42f;
    for (int i = 0; i < coins; ++i) {
        int column = i % 3, row = i / 3;
        int inRow = std::min(3, coins - row * 3);
        float x = (column - (inRow - 1) * 0.5f) * 0.62f + (row % 2) * 0.2f;
        coin(parent, {x, 0.35f + row * 0.32f, 0}, radius, order + i * 3);
    }
}

// A card: a coin pile, what the pack gives, what it costs, and the button.
struct PackCard {
    const char* name;
    float x;
    std::string amount;  // the headline
    std::string note;    // the line under it: the price, or where the coins come from
    std::string button;
    int coins;
    bool highlighted;
};

// Card texts are kept on one line within the card.
void fitLine(WorldText& text, float maxWidth) {
    TextStyle style;
    style.fontSize = text.fontSize * 72;
    style.bold = text.bold;
    float width = TextLayout::layout(text.text, 0, style, 2.0f)->size().x / 72;
    if (width > maxWidth) text.fontSize *= maxWidth * 0.94f / width;
}

void packCard(const PackCard& p) {
    GameObject& card = GameObject::Create(p.name);
    card.transform().setPosition({p.x, -0.6f, 0});
    // The tap lands on the card as a whole.
    card.AddComponent<BoxCollider>().setSize({4.6f, 6.2f, 0.1f});
    auto& bg = shape(card, ShapeKind::RoundedRect, kCard, 0);
    bg.size = {4.6f, 6.2f};
    bg.cornerRadius = 0.35f;
    if (p.highlighted) {
        plate(&card.transform(), "Glow", {0, 0, 0}, {4.85f, 6.45f}, 0.45f, Color(1, 0.77f, 0.16f, 0.55f), -1);
        plate(&card.transform(), "Badge", {0, 3.1f, 0}, {2.8f, 0.6f}, 0.3f, kGold, 30);
        fitLine(label(&card.transform(), "BadgeText", tr("BEST_VALUE", "Best value"), {0, 3.1f, 0}, 0.3f, kInk, 31), 2.5f);
    }
    GameObject& pile = GameObject::Create("Pile", &card.transform());
    pile.transform().setLocalPosition({0, 0.8f, 0});
    coinPile(&pile.transform(), p.coins, 5);
    fitLine(label(&card.transform(), "Amount", p.amount, {0, -0.85f, 0}, 0.62f, Color::white(), 40), 4.1f);
    auto& note = label(&card.transform(), "Note", p.note, {0, -1.5f, 0}, 0.3f, Color(1, 1, 1, 0.7f), 40);
    note.bold = false;
    fitLine(note, 4.2f);
    plate(&card.transform(), "Button", {0, -2.35f, 0}, {3.6f, 0.85f}, 0.4f,
          p.highlighted ? kGold : Color::FromBytes(40, 170, 100), 30);
    fitLine(label(&card.transform(), "ButtonText", p.button, {0, -2.35f, 0}, 0.4f, p.highlighted ? kInk : Color::white(), 41),
            3.3f);
}

std::string withNumbers(std::string text, int first, int second) {
    auto put = [&text](const char* slot, int value) {
        if (auto at = text.find(slot); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    };
    put("{0}", first);
    put("{1}", second);
    return text;
}

}  // namespace

void buildCoinPackScene() {
    // Right to left, the screen reads from the other side.
    const Locale* locale = Localization::SelectedLocale();
    const float side = locale && locale->code == "ar" ? -1.0f : 1.0f;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 5;
    camera.backgroundColor = kBackground;

    // Faint pitch markings behind everything, as on the menu.
    GameObject& lines = GameObject::Create("Backdrop");
    auto& circle = shape(lines, ShapeKind::Ring, Color(1, 1, 1, 0.05f), -20);
    circle.radius = 2.4f;
    circle.thickness = 0.06f;
    GameObject& halfway = GameObject::Create("Halfway", &lines.transform());
    auto& line = shape(halfway, ShapeKind::Line, Color(1, 1, 1, 0.05f), -20);
    line.from = {0, -5};
    line.to = {0, 5};
    line.thickness = 0.06f;

    plate(nullptr, "TopBar", {0, 4.2f, 0}, {17.4f, 1.2f}, 0.3f, kBar, -5);
    label(nullptr, "Title", tr("COIN_PACKS", "Coin packs"), {0, 4.2f, 0}, 0.6f, kGold, 10);

    GameObject& back = GameObject::Create("Btn-Back");
    back.transform().setPosition({-7.35f * side, 4.2f, 0});
    auto& backPlate = shape(back, ShapeKind::RoundedRect, kSlate, 0);
    backPlate.size = {2.2f, 0.8f};
    backPlate.cornerRadius = 0.3f;
    back.AddComponent<BoxCollider>().setSize({2.2f, 0.8f, 0.1f});
    label(&back.transform(), "Label", tr("BACK", "Back"), {0, 0, 0}, 0.36f, Color::white(), 10);

    // The balance: a coin beside the number.
    plate(nullptr, "BalancePlate", {6.9f * side, 4.2f, 0}, {2.9f, 0.8f}, 0.3f, Color::FromBytes(34, 44, 64), 0);
    coin(nullptr, {5.85f * side, 4.2f, 0}, 0.28f, 5);
    WorldText& balance = label(nullptr, "MoneyText", "0", {7.15f * side, 4.2f, 0}, 0.42f, kGold, 10);

    // The first card pays nothing itself: it tells where the free coins are.
    packCard({"coinPack_1", -5.6f * side, tr("FREE_GIFT", "Free gift"),
              withNumbers(tr("FREE_GIFT_NOTE", "{0} coins every {1} hours"), FreeCoinController::kDefaultPrizeAmount,
                          FreeCoinController::kDefaultPrizeTimeInterval),
              tr("ON_THE_MENU", "On the menu"), 2, false});
    // The packs cost nothing yet; the card says so rather than show no price at all.
    packCard({"coinPack_2", 0, withNumbers(tr("COINS_AMOUNT", "{0} coins"), MoneyController::kPack2, 0),
              tr("PRICE_FREE", "Price: free"), "+" + std::to_string(MoneyController::kPack2), 6, false});
    packCard({"coinPack_3", 5.6f * side, withNumbers(tr("COINS_AMOUNT", "{0} coins"), MoneyController::kPack3, 0),
              tr("PRICE_FREE", "Price: free"), "+" + std::to_string(MoneyController::kPack3), 9, true});

    GameObject& screen = GameObject::Create("MoneyController");
    auto& controller = screen.AddComponent<MoneyController>();
    controller.balanceText = &balance;
    controller.tapSfx = AudioClip::Get(assetPath("sounds/tap.wav"));
    controller.checkoutSfx = AudioClip::Get(assetPath("sounds/coin.wav"));
}
