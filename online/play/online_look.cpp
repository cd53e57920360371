/*
 * Builds the widgets of the online screens on a 1280 by 720 layout and fills the players' cards.
 * buildScreen supplies the transform that label, card and button add styled widgets to, and
 * buildPlayerCard combines these into a PlayerCard of pointers. Its fill later looks up the flag,
 * badge and team name and leaves visibility to showPlayer. The searching faces come from
 * avatarStrip, which draws them in code.
 */
#include "online/play/online_look.h"

#include <cmath>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "catalogue/texture_util.h"
#include "menus/menu_look.h"
#include "platform/l10n/localization.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_factory.h"

using namespace pf;
namespace mlk = menus::look;

namespace pitchflick::online::look {

std::string tr(const char* key, const char* english) { return Localization::GetDisplayString("Online", key, english); }

bool rtl() { return Localization::IsRightToLeft(); }

Rect place(Rect r) {
    // The left margin becomes the right one: x 110 with width 400 gives 1280 - 110 - 400 = 770.
    // Mirroring twice restores the original.
    if (rtl()) r.x = kWidth - r.x - r.width;
    return r;
}

Transform& buildScreen(const std::string& canvasName) {
    mlk::buildBackdrop(10);
    Canvas& canvas = ui::CreateCanvas(canvasName, 10);
    return canvas.transform();
}

Text& label(Transform& parent, const std::string& name, const std::string& text, Rect r, float size, Color color,
            bool bold) {
    Text& t = ui::CreateText(parent, name, text, r, size, TextAlign::MiddleCenter);
    t.color = color;
    t.bold = bold;
    t.wrap = false;
    // Read once at creation, so an existing label keeps its direction if the language changes
    // later.
    t.rightToLeft = rtl();
    return t;
}

Image& card(Transform& parent, const std::string& name, Rect r) {
    Image& i = ui::CreateImage(parent, name, r, mlk::kCard);
    i.cornerRadius = 18;
    i.shadowOffset = 5;
    // Decoration only, so the card does not take pointer hits.
    i.raycastTarget = false;
    return i;
}

Button& button(Transform& parent, const std::string& name, const std::string& caption, Rect r, Color color) {
    Button& b = ui::CreateButton(parent, name, caption, r);
    if (auto* img = b.gameObject().GetComponent<Image>()) {
        img->color = color;
        img->cornerRadius = 14;
        img->shadowOffset = 4;
    }
    // The caption is a child Text made by CreateButton, so it has to be found among the children
    // to be styled.
    for (Transform* child : b.transform().children())
        if (auto* t = child->gameObject().GetComponent<Text>()) {
            t->bold = true;
            t->fontSize = 26;
            t->rightToLeft = rtl();
        }
    return b;
}

// Ids from 1 up are looked up. The id may come from another device, so an unknown team and a
// lookup that throws both end as null, which showPlayer turns into a hidden badge.
std::shared_ptr<Texture> teamBadge(int teamId) {
    if (teamId <= 0) return nullptr;
    try {
        auto team = DataImportManager::Instance().getTeamById(teamId);
        return team ? team->getTeamIcon(false, nullptr) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Guarded like teamBadge, with an empty name leaving the team line blank.
std::string teamName(int teamId) {
    if (teamId <= 0) return "";
    try {
        auto team = DataImportManager::Instance().getTeamById(teamId);
        return team ? team->getName(true) : "";
    } catch (const std::exception&) {
        return "";
    }
}

std::shared_ptr<Texture> countryFlag(const std::string& country) { return TextureUtil::LoadFlag(country); }

void PlayerCard::fill(const std::string& playerName, const std::string& country, int teamId) {
    if (name) name->text = playerName;
    if (flag) flag->texture = countryFlag(country);
    if (badge) badge->texture = teamBadge(teamId);
    if (team) team->text = teamName(teamId);
    // Must come last: showPlayer judges the badge by its texture, and run earlier it would go by
    // the previous player's.
    showPlayer(true);
}

// The panel is left alone, so a card without a player stays visible as an empty frame.
void PlayerCard::showPlayer(bool visible) {
    for (Graphic* g : {static_cast<Graphic*>(flag), static_cast<Graphic*>(name), static_cast<Graphic*>(team)})
        if (g && g->gameObject().activeSelf() != visible) g->gameObject().SetActive(visible);
    // No badge for a team the catalogue does not know.
    if (badge) badge->gameObject().SetActive(visible && badge->texture != nullptr);
}

// The returned struct only points at widgets living under parent, so copies of it refer to the
// same card. With a width of 400 the flag starts at 152 and the badge at 100, both centred on 200.
PlayerCard buildPlayerCard(Transform& parent, const std::string& name, Rect r) {
    PlayerCard c;
    c.panel = &card(parent, name, r);
    Transform& t = c.panel->transform();
    const float w = r.width;
    c.flag = &ui::CreateImage(t, "Flag", {w / 2 - 48, 22, 96, 72}, Color::white());
    c.flag->cornerRadius = 6;
    c.flag->raycastTarget = false;
    c.name = &label(t, "Name", "", {10, 104, w - 20, 44}, 30, mlk::kGold);
    c.badge = &ui::CreateImage(t, "Badge", {w / 2 - 100, 160, 200, 200}, Color::white());
    c.badge->preserveAspect = true;
    c.badge->raycastTarget = false;
    c.team = &label(t, "Team", "", {10, 370, w - 20, 36}, 24, Color(1, 1, 1, 0.85f), false);
    return c;
}

// Drawn on the first call, 96 by 960 pixels; later calls share the same texture.
std::shared_ptr<Texture> avatarStrip() {
    static std::shared_ptr<Texture> strip;
    if (strip) return strip;
    constexpr int kSize = 96, kCells = 10;
    strip = Texture::Create(kSize, kSize * kCells);
    const Color backs[kCells] = {Color::FromBytes(38, 110, 220), Color::FromBytes(214, 58, 58),
                                 Color::FromBytes(40, 170, 100), Color::FromBytes(240, 160, 30),
                                 Color::FromBytes(130, 80, 200), Color::FromBytes(20, 150, 170),
                                 Color::FromBytes(200, 90, 150), Color::FromBytes(90, 110, 130),
                                 Color::FromBytes(170, 120, 60), Color::FromBytes(60, 60, 160)};
    for (int cell = 0; cell < kCells; ++cell) {
        // Three skin tones take turns, so cells 0, 3, 6 and 9 share the first.
        const Color skin = cell % 3 == 0 ? Color::FromBytes(240, 200, 160)
                           : cell % 3 == 1 ? Color::FromBytes(200, 150, 110)
                                           : Color::FromBytes(130, 90, 60);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres as fractions of the cell: fx runs from about -0.5 to 0.5 around
                // the middle, fy from 0 to 1.
                const float fx = (x + 0.5f) / kSize - 0.5f, fy = (y + 0.5f) / kSize;
                Color c = backs[cell];
                // Shoulders, then the head, over the cell's colour.
                const float sx = fx / 0.42f, sy = (fy - 1.05f) / 0.42f;
                // An ellipse centred at 1.05, just outside the cell, so only the arc from 0.63
                // onward shows as shoulders.
                if (sx * sx + sy * sy < 1) c = Color(0.95f, 0.95f, 0.97f, 1);
                const float hx = fx / 0.17f, hy = (fy - 0.42f) / 0.2f;
                // The head spans 0.22 to 0.62, ending just short of the shoulders.
                if (hx * hx + hy * hy < 1) c = skin;
                // Each cell has its own block of 96 rows: row 10 of cell 3 is row 298 of the
                // strip.
                strip->SetPixel(x, cell * kSize + y, c);
            }
    }
    strip->Apply();
    return strip;
}

}  // namespace pitchflick::online::look
