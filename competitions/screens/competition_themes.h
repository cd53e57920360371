#pragma once
// The competition looks: `CompetitionTheme` records read from assets/competitions/themes.json
// (the first is the default), the banner pictures they name, and how a theme is applied to a
// table or cup screen.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/global_game_settings.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"

struct League;
struct Cup;

namespace comps {
// 8-bit RGBA as stored in a theme, applied as each byte / 255.
pf::Color themeColor(std::uint32_t rgba);
}  // namespace comps

class ThemeManager {
public:
    std::vector<std::shared_ptr<CompetitionTheme>> themes;

    // The shipped themes, read once per assets folder; an unreadable file logs an error and leaves the
    // list empty (the screens then keep their own colours).
    static const std::vector<std::shared_ptr<CompetitionTheme>>& shipped();
    // Reads a theme file; throws std::runtime_error with the reason when it cannot.
    static std::vector<std::shared_ptr<CompetitionTheme>> load(const std::string& path);
    // The first theme named `name`, else the first of the list, else none.
    std::shared_ptr<CompetitionTheme> find(const std::string& name) const;
};

class LeagueThemeController : public pf::Component {
public:
    pf::Text* title = nullptr;
    pf::Image* logoImage = nullptr;
    ThemeManager themeManager;
    pf::Image* backGroundImage = nullptr;
    std::vector<pf::Image*> topBottomPanels;
    std::vector<pf::Image*> groupRoundHeadersPanels;
    std::vector<pf::Text*> groupRoundHeadersTexts;
    pf::GameObject* rankHeaderPanel = nullptr;
    pf::GameObject* knockOutPanel = nullptr;
    float titleSize = 34;

    void initLeague(const League* league);
    void initCUp(const Cup* cup);
    void findApplyTheme(const std::string& name);
    void ApplyTheme(const std::shared_ptr<CompetitionTheme>& theme);
};
