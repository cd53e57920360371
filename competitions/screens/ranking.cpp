/*
 * Builds and fills the rows of a ranking table. tableColumns works out the slots that both
 * buildRankRow and buildRankHeader use, which keeps headings and numbers aligned.
 * RankingController::PopulateRanking replaces the rows through its template, and each
 * RankController takes its texts, badge and theme colours from one team. At the end the list is
 * scrolled to the player's row.
 */
#include "competitions/screens/ranking.h"

#include "catalogue/global_game_settings.h"
#include "competitions/screens/competition_themes.h"
#include "competitions/screens/screen_look.h"
#include "platform/files/assets.h"
#include "platform/render/texture.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
namespace lk = comps::look;

namespace comps {

// Rank and logo are placed from one end and the numbers from the other. For width 700, height 38
// and not compact, the name starts at 6+38+4+32+8 = 88, the badge at 664, points at 612 and played
// at 286. The name then gets 282-88 = 194.
TableColumns tableColumns(float width, float height, bool compact) {
    // Numbers get fixed slots from the reading end; the name takes what is left.
    const float num = compact ? 34 : 42, gap = 4, h = height;
    TableColumns c;
    float x = 6;
    c.rank = {x, 4, 38, h - 8};
    x += 38 + gap;
    c.logo = {x, 3, h - 6, h - 6};
    x += h - 6 + 8;
    float right = width - 6;
    // Takes the next slot from the far end and moves the edge on by the gap, so the order of the
    // calls below is the order of the columns, last one first.
    auto fromEnd = [&](float w) {
        right -= w;
        Rect r{right, 0, w, h};
        right -= gap;
        return r;
    };
    c.badge = fromEnd(h - 8);
    c.badge.y = 4;
    c.badge.height = h - 8;
    c.points = fromEnd(48);
    c.points.y = 4;
    c.points.height = h - 8;
    c.goalDifference = fromEnd(num + 4);
    // In compact tables these two slots stay unset; the row and header builders skip them as well.
    if (!compact) {
        c.goalCon = fromEnd(num);
        c.goalScored = fromEnd(num);
    }
    c.losses = fromEnd(num);
    c.draws = fromEnd(num);
    c.wins = fromEnd(num);
    c.played = fromEnd(num);
    // The name keeps at least 40 even when the numbers leave less, so in a very narrow row it can
    // reach into the played column.
    c.name = {x, 0, std::max(40.0f, right - x), h};
    Rect* all[] = {&c.rank, &c.logo, &c.name, &c.played, &c.wins, &c.draws, &c.losses, &c.goalScored,
                   &c.goalCon, &c.goalDifference, &c.points, &c.badge};
    // The sums above use one direction only; each slot is converted here in a single pass against
    // the full row width.
    for (Rect* r : all) *r = lk::place(*r, width);
    return c;
}

namespace {
// One picture serves all three badges, loaded on first use and then shared; the tint given in
// buildRankRow tells them apart.
std::shared_ptr<Texture> medal(const char* which) {
    static std::shared_ptr<Texture> trophy = Texture::LoadFromFile(assetPath("Icons/trophy.png"));
    (void)which;
    return trophy;
}
const Color kSilver = Color::FromBytes(200, 208, 220), kBronze = Color::FromBytes(205, 127, 50);
}  // namespace

// Creates a row with empty texts and keeps pointers to its widgets; RankController::populate fills
// them.
RankController& buildRankRow(Transform& parent, const std::string& name, float width, float height, bool compact) {
    GameObject& go = ui::CreateObject(name, parent, {0, 0, width, height});
    auto& row = go.AddComponent<RankController>();
    row.background = &lk::bar(go.transform(), "background", {0, 0, width, height}, lk::kRow, 8);
    const TableColumns c = tableColumns(width, height, compact);
    const float size = compact ? 17 : 19;
    Image& rankPill = lk::card(go.transform(), "RankPill", c.rank, lk::kGold, 8, 0);
    // The rank and points pills are recoloured together by applyTheme, which walks this list.
    row.secondaryImages.push_back(&rankPill);
    row.rank = &lk::label(rankPill.transform(), "rank", "", {0, 0, c.rank.width, c.rank.height}, size, lk::kInk);
    row.rank->rightToLeft = false;
    row.logo = &lk::logo(go.transform(), "logo", c.logo, nullptr);
    row.teamName = &lk::label(go.transform(), "teamName", "", c.name, size + 1, Color::white(), lk::start());
    // Remembered as the size that populate passes to setFitted for each name.
    row.nameSize = size + 1;
    // Numbers read the same in both directions ("+4", not "4+").
    auto number = [&](const char* n, Rect r) {
        Text* t = &lk::label(go.transform(), n, "", r, size, Color::white(), pf::TextAlign::MiddleCenter, false);
        t->rightToLeft = false;
        return t;
    };
    row.played = number("played", c.played);
    row.wins = number("wins", c.wins);
    row.draws = number("draws", c.draws);
    row.losses = number("losses", c.losses);
    // A compact row leaves these two pointers null, and populate and applyTheme skip null texts.
    if (!compact) {
        row.goalScored = number("goalScored", c.goalScored);
        row.goalCon = number("goalCon", c.goalCon);
    }
    row.goalDifference = number("goalDifference", c.goalDifference);
    Image& pointsPill = lk::card(go.transform(), "PointsPill", c.points, lk::kGold, 8, 0);
    row.secondaryImages.push_back(&pointsPill);
    row.points = &lk::label(pointsPill.transform(), "points", "", {0, 0, c.points.width, c.points.height}, size,
                            lk::kInk);
    row.points->rightToLeft = false;
    // The three badges share one slot and start hidden; showBadge turns on one of them at most.
    auto badge = [&](const char* n, Color tint) {
        Image& b = lk::logo(go.transform(), n, c.badge, medal(n));
        b.color = tint;
        b.gameObject().SetActive(false);
        return &b.gameObject();
    };
    row.trophy = badge("trophy", Color::white());
    row.silver = badge("silver", kSilver);
    row.bronze = badge("bronze", kBronze);
    return row;
}

// Lines up with the rows only if width, height and compact are the same for both. Height counts
// because the badge slot is height-8 wide: 38 gives 30 and 34 gives 26, which would shift the
// numbers by 4.
GameObject& buildRankHeader(Transform& parent, Rect r, bool compact) {
    Image& panel = lk::card(parent, "rankHeaderPanel", r, lk::kSlate, 8, 0);
    const TableColumns c = tableColumns(r.width, r.height, compact);
    auto head = [&](const char* name, const char* key, Rect at, TextAlign align = TextAlign::MiddleCenter) {
        lk::label(panel.transform(), name, lk::tr(key), at, compact ? 14 : 16, lk::kMuted, align);
    };
    head("Head-rank", "COL_POS", c.rank);
    Rect name = c.name;
    head("Head-team", "COL_TEAM", name, lk::start());
    head("Head-played", "COL_PLAYED", c.played);
    head("Head-wins", "COL_WON", c.wins);
    head("Head-draws", "COL_DRAWN", c.draws);
    head("Head-losses", "COL_LOST", c.losses);
    if (!compact) {
        head("Head-goalScored", "COL_FOR", c.goalScored);
        head("Head-goalCon", "COL_AGAINST", c.goalCon);
    }
    head("Head-goalDifference", "COL_DIFF", c.goalDifference);
    head("Head-points", "COL_POINTS", c.points);
    return panel.gameObject();
}

}  // namespace comps

void RankController::populate(const std::shared_ptr<Team>& t, int pos) {
    team = t;
    position = pos;
    // A null team leaves the texts as they were, which in a new row means empty.
    if (!t) return;
    auto set = [](Text* text, int v) {
        if (text) text->text = std::to_string(v);
    };
    if (teamName) lk::setFitted(*teamName, t->getName(), nameSize);
    set(played, t->played);
    set(points, t->getPoint());
    set(wins, t->win);
    set(draws, t->draw);
    set(losses, t->lost);
    set(goalScored, t->goalScored);
    set(goalCon, t->goalCon);
    if (goalDifference) {
        const int gd = t->getGoalDifference();
        // Only a positive difference needs its sign added: 4 becomes +4, while 0 and -3 stay as
        // they are.
        goalDifference->text = (gd > 0 ? "+" : "") + std::to_string(gd);
    }
    set(rank, pos);
    if (logo) logo->texture = t->getTeamTexture();
    // Comes after team is set, since the colours depend on whether this is the player's team.
    applyTheme();
}

// Positions 1 to 3 get a badge. Any other value hides all three, which is why PopulateRanking
// passes 0 until the season is over.
void RankController::showBadge(int pos) {
    badge = pos == 1 ? "trophy" : pos == 2 ? "silver" : pos == 3 ? "bronze" : "";
    if (trophy) trophy->SetActive(pos == 1);
    if (silver) silver->SetActive(pos == 2);
    if (bronze) bronze->SetActive(pos == 3);
}

void RankController::applyTheme() {
    auto theme = CompetitionTheme::currentTheme;
    if (!theme) return;
    // The player's row swaps the theme's main and secondary colours, for texts and surfaces alike.
    // Each text therefore keeps the surface it was paired with, and the row stands out from the
    // others.
    const bool p = team && team->playerTeam;
    const Color mainText = comps::themeColor(p ? theme->rowSecondaryTextColor : theme->rowMainTextColor);
    const Color accentText = comps::themeColor(p ? theme->rowMainTextColor : theme->rowSecondaryTextColor);
    for (Text* t : {teamName, played, wins, draws, losses, goalScored, goalCon, goalDifference})
        if (t) t->color = mainText;
    for (Text* t : {points, rank})
        if (t) t->color = accentText;
    for (Image* i : secondaryImages)
        if (i) i->color = comps::themeColor(p ? theme->rowMainColor : theme->rowSecondaryColor);
    if (background) lk::setBarColor(*background, comps::themeColor(p ? theme->rowSecondaryColor : theme->rowMainColor));
    if (teamName) teamName->bold = true;
}

void RankingController::PopulateRanking(const std::vector<std::shared_ptr<Team>>& sortedTeams, bool endOfSeason) {
    if (!contentPanel || !rowTemplate) return;
    // Walks a copy of the child list, so that destroying a row cannot disturb the loop.
    for (Transform* child : std::vector<Transform*>(contentPanel->children())) GameObject::Destroy(&child->gameObject());
    int position = 1;
    for (const auto& team : sortedTeams) {
        RankController& row = rowTemplate(*contentPanel);
        row.gameObject().setName("Rank-" + std::to_string(position));
        row.populate(team, position);
        // The list must arrive sorted, because the position is simply the running count from 1.
        row.showBadge(endOfSeason ? position : 0);
        ++position;
    }
    showPlayerRow();
}

// The layout is refreshed first so that the new rows have their places before the scroll is worked
// out. The offset is then reset, so a list without the player's team shows its top.
void RankingController::showPlayerRow() {
    if (!scroll || !contentPanel) return;
    if (auto* layout = contentPanel->gameObject().GetComponent<LayoutGroup>()) layout->refresh();
    scroll->setScrollOffset({0, 0});
    for (RankController* r : rows())
        if (r->team && r->team->playerTeam)
            if (auto* rt = RectTransform::find(r->gameObject())) scroll->scrollIntoView(*rt);
}

// Leaves out children already marked as destroyed, so rows replaced by PopulateRanking are not
// returned next to the new ones.
std::vector<RankController*> RankingController::rows() const {
    std::vector<RankController*> out;
    if (!contentPanel) return out;
    for (Transform* child : contentPanel->children())
        if (!child->gameObject().isDestroyed())
            if (auto* r = child->gameObject().GetComponent<RankController>()) out.push_back(r);
    return out;
}
