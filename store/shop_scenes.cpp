// The shop hub "Shop-sc" and its showcases "ShopFormation-sc" and "ShopTeam-sc".
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <string>

#include "catalogue/data_import_manager.h"
#include "catalogue/global_game_settings.h"
#include "catalogue/team_object.h"
#include "platform/audio/audio_clip.h"
#include "platform/automation/state_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/physics/collider.h"
#include "platform/prefs/player_prefs.h"
#include "store/shop_content.h"
#include "store/shop_look.h"
#include "store/shop_manager.h"

using namespace pf;
using namespace shopLook;

namespace {

// The favourites that say what the player plays with (the set-up screens write them).
constexpr const char* kFavFormationKey = "favFormationA";
constexpr const char* kFavTeamKey = "favTeamA-2";
// Used for a team without a positive price of its own; the grid row, capped at 3, is the index.
constexpr std::array<int, 4> kTeamPriceTiers{500, 350, 250, 150};  // by rows of eight, as seeded

// Replaces just the first "{0}", three characters long, so "{0} national teams" with 32 gives "32
// national teams". A translation without the mark comes back unchanged.
std::string withNumber(std::string text, int n) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

// A pitch seen from above, `width` units wide, with side A's units in the formation's spots.
void formationDiagram(Transform* parent, Vector3 at, float width, int formation) {
    const float pitchW = ShopContent::pitchRight - ShopContent::pitchLeft;
    const float pitchH = ShopContent::pitchTop - ShopContent::pitchBottom;
    // One factor scales both axes, so the diagram keeps the pitch's proportions: a pitch 20 by 10
    // drawn 5 wide gets a scale of 0.25 and a height of 2.5.
    const float scale = width / pitchW, height = pitchH * scale;
    GameObject& root = GameObject::Create("Diagram", parent);
    root.transform().setLocalPosition(at);
    plate(&root.transform(), "Grass", {0, 0, 0}, {width, height}, 0.12f, Color::FromBytes(38, 128, 60), 2);
    const Color line(1, 1, 1, 0.7f);
    auto segment = [&](const char* name, Vector2 from, Vector2 to) {
        GameObject& go = GameObject::Create(name, &root.transform());
        auto& s = shape(go, ShapeKind::Line, line, 3);
        s.from = from;
        s.to = to;
        s.thickness = 0.035f;
    };
    // Half sizes less 0.08, so the border, 0.035 thick, stays inside the edge of the grass.
    const float hw = width / 2 - 0.08f, hh = height / 2 - 0.08f;
    segment("Top", {-hw, hh}, {hw, hh});
    segment("Bottom", {-hw, -hh}, {hw, -hh});
    segment("Left", {-hw, -hh}, {-hw, hh});
    segment("Right", {hw, -hh}, {hw, hh});
    segment("Halfway", {0, -hh}, {0, hh});
    GameObject& centre = GameObject::Create("Centre", &root.transform());
    auto& ring = shape(centre, ShapeKind::Ring, line, 3);
    ring.radius = height * 0.16f;
    ring.thickness = 0.035f;
    // Without a formation source the diagram stays an empty pitch with its markings, and the loop
    // below never calls an unset function.
    if (!ShopContent::formationSpot) return;
    // The pitch need not be centred on its own origin, so its middle is subtracted from each spot
    // before scaling.
    const float cx = (ShopContent::pitchLeft + ShopContent::pitchRight) / 2;
    const float cy = (ShopContent::pitchBottom + ShopContent::pitchTop) / 2;
    for (int u = 0; u < ShopContent::unitsPerSide; ++u) {
        Vector3 spot = ShopContent::formationSpot(formation, u);
        GameObject& disc = GameObject::Create("Unit-" + std::to_string(u), &root.transform());
        disc.transform().setLocalPosition({(spot.x - cx) * scale, (spot.y - cy) * scale, 0});
        // The white disc is 0.03 larger than the face at any scale and has order 4 against 5,
        // which leaves a thin rim around the face.
        shape(disc, ShapeKind::Disc, Color::white(), 4).radius = 0.95f * scale + 0.03f;
        GameObject& face = GameObject::Create("Face", &disc.transform());
        shape(face, ShapeKind::Disc, u == 0 ? kGold : Color::FromBytes(52, 120, 220), 5).radius = 0.95f * scale;
    }
}

std::shared_ptr<AudioClip> tapClip() { return AudioClip::Get(assetPath("sounds/tap.wav")); }

// Lays out one hub card. The collider has the card's own 6.6 by 6.8 size, so the whole face can be
// hit, and the object's name matters: buildShopHub finds the tile again by it to add the pictures.
void hubTile(const char* name, float x, const std::string& title, const std::string& note) {
    GameObject& tile = GameObject::Create(name);
    tile.transform().setPosition({x, -0.45f, 0});
    tile.AddComponent<BoxCollider>().setSize({6.6f, 6.8f, 0.1f});
    auto& bg = shape(tile, ShapeKind::RoundedRect, kCard, 0);
    bg.size = {6.6f, 6.8f};
    bg.cornerRadius = 0.4f;
    fitLine(label(&tile.transform(), "Title", title, {0, -1.9f, 0}, 0.62f, Color::white(), 20), 6.0f);
    auto& n = label(&tile.transform(), "Note", note, {0, -2.6f, 0}, 0.32f, Color(1, 1, 1, 0.7f), 20, false);
    fitLine(n, 6.0f);
}

void buildShopHub() {
    auto& settings = GlobalGameSettings::Instance();
    DataImportManager::Instance();
    WorldText& balance = buildFrame(tr("SHOP", "Shop"));
    // A factor on horizontal positions: a negative value mirrors the layout, so the first tile
    // moves to the right.
    const float side = readingSide();

    hubTile("shopItem_1", -3.6f * side, tr("FORMATIONS", "Formations"),
            withNumber(tr("FORMATIONS_NOTE", "{0} line-ups for your discs"), int(settings.availableFormations.size())));
    formationDiagram(&GameObject::Find("shopItem_1")->transform(), {0, 0.75f, 0}, 5.4f, 0);

    hubTile("shopItem_2", 3.6f * side, tr("TEAMS", "Teams"),
            withNumber(tr("TEAMS_NOTE", "{0} national teams"), int(settings.availableTeams.size())));
    Transform& teams = GameObject::Find("shopItem_2")->transform();
    for (int i = 0; i < 3 && i < int(settings.availableTeams.size()); ++i) {
        auto logo = settings.availableTeams[size_t(i)]->getTeamIcon(false, nullptr);
        // The centres are -1.85, 0 and 1.85. The middle flag is 2.5 wide against 2.0, so it
        // overlaps each neighbour by 0.4 and takes the higher order, 12 against 10, to lie on top.
        const float x = (i - 1) * 1.85f, y = i == 1 ? 1.05f : 0.6f;
        picture(&teams, "Flag-" + std::to_string(i), logo, {x, y, 0}, i == 1 ? Vector2{2.5f, 2.5f} : Vector2{2.0f, 2.0f},
                i == 1 ? 12 : 10);
    }

    GameObject& screen = GameObject::Create("ShopManager");
    auto& hub = screen.AddComponent<ShopManager>();
    hub.balanceText = &balance;
    hub.tapSfx = tapClip();
}

// The showcases lead back to the hub.
ShopScreen& showcaseController(WorldText& balance) {
    // Shared by both showcases; shopState finds the controller by this name and reads the balance
    // and tap state from its ShopScreen.
    GameObject& screen = GameObject::Create("ShowcaseController");
    auto& c = screen.AddComponent<ShopScreen>();
    c.targets = {{"Btn-Back", 0.5f, kShopScene}};
    c.backScene = kShopScene;
    c.balanceText = &balance;
    c.tapSfx = tapClip();
    return c;
}

void buildFormationShowcase() {
    auto& settings = GlobalGameSettings::Instance();
    WorldText& balance = buildFrame(tr("FORMATIONS", "Formations"));
    const float side = readingSide();
    const int count = int(settings.availableFormations.size());
    // The stored value is a position in availableFormations; with nothing stored the first
    // formation counts as in use.
    const int inUse = PlayerPrefs::GetInt(kFavFormationKey, 0);
    // Three to a row, the second row centred.
    const float cardW = 5.2f, cardH = 3.9f;
    for (int i = 0; i < count; ++i) {
        // inRow is how many cards this row really holds. With five formations row 1 has min(3, 5 -
        // 3) = 2, so its cards sit at -2.775 and 2.775, while row 0 uses -5.55, 0 and 5.55.
        const int row = i / 3, inRow = std::min(3, count - row * 3), col = i % 3;
        const float x = ((col - (inRow - 1) / 2.0f) * (cardW + 0.35f)) * side;
        const float y = 1.75f - row * (cardH + 0.3f);
        GameObject& card = GameObject::Create("Formation-" + std::to_string(i));
        card.transform().setPosition({x, y, 0});
        auto& item = card.AddComponent<FormationItemProperties>();
        auto& body = shape(card, ShapeKind::RoundedRect, kCard, 0);
        body.size = {cardW, cardH};
        body.cornerRadius = 0.3f;
        item.body = &body;
        // Formation numbers start at 100 and team numbers at 1000, so the two kinds stay apart
        // while there are fewer than 900 formations.
        item.itemIndex = 100 + i;
        item.itemPrice = settings.availableFormations[size_t(i)].formationPrice;
        item.isInUse = i == inUse ? 1 : 0;
        item.stateMat[0] = kCard;
        item.stateMat[1] = kCardInUse;
        formationDiagram(&card.transform(), {0, 0.6f, 0}, cardW - 1.0f, i);
        item.nameText = &label(&card.transform(), "Name", "", {0, -1.0f, 0}, 0.4f, Color::white(), 20);
        item.coinIcon = &coin(&card.transform(), {-1.9f * side, -1.55f, 0}, 0.17f, 10);
        item.priceText = &label(&card.transform(), "Price", "", {-1.65f * side, -1.55f, 0}, 0.3f, kGold, 20);
        // The price is anchored next to the coin and runs away from it, so the alignment has to
        // flip together with the mirrored position.
        item.priceText->align = side > 0 ? TextAlign::MiddleLeft : TextAlign::MiddleRight;
        plate(&card.transform(), "Tag", {1.45f * side, -1.55f, 0}, {1.9f, 0.44f}, 0.2f,
              item.isInUse == 1 ? Color(0.47f, 0.86f, 0.59f, 0.18f) : Color(1, 1, 1, 0.08f), 8);
        item.buyLabel = &label(&card.transform(), "BuyLabel", "", {1.45f * side, -1.55f, 0}, 0.22f,
                               item.isInUse == 1 ? Color::FromBytes(120, 220, 150) : Color(1, 1, 1, 0.8f), 20);
    }
    showcaseController(balance);
}

void buildTeamShowcase() {
    auto& settings = GlobalGameSettings::Instance();
    DataImportManager::Instance();
    // Filled only when still empty, so a list that is already there is left as it is.
    if (settings.availableTeams.empty()) settings.fillAvailableTeams();
    WorldText& balance = buildFrame(tr("TEAMS", "Teams"));
    const float side = readingSide();
    // Unlike the formation favourite this holds a teamId, so it is compared with the team's id and
    // not with its place in the grid.
    const std::int32_t inUseId = PlayerPrefs::GetInt(kFavTeamKey, 0);
    const std::string power = tr("POWER", "Power"), time = tr("TIME", "Time"), aim = tr("AIM", "Aim");
    const int columns = 8;
    const float cellW = 2.1f, cellH = 2.15f;
    const int count = int(settings.availableTeams.size());
    for (int i = 0; i < count; ++i) {
        const auto& team = settings.availableTeams[size_t(i)];
        const int row = i / columns, col = i % columns;
        // Eight fixed columns run from -7.35 to 7.35. A short last row is not centred, so its
        // teams keep to the same columns.
        const float x = (col - (columns - 1) / 2.0f) * cellW * side;
        const float y = 2.75f - row * cellH;
        GameObject& cell = GameObject::Create("Team-" + std::to_string(i));
        cell.transform().setPosition({x, y, 0});
        auto& item = cell.AddComponent<ShopItemProperties>();
        auto& body = shape(cell, ShapeKind::RoundedRect, kCard, 0);
        body.size = {cellW - 0.12f, cellH - 0.12f};
        body.cornerRadius = 0.2f;
        item.body = &body;
        item.itemIndex = 1000 + i;
        // A positive price of the team's own wins. Otherwise the row picks the tier: team 17 is in
        // row 2 and costs 250, and team 40 in row 5 is capped at index 3 and costs 150, which also
        // keeps the index inside the array.
        item.itemPrice = team->teamPrice > 0 ? team->teamPrice : kTeamPriceTiers[size_t(std::min(3, row))];
        item.isInUse = team->teamId == inUseId ? 1 : 0;
        item.stateMat[0] = kCard;
        item.stateMat[1] = kCardInUse;
        item.flag = &picture(&cell.transform(), "Flag", nullptr, {-0.5f * side, 0.55f, 0}, {0.8f, 0.8f}, 10);
        auto& name = label(&cell.transform(), "Name", team->getName(true), {0, -0.05f, 0}, 0.2f, Color::white(), 20);
        fitLine(name, cellW - 0.3f);
        item.coinIcon = &coin(&cell.transform(), {0.12f * side, 0.55f, 0}, 0.12f, 10);
        item.priceText = &label(&cell.transform(), "Price", "", {0.27f * side, 0.55f, 0}, 0.21f, kGold, 20);
        item.priceText->align = side > 0 ? TextAlign::MiddleLeft : TextAlign::MiddleRight;
        // Power, time and aim, each a caption over its value.
        WorldText** values[3] = {&item.powerText, &item.timeText, &item.aimText};
        // values holds the addresses of the item's three text pointers, so the loop below fills
        // the fields themselves; captions follows the same order and the two must stay in step.
        const std::string* captions[3] = {&power, &time, &aim};
        for (int a = 0; a < 3; ++a) {
            const float ax = (a - 1) * 0.62f * side;
            auto& cap = label(&cell.transform(), std::string("Caption-") + char('0' + a), *captions[a], {ax, -0.38f, 0},
                              0.13f, Color(1, 1, 1, 0.6f), 20, false);
            fitLine(cap, 0.6f);
            *values[a] = &label(&cell.transform(), a == 0 ? "Power" : (a == 1 ? "Time" : "Aim"), "", {ax, -0.6f, 0}, 0.2f,
                                Color::white(), 20);
        }
        item.buyLabel = &label(&cell.transform(), "BuyLabel", "", {0, -0.86f, 0}, 0.15f, Color(1, 1, 1, 0.55f), 20, false);
        if (item.isInUse == 1) item.buyLabel->color = Color::FromBytes(120, 220, 150);
    }
    showcaseController(balance);
}

// Describes the shop from the objects in the scene, found by name. The hub is tried first and
// returns early, because it has no item list; otherwise the showcase controller gives the balance
// and the cards give the items.
nlohmann::json shopState() {
    const std::string scene = SceneManager::ActiveSceneName();
    nlohmann::json out{{"scene", scene}};
    if (GameObject* hub = GameObject::Find("ShopManager")) {
        auto* c = hub->GetComponent<ShopManager>();
        out["screen"] = "hub";
        out["availableMoney"] = c ? c->availableMoney : 0;
        // A screen already on its way out reports false even while its canTap is still set.
        out["canTap"] = c && c->canTap && !c->leaving();
        return out;
    }
    GameObject* showcase = GameObject::Find("ShowcaseController");
    if (!showcase) {
        out["screen"] = nullptr;
        return out;
    }
    auto* c = showcase->GetComponent<ShopScreen>();
    out["availableMoney"] = c ? c->availableMoney : 0;
    out["canTap"] = c && c->canTap && !c->leaving();
    nlohmann::json items = nlohmann::json::array();
    // The builders number cards from 0 without gaps, so the first number found under neither name
    // ends the loop. The kind of card also decides the screen name; with no cards at all the list
    // is empty and "screen" is not set.
    for (int i = 0;; ++i) {
        if (GameObject* go = GameObject::Find("Formation-" + std::to_string(i))) {
            out["screen"] = "formations";
            auto* f = go->GetComponent<FormationItemProperties>();
            items.push_back({{"object", go->name()}, {"itemIndex", f->itemIndex}, {"itemPrice", f->itemPrice},
                             {"isInUse", f->isInUse}, {"name", f->nameText ? f->nameText->text : ""},
                             {"priceShown", f->priceText && f->priceText->gameObject().activeSelf()}});
        } else if (GameObject* t = GameObject::Find("Team-" + std::to_string(i))) {
            out["screen"] = "teams";
            auto* s = t->GetComponent<ShopItemProperties>();
            auto team = s->team();
            items.push_back({{"object", t->name()}, {"itemIndex", s->itemIndex}, {"itemPrice", s->itemPrice},
                             {"isInUse", s->isInUse}, {"teamId", team ? team->teamId : 0},
                             {"power", s->powerText ? s->powerText->text : ""},
                             {"time", s->timeText ? s->timeText->text : ""},
                             {"aim", s->aimText ? s->aimText->text : ""},
                             {"priceShown", s->priceText && s->priceText->gameObject().activeSelf()}});
        } else {
            break;
        }
    }
    out["items"] = items;
    return out;
}

}  // namespace

// Has to run before a shop scene is loaded. It hands over the builders and registers the state
// reader under "shop".
void registerShopScenes() {
    SceneManager::Register(kShopScene, buildShopHub);
    SceneManager::Register(kShopFormationScene, buildFormationShowcase);
    SceneManager::Register(kShopTeamScene, buildTeamShowcase);
    StateRegistry::Register("shop", shopState);
}
