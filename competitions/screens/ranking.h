#pragma once
// The table of a season or a cup group: one row per team with its logo and every column,
// medal badges at a season's end, the player's row in the theme's reversed scheme.
#include <functional>
#include <memory>
#include <vector>

#include "competitions/team.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

class RankController : public pf::Component {
public:
    pf::Text* teamName = nullptr;
    pf::Text* played = nullptr;
    pf::Text* points = nullptr;
    pf::Text* wins = nullptr;
    pf::Text* draws = nullptr;
    pf::Text* losses = nullptr;
    pf::Text* goalScored = nullptr;
    pf::Text* goalCon = nullptr;
    pf::Text* goalDifference = nullptr;
    pf::Text* rank = nullptr;
    pf::Image* logo = nullptr;
    std::vector<pf::Image*> secondaryImages;
    pf::Image* background = nullptr;
    pf::GameObject* trophy = nullptr;
    pf::GameObject* silver = nullptr;
    pf::GameObject* bronze = nullptr;
    float nameSize = 20;

    std::shared_ptr<Team> team;
    int position = 0;
    // "", "trophy", "silver" or "bronze".
    std::string badge;

    void populate(const std::shared_ptr<Team>& t, int pos);
    void showBadge(int pos);
    // Scheme N, or P for the player's row, from the current theme; nothing without one.
    void applyTheme();
};

class RankingController : public pf::Component {
public:
    pf::Transform* contentPanel = nullptr;
    // Scrolled so the player's row shows; optional.
    pf::ScrollRect* scroll = nullptr;
    // Builds one row under the content panel.
    std::function<RankController&(pf::Transform& parent)> rowTemplate;

    void PopulateRanking(const std::vector<std::shared_ptr<Team>>& sortedTeams, bool endOfSeason);
    // Scrolls the player's row into view.
    void showPlayerRow();
    // The rows shown, in order (destroyed ones skipped).
    std::vector<RankController*> rows() const;
};

namespace comps {
// The table's columns in canvas units for a row `width` wide; mirrored right to left.
struct TableColumns {
    pf::Rect rank, logo, name, played, wins, draws, losses, goalScored, goalCon, goalDifference, points, badge;
};
TableColumns tableColumns(float width, float height, bool compact);
// A table row named `name` (its object carries the RankController).
RankController& buildRankRow(pf::Transform& parent, const std::string& name, float width, float height, bool compact);
// The header of the same columns, under `parent`.
pf::GameObject& buildRankHeader(pf::Transform& parent, pf::Rect r, bool compact);
}  // namespace comps
