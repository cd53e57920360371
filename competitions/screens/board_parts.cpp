/*
 * Assembles the widgets that competition screens share: banners, a ranking table, a fixture list,
 * a delete question and a champions panel. The builders lay out fixed rectangles, leave names,
 * scores and logos empty, and hand back controllers or pointers through which the caller fills
 * them. The two scrolling cards also store a row template, so their controllers can create rows
 * later at the width worked out here. Both popups are built complete and start hidden.
 */
#include "competitions/screens/board_parts.h"

#include "competitions/screens/screen_look.h"
#include "menus/menu_look.h"
#include "platform/files/assets.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
namespace lk = comps::look;

namespace comps {

Banners buildBoard(const std::string& canvasName) {
    menus::look::buildBackdrop(10);
    Banners b;
    b.canvas = &ui::CreateCanvas(canvasName, 0);
    Transform& root = b.canvas->transform();
    b.top = &lk::card(root, "TopBanner", {0, 0, lk::kWidth, 84}, lk::kCard, 0, 4);
    b.logo = &lk::logo(root, "logoImage", lk::place({24, 8, 68, 68}, lk::kWidth), nullptr);
    b.title = &lk::label(root, "title", "", lk::place({104, 6, 760, 46}, lk::kWidth), 34, Color::white(), lk::start());
    b.subtitle = &lk::label(root, "subtitle", "", lk::place({106, 50, 760, 28}, lk::kWidth), 18, lk::kMuted,
                            lk::start(), false);
    b.bottom = &lk::card(root, "BottomBar", {0, 648, lk::kWidth, 72}, lk::kCard, 0, 0);
    return b;
}

RankingController& buildTableCard(Transform& parent, const std::string& name, Rect r, float rowHeight, bool compact,
                                  GameObject** header) {
    Image& card = lk::card(parent, name, r);
    // Leaves 12 on each side. The scroll view is 8 wider than the header and its layout pads by
    // the same 8, so rows stay inner wide and line up with the header columns: a card of 600 gives
    // header and rows of 576 and a view of 584.
    const float inner = r.width - 24;
    GameObject& head = buildRankHeader(card.transform(), {12, 12, inner, 32}, compact);
    if (header) *header = &head;
    ScrollRect& view = ui::CreateScrollView(card.transform(), name + "-Rows", {12, 50, inner + 8, r.height - 62});
    view.showScrollbars = true;
    auto& layout = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 4;
    layout.fitHeight = true;
    layout.padding = {0, 8, 0, 0};
    auto& ranking = card.gameObject().AddComponent<RankingController>();
    ranking.contentPanel = &view.content->transform();
    ranking.scroll = &view;
    // Captures by value because the controller keeps this function after the locals here are gone.
    ranking.rowTemplate = [inner, rowHeight, compact](Transform& p) -> RankController& {
        return buildRankRow(p, "Rank", inner, rowHeight, compact);
    };
    return ranking;
}

MatchPanelController& buildFixtureRow(Transform& parent, float width) {
    const float h = 44, centre = 70;
    GameObject& go = ui::CreateObject("Fixture", parent, {0, 0, width, h});
    auto& row = go.AddComponent<MatchPanelController>();
    // Two equal sides flank the centre with gaps of 4: a width of 478 gives sides of 200, with the
    // centre at 204 to 274 and the right side starting at 278.
    const float side = (width - centre - 8) / 2;
    // The second argument of lk::place is the width of the surface the rectangle sits on: the row
    // for these two bars, side for the logos and names inside them, centre for the scores. Change
    // it together with the parent.
    Image& left = lk::bar(go.transform(), "LeftBg", lk::place({0, 0, side, h}, width), lk::kRow, 8);
    Image& mid = lk::bar(go.transform(), "CentreBg", {side + 4, 2, centre, h - 4}, lk::kGold, 8);
    Image& right = lk::bar(go.transform(), "RightBg", lk::place({side + centre + 8, 0, side, h}, width), lk::kRow, 8);
    row.images = {&left, &mid, &right};
    // Team A reads first: its logo at the outer edge, its name towards the score.
    row.teamAImage = &lk::logo(left.transform(), "teamAImage", lk::place({6, 5, 34, 34}, side), nullptr);
    row.teamATextMesh = &lk::label(left.transform(), "teamATextMesh", "", lk::place({44, 0, side - 50, h}, side), 18,
                                   Color::white(), lk::end());
    row.teamBImage = &lk::logo(right.transform(), "teamBImage", lk::place({side - 40, 5, 34, 34}, side), nullptr);
    row.teamBTextMesh = &lk::label(right.transform(), "teamBTextMesh", "", lk::place({6, 0, side - 50, h}, side), 18,
                                   Color::white(), lk::start());
    row.nameSize = 17;
    // Scores sit in the reading order of the names.
    row.scoreATextMesh = &lk::label(mid.transform(), "scoreATextMesh", "", lk::place({2, 0, 28, h - 4}, centre), 22, lk::kInk);
    // The dash spans 30 to 40 of 70, the exact middle, so it needs no placing by reading
    // direction.
    lk::label(mid.transform(), "Dash", "-", {30, 0, 10, h - 4}, 20, lk::kInk);
    row.scoreBTextMesh = &lk::label(mid.transform(), "scoreBTextMesh", "", lk::place({40, 0, 28, h - 4}, centre), 22, lk::kInk);
    return row;
}

FixturesPanelController& buildFixtureCard(Transform& parent, const std::string& name, Rect r, Image** headerPanel) {
    Image& card = lk::card(parent, name, r);
    const float inner = r.width - 24;
    Image& head = lk::card(card.transform(), "RoundHeader", {12, 12, inner, 44}, lk::kSlate, 10, 0);
    if (headerPanel) *headerPanel = &head;
    const bool rtl = lk::rtl();
    // The arrow towards the reading start goes back a round.
    Button& prev = lk::button(head.transform(), "prevRound", rtl ? "\u25B6" : "\u25C0", {4, 4, 44, 36}, lk::kGold, 20);
    Button& next = lk::button(head.transform(), "nextRound", rtl ? "\u25C0" : "\u25B6", {inner - 48, 4, 44, 36},
                              lk::kGold, 20);
    // The buttons were created at their left-to-right spots, so a right-to-left layout swaps them
    // here. Together with the swapped glyphs each arrow still points outwards, with prevRound now
    // on the right.
    if (rtl) {
        RectTransform::of(prev.gameObject()).setTopLeft(inner - 48, 4);
        RectTransform::of(next.gameObject()).setTopLeft(4, 4);
    }
    Text& label = lk::label(head.transform(), "roundLabel", "", {56, 0, inner - 112, 44}, 22);
    // The header ends at 56, so rows start 8 below it, and taking 76 off the height leaves 12 free
    // at the bottom of the card.
    ScrollRect& view = ui::CreateScrollView(card.transform(), name + "-Rows", {12, 64, inner + 8, r.height - 76});
    auto& layout = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 6;
    layout.fitHeight = true;
    layout.padding = {0, 8, 0, 0};
    auto& fixtures = card.gameObject().AddComponent<FixturesPanelController>();
    fixtures.nextRound = &next;
    fixtures.prevRound = &prev;
    fixtures.roundLabel = &label;
    fixtures.contentPanel = &view.content->transform();
    fixtures.rowTemplate = [inner](Transform& p) -> MatchPanelController& { return buildFixtureRow(p, inner); };
    // Comes last, once the buttons, label, content panel and row template are all set.
    fixtures.wire();
    return fixtures;
}

DeletePopup buildDeletePopup(const std::string& questionKey) {
    Canvas& layer = ui::CreateCanvas("DeleteCanvas", 40);
    Panel& dim = lk::dimmer(layer.transform(), "deleteConfirmationPopup");
    Image& card = lk::card(dim.transform(), "DeleteCard", {390, 220, 500, 260});
    lk::label(card.transform(), "Question", lk::tr(questionKey), {30, 30, 440, 110}, 26);
    // Looks the label up by the name given just above, so the two must stay the same. Wrapping
    // lets a long translated question run over several lines.
    if (auto* t = card.transform().Find("Question"))
        if (auto* text = t->gameObject().GetComponent<Text>()) text->wrap = true;
    DeletePopup p;
    p.popup = &dim.gameObject();
    // The two buttons cover 30 to 230 and 270 to 470 of 500, so they can trade places without
    // changing the margins. No action is attached to confirm here; that is left to the caller.
    p.confirm = &lk::button(card.transform(), "confirmDeleteBtn", lk::tr("DELETE"), lk::place({270, 170, 200, 60}, 500),
                            lk::kRed);
    p.cancel = &lk::button(card.transform(), "cancelDeleteBtn", lk::tr("CANCEL"), lk::place({30, 170, 200, 60}, 500),
                           lk::kSlate);
    // Captures the popup's object pointer rather than p, which is a local that is gone once the
    // function returns.
    p.cancel->onClick.AddListener([popup = p.popup] { popup->SetActive(false); });
    p.popup->SetActive(false);
    return p;
}

ChampionsPanelController& buildChampionsPanel() {
    Canvas& layer = ui::CreateCanvas("ChampionsCanvas", 50);
    Panel& dim = lk::dimmer(layer.transform(), "championsPanel");
    // Created before the card so that it lies behind it, and reaches 14 past it on each side: 376
    // against 390, and 528 wide against 500.
    Image& glow = lk::card(dim.transform(), "Glow", {376, 86, 528, 548}, Color(1, 0.77f, 0.16f, 0.35f), 30, 0);
    (void)glow;
    Image& card = lk::card(dim.transform(), "ChampionCard", {390, 100, 500, 520}, lk::kCard, 24, 6);
    lk::logo(card.transform(), "Trophy", {210, 18, 80, 80}, Texture::LoadFromFile(assetPath("Icons/trophy.png")));
    lk::label(card.transform(), "Heading", lk::tr("CHAMPION"), {20, 100, 460, 50}, 38, lk::kGold);
    auto& panel = dim.gameObject().AddComponent<ChampionsPanelController>();
    // The panel to show and hide is the very object that carries this controller, so hiding it
    // deactivates the controller's object too.
    panel.championsPanel = &dim.gameObject();
    panel.playerTeamImage = &lk::logo(card.transform(), "playerTeamImage", {160, 160, 180, 180}, nullptr);
    panel.championName = &lk::label(card.transform(), "championName", "", {20, 346, 460, 50}, 40);
    Image& prize = lk::card(card.transform(), "PrizePlate", {110, 404, 280, 48}, Color::FromBytes(34, 44, 64), 20, 0);
    auto& coinDisc = lk::card(prize.transform(), "Coin", lk::place({14, 8, 32, 32}, 280), lk::kGold, 16, 0);
    (void)coinDisc;
    lk::label(prize.transform(), "PrizeCaption", lk::tr("PRIZE"), lk::place({54, 0, 140, 48}, 280), 20, lk::kMuted,
              lk::start(), false);
    panel.coin = &lk::label(prize.transform(), "coin", "0", lk::place({190, 0, 80, 48}, 280), 28, lk::kGold, lk::end());
    panel.closeButton = &lk::button(card.transform(), "closeButton", lk::tr("CLOSE"), {170, 462, 160, 46}, lk::kSlate, 22);
    panel.wire();
    dim.gameObject().SetActive(false);
    return panel;
}

}  // namespace comps
