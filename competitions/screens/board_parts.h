#pragma once
// The pieces the league and cup screens share: backdrop and banners, the table card, the
// fixture card, the delete confirmation and the champion panel.
#include <string>

#include "competitions/screens/champions_panel.h"
#include "competitions/screens/competition_themes.h"
#include "competitions/screens/fixtures.h"
#include "competitions/screens/ranking.h"
#include "platform/ui/canvas.h"

namespace comps {

struct Banners {
    pf::Canvas* canvas = nullptr;
    pf::Image* top = nullptr;
    pf::Image* bottom = nullptr;
    pf::Text* title = nullptr;
    pf::Image* logo = nullptr;
    pf::Text* subtitle = nullptr;
};
// Camera and dimmed pitch, a canvas, the top banner (logo, title, subtitle) and bottom bar.
Banners buildBoard(const std::string& canvasName);

// A card holding a table: header, then scrolling rows.
RankingController& buildTableCard(pf::Transform& parent, const std::string& name, pf::Rect r, float rowHeight,
                                  bool compact, pf::GameObject** header);
// A card holding the fixture list of a round with its browser.
FixturesPanelController& buildFixtureCard(pf::Transform& parent, const std::string& name, pf::Rect r,
                                          pf::Image** headerPanel);
MatchPanelController& buildFixtureRow(pf::Transform& parent, float width);

struct DeletePopup {
    pf::GameObject* popup = nullptr;
    pf::Button* confirm = nullptr;
    pf::Button* cancel = nullptr;
};
// A layer of its own: "deleteConfirmationPopup" with "confirmDeleteBtn" and "cancelDeleteBtn"; starts hidden.
DeletePopup buildDeletePopup(const std::string& questionKey);

// "championsPanel" with its "closeButton"; starts hidden.
ChampionsPanelController& buildChampionsPanel();

}  // namespace comps
