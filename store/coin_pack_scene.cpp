// The coin-pack screen: three packs of money on cards under a top bar with the money balance.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/files/assets.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/number_format.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"
#include "store/free_coin_controller.h"
#include "store/money_controller.h"
#include "store/shop_look.h"

using namespace pf;
using namespace shopLook;

namespace {

const Color kInk = Color::FromBytes(60, 36, 0);

// The packs' texts live in the "Store" table, not in the shop's.
std::string storeText(const char* key, const char* english) {
    return Localization::GetDisplayString("Store", key, english);
}

// A fan of banknotes: more notes for a bigger pack.
void notePile(Transform* parent, int notes, int order) {
    for (int i = 0; i < notes; ++i) {
        const float k = float(i) - float(notes - 1) / 2;
        auto& note = banknote(parent, {k * 0.34f, 0.45f + std::abs(k) * -0.08f, 0}, 1.9f, order + i);
        note.transform().setLocalEulerAngles({0, 0, -k * 9});
    }
}

// A card: a pile of notes, what the pack gives, what it costs, and the button.
struct PackCard {
    const char* name;
    float x;
    std::string amount;  // the headline
    std::string note;    // the line under it: the price, or where the free money comes from
    std::string button;
    int notes;
    bool highlighted;
};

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
        fitLine(label(&card.transform(), "BadgeText", storeText("BEST_VALUE", "Best value"), {0, 3.1f, 0}, 0.3f, kInk, 31),
                2.5f);
    }
    GameObject& pile = GameObject::Create("Pile", &card.transform());
    pile.transform().setLocalPosition({0, 0.8f, 0});
    notePile(&pile.transform(), p.notes, 5);
    fitLine(label(&card.transform(), "Amount", p.amount, {0, -0.85f, 0}, 0.62f, Color::white(), 40), 4.1f);
    auto& note = label(&card.transform(), "Note", p.note, {0, -1.5f, 0}, 0.3f, Color(1, 1, 1, 0.7f), 40);
    note.bold = false;
    fitLine(note, 4.2f);
    plate(&card.transform(), "Button", {0, -2.35f, 0}, {3.6f, 0.85f}, 0.4f,
          p.highlighted ? kGold : Color::FromBytes(40, 170, 100), 30);
    fitLine(label(&card.transform(), "ButtonText", p.button, {0, -2.35f, 0}, 0.4f, p.highlighted ? kInk : Color::white(), 41),
            3.3f);
}

}  // namespace

void buildCoinPackScene() {
    // Right to left, the screen reads from the other side.
    const float side = readingSide();
    buildBackdrop();

    plate(nullptr, "TopBar", {0, 4.2f, 0}, {17.4f, 1.2f}, 0.3f, kBar, -5);
    label(nullptr, "Title", storeText("MONEY_PACKS", "Money packs"), {0, 4.2f, 0}, 0.6f, kGold, 10);

    GameObject& back = GameObject::Create("Btn-Back");
    back.transform().setPosition({-7.35f * side, 4.2f, 0});
    auto& backPlate = shape(back, ShapeKind::RoundedRect, kSlate, 0);
    backPlate.size = {2.2f, 0.8f};
    backPlate.cornerRadius = 0.3f;
    back.AddComponent<BoxCollider>().setSize({2.2f, 0.8f, 0.1f});
    label(&back.transform(), "Label", storeText("BACK", "Back"), {0, 0, 0}, 0.36f, Color::white(), 10);

    // The balance: banknotes beside the number.
    plate(nullptr, "BalancePlate", {6.9f * side, 4.2f, 0}, {2.9f, 0.8f}, 0.3f, Color::FromBytes(34, 44, 64), 0);
    banknote(nullptr, {5.85f * side, 4.2f, 0}, 0.7f, 5);
    WorldText& balance = label(nullptr, "MoneyText", "0", {7.15f * side, 4.2f, 0}, 0.42f, kGold, 10);

    // The first card pays nothing itself: it tells where the free money is.
    packCard({"coinPack_1", -5.6f * side, storeText("FREE_GIFT", "Free gift"),
              localizedWithNumbers("Store", "FREE_GIFT_NOTE",
                                   {FreeCoinController::kDefaultPrizeAmount, FreeCoinController::kDefaultPrizeTimeInterval},
                                   "{0} money every {1, plural, one {hour} other {# hours}}"),
              storeText("ON_THE_MENU", "On the menu"), 1, false});
    // The packs cost nothing yet; the card says so rather than show no price at all.
    packCard({"coinPack_2", 0, localizedWithNumbers("Store", "MONEY_AMOUNT", {MoneyController::kPack2}, "{0} money"),
              storeText("PRICE_FREE", "Price: free"), "+" + std::to_string(MoneyController::kPack2), 3, false});
    packCard({"coinPack_3", 5.6f * side, localizedWithNumbers("Store", "MONEY_AMOUNT", {MoneyController::kPack3}, "{0} money"),
              storeText("PRICE_FREE", "Price: free"), "+" + std::to_string(MoneyController::kPack3), 5, true});

    GameObject& screen = GameObject::Create("MoneyController");
    auto& controller = screen.AddComponent<MoneyController>();
    controller.balanceText = &balance;
    controller.tapSfx = AudioClip::Get(assetPath("sounds/tap.wav"));
    controller.checkoutSfx = AudioClip::Get(assetPath("sounds/coin.wav"));
}
