/*
 * Turns the themes file into colours and textures and applies them to a league or cup screen.
 * Loading parses each theme, paints its patterns and shares equal ones through a cache; shipped
 * keeps the finished list per file path. A theme controller sets the title and logo, looks the
 * theme up by the competition's short name and tints whichever parts of the screen it was given.
 * The applied theme is also stored in CompetitionTheme::currentTheme, which is shared by all
 * screens.
 */
#include "competitions/screens/competition_themes.h"

#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "competitions/cup.h"
#include "competitions/league.h"
#include "competitions/screens/screen_look.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/render/world_renderers.h"

using namespace pf;
using Json = nlohmann::json;

namespace comps {
// Red is the top byte and alpha the lowest: 0x1E90FFCC gives 30, 144, 255 with alpha 204.
Color themeColor(std::uint32_t rgba) {
    return Color::FromBytes(std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8),
                            std::uint8_t(rgba));
}
}  // namespace comps

namespace {

// Accepts six or eight hex digits with an optional leading #. Six digits get an opaque alpha, so
// "#1E90FF" becomes 0x1E90FFFF. Anything else throws, with the field name in the message.
std::uint32_t parseColor(const Json& v, const std::string& field) {
    if (!v.is_string()) throw std::runtime_error(field + " is not a colour string");
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() == 6) s += "FF";
    // Checking length and digits first matters because std::stoul would accept a partly valid
    // string and stop at the first bad character.
    if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error(field + " is not #RRGGBB or #RRGGBBAA: " + v.get<std::string>());
    return static_cast<std::uint32_t>(std::stoul(s, nullptr, 16));
}

// A light pattern that the theme's colour tints: stripes, chevrons, a sash or dots, in white
// and greys so one picture serves any colour.
std::shared_ptr<Texture> paintPattern(const std::string& pattern, float contrast) {
    constexpr int w = 512, h = 64;
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A pattern name that matches no branch keeps this value and yields a plain white
            // picture with the sheen, not an error.
            float v = 1;
            // Diagonal bands 24 pixels wide, the even ones darkened: at y = 0, x = 10 falls in
            // band 0 and gets 1 - contrast, x = 30 falls in band 1 and stays white.
            if (pattern == "stripes") v = ((x + y) / 24) % 2 ? 1 : 1 - contrast;
            else if (pattern == "chevrons") v = ((x + std::abs(y - h / 2)) / 20) % 2 ? 1 : 1 - contrast;
            else if (pattern == "sash") v = std::abs((x - 300) - (y * 2)) < 40 ? 1 - contrast : 1;
            else if (pattern == "dots") {
                // Coordinates relative to the centre of a 32-pixel cell, so each cell holds one
                // dot with a radius of 6.
                int cx = x % 32 - 16, cy = y % 32 - 16;
                v = cx * cx + cy * cy < 36 ? 1 - contrast : 1;
            } else if (pattern == "gradient") v = 1 - contrast * float(x) / w;
            // A soft sheen over the top half keeps banners from looking flat.
            float sheen = 1 - 0.12f * float(y) / h;
            // The contrast comes from the file unchecked; a value above 1 would make v negative
            // without this clamp.
            float g = std::clamp(v * sheen, 0.0f, 1.0f);
            tex->SetPixel(x, y, Color(g, g, g, 1));
        }
    tex->Apply();
    return tex;
}

// An absent or null field gives a null texture, which tint takes as "keep the present one". An
// entry without a pattern throws.
std::shared_ptr<Texture> picture(const Json& theme, const char* field) {
    if (!theme.contains(field) || theme[field].is_null()) return nullptr;
    const Json& p = theme[field];
    if (!p.is_object() || !p.contains("pattern")) throw std::runtime_error(std::string(field) + " needs a pattern");
    static std::map<std::string, std::shared_ptr<Texture>> painted;
    const std::string pattern = p["pattern"].get<std::string>();
    const float contrast = p.value("contrast", 0.18f);
    // The contrast is part of the key, to six decimals, so themes with the same pattern and
    // contrast share one texture. Changing its pixels would change every theme that uses it.
    const std::string key = pattern + "/" + std::to_string(contrast);
    auto& slot = painted[key];
    if (!slot) slot = paintPattern(pattern, contrast);
    return slot;
}

void tint(Image* image, std::uint32_t color, const std::shared_ptr<Texture>& texture) {
    if (!image) return;
    image->color = comps::themeColor(color);
    if (texture) image->texture = texture;
}

// Walks the whole tree below root, but leaves a Text on root itself untouched.
void colourTexts(GameObject& root, Color color) {
    for (Transform* child : root.transform().children()) {
        if (auto* t = child->gameObject().GetComponent<Text>()) t->color = color;
        colourTexts(child->gameObject(), color);
    }
}

}  // namespace

// All or nothing: one bad theme throws and no list is returned. Only opening, parsing and the
// missing list add the path to the message.
std::vector<std::shared_ptr<CompetitionTheme>> ThemeManager::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    Json doc;
    try {
        doc = Json::parse(in);
    } catch (const Json::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    if (!doc.contains("themes") || !doc["themes"].is_array()) throw std::runtime_error(path + ": no themes list");
    std::vector<std::shared_ptr<CompetitionTheme>> out;
    for (const Json& t : doc["themes"]) {
        auto theme = std::make_shared<CompetitionTheme>();
        theme->name = t.at("name").get<std::string>();
        const std::pair<const char*, std::uint32_t*> colours[] = {
            {"bannerColor", &theme->bannerColor},
            {"bannerTextColor", &theme->bannerTextColor},
            {"buttonsColor", &theme->buttonsColor},
            {"rankHeaderColor", &theme->rankHeaderColor},
            {"rankHeaderTextColor", &theme->rankHeaderTextColor},
            {"RoundGroupsHeaderColor", &theme->RoundGroupsHeaderColor},
            {"RoundGroupsHeaderTextColor", &theme->RoundGroupsHeaderTextColor},
            {"fixtureCenterColor", &theme->fixtureCenterColor},
            {"fixtureCenterTextColor", &theme->fixtureCenterTextColor},
            {"fixtureBgColor", &theme->fixtureBgColor},
            {"fixtureTextColor", &theme->fixtureTextColor},
            {"rowMainColor", &theme->rowMainColor},
            {"rowMainTextColor", &theme->rowMainTextColor},
            {"rowSecondaryColor", &theme->rowSecondaryColor},
            {"rowSecondaryTextColor", &theme->rowSecondaryTextColor},
            {"backgroundColor", &theme->backgroundColor}};
        // A colour missing from the file keeps the default set in CompetitionTheme.
        for (auto [field, target] : colours)
            if (t.contains(field)) *target = parseColor(t[field], theme->name + "." + field);
        theme->bannerImage = picture(t, "bannerImage");
        theme->bgImage = picture(t, "bgImage");
        theme->roundGroupsBg = picture(t, "roundGroupsBg");
        theme->rankHeaderBg = picture(t, "rankHeaderBg");
        theme->scoreMainBg = picture(t, "scoreMainBg");
        theme->scoreSecondaryBg = picture(t, "scoreSecondaryBg");
        out.push_back(std::move(theme));
    }
    return out;
}

const std::vector<std::shared_ptr<CompetitionTheme>>& ThemeManager::shipped() {
    // Read once per assets folder (tests and tools point the game at other folders).
    static std::map<std::string, std::vector<std::shared_ptr<CompetitionTheme>>> byPath;
    const std::string path = assetPath("competitions/themes.json");
    auto found = byPath.find(path);
    if (found != byPath.end()) return found->second;
    // The empty entry is created before loading, so a failed load is logged once and later calls
    // return the empty list without trying again. References into a std::map stay valid as more
    // paths are added, so callers may hold the result.
    auto& themes = byPath[path];
    try {
        themes = load(path);
    } catch (const std::exception& e) {
        log::error(std::string("Error loading competition themes: ") + e.what());
    }
    return themes;
}

// The match is exact and case-sensitive. An unknown name falls back to the first theme in the
// list, so the file's order matters; an empty list gives null.
std::shared_ptr<CompetitionTheme> ThemeManager::find(const std::string& name) const {
    for (const auto& t : themes)
        if (t && t->name == name) return t;
    return themes.empty() ? nullptr : themes.front();
}

// The title and logo are set before the lookup, so they appear even when no theme is found.
void LeagueThemeController::initLeague(const League* league) {
    if (!league) return;
    if (title) comps::look::setFitted(*title, league->getName(), titleSize);
    if (logoImage) logoImage->texture = league->getTexture();
    findApplyTheme(league->league && league->league->shortName ? *league->league->shortName : "");
}

void LeagueThemeController::initCUp(const Cup* cup) {
    if (!cup) return;
    auto definition = cup->getCup();
    if (!definition) return;
    if (title) comps::look::setFitted(*title, definition->getName(true), titleSize);
    if (logoImage) logoImage->texture = definition->getCupIcon();
    findApplyTheme(definition->shortName.value_or(""));
}

void LeagueThemeController::findApplyTheme(const std::string& name) {
    if (auto theme = themeManager.find(name)) ApplyTheme(theme);
}

void LeagueThemeController::ApplyTheme(const std::shared_ptr<CompetitionTheme>& theme) {
    if (!theme) return;
    CompetitionTheme::currentTheme = theme;
    // Unlike the panels below, the background is left entirely alone when the theme has no picture
    // for it, colour included.
    if (backGroundImage && theme->bgImage) tint(backGroundImage, theme->backgroundColor, theme->bgImage);
    if (title) title->color = comps::themeColor(theme->bannerTextColor);
    for (Image* panel : topBottomPanels) tint(panel, theme->bannerColor, theme->bannerImage);
    for (Image* panel : groupRoundHeadersPanels) tint(panel, theme->RoundGroupsHeaderColor, theme->roundGroupsBg);
    for (Text* text : groupRoundHeadersTexts)
        if (text) text->color = comps::themeColor(theme->RoundGroupsHeaderTextColor);
    if (rankHeaderPanel) {
        // The panel may lack an Image, which tint accepts; its texts are coloured either way.
        tint(rankHeaderPanel->GetComponent<Image>(), theme->rankHeaderColor, theme->rankHeaderBg);
        colourTexts(*rankHeaderPanel, comps::themeColor(theme->rankHeaderTextColor));
    }
    if (knockOutPanel) {
        // Knockout entries are found by tag across the scene, so they must exist before the theme
        // is applied; ones created later keep their own colours.
        for (GameObject* go : GameObject::FindGameObjectsWithTag("TeamKnockoutText"))
            if (auto* t = go->GetComponent<Text>()) t->color = comps::themeColor(theme->fixtureTextColor);
        for (GameObject* go : GameObject::FindGameObjectsWithTag("TeamKnockout"))
            if (auto* i = go->GetComponent<Image>()) i->color = comps::themeColor(theme->fixtureBgColor);
    }
}
