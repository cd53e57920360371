#include "app/account_panels.h"

#include "catalogue/flag_controller.h"
#include "catalogue/texture_util.h"
#include "cloud/account_text.h"
#include "cloud/email_sender.h"
#include "cloud/leaderboard_daily_controller.h"
#include "cloud/user_profile_controller.h"
#include "competitions/screens/screen_look.h"
#include "menus/language_manager.h"
#include "menus/menu_look.h"
#include "platform/core/transform.h"
#include "platform/files/assets.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/ui_factory.h"

using namespace pf;
namespace lk = comps::look;
namespace ml = menus::look;
using pitchflick::gamecloud::accountText;

namespace pitchflick {

namespace {

using namespace gamecloud;

// Used for the lost column and for error messages; kWin marks the won column and the message that
// sending succeeded.
constexpr Color kLoss = Color::FromBytes(255, 120, 110);
constexpr Color kWin = Color::FromBytes(120, 230, 150);

// Takes a text key, not the words themselves. The lookup happens once, here, so a label made this
// way keeps the language the panel was built in.
Text& caption(Transform& parent, const std::string& name, const char* key, Rect r, float size,
              Color color = lk::kMuted, TextAlign align = TextAlign::MiddleCenter, bool bold = false) {
    return lk::label(parent, name, accountText(key), r, size, color, align, bold);
}

// Makes the button with an empty label and then writes the translated text into it through
// setFitted, with `size` as the size to fit from.
Button& labelled(Transform& parent, const std::string& name, const char* key, Rect r, Color color, float size = 24) {
    Button& b = lk::button(parent, name, "", r, color, size);
    // The label is a child named after the button, so it is found by the button's own name plus
    // ".Label". If it is not there, the button still works but stays blank.
    if (Transform* t = b.transform().Find(name + ".Label"))
        if (auto* label = t->gameObject().GetComponent<Text>()) lk::setFitted(*label, accountText(key), size);
    return b;
}

// A 44 by 44 button that ends 16 short of the card's edge: on a card 880 wide it spans 820 to 864
// before lk::place is applied. `cardWidth` must be the real width of `card`, or the cross lands in
// the wrong spot.
Button& closeCross(Transform& card, const std::string& name, float cardWidth) {
    return lk::button(card, name, "X", lk::place({cardWidth - 60, 16, 44, 44}, cardWidth), lk::kSlate, 22);
}

// ---- leaderboard ---------------------------------------------------------------------------

struct BoardColumns {
    // Cells of one row, measured from the row's left edge in left-to-right order. The heads and
    // the rows both read these rects, so a column moved here moves in both. The last one ends at
    // 748 + 52 = 800, which is kBoardWidth; widening one column means taking the room from
    // another.
    Rect rank{8, 0, 52, 44}, flag{66, 9, 39, 26}, name{114, 0, 366, 44}, points{486, 0, 84, 44};
    Rect played{574, 0, 56, 44}, won{632, 0, 56, 44}, draw{690, 0, 56, 44}, lost{748, 0, 52, 44};
};
// Shared by the rows, the heads, the notices and the scroll view. On the 880 card it leaves 40 at
// either side.
constexpr float kBoardWidth = 800;

// Keeps only the x and width of `r`; the caller gives the height and vertical place, which lets a
// 44 high cell also serve as a 30 high head.
Rect column(Rect r, float y, float h) { return lk::place({r.x, y, r.width, h}, kBoardWidth); }

// Makes one empty row and wires its cells to the row component, which is how the texts are reached
// afterwards. The leaderboard controller gets this function as its row factory, and the pinned row
// is made with it too, so both look alike. `parent` is dereferenced at once and must not be null.
GameObject& boardRow(Transform* parent) {
    const BoardColumns c;
    GameObject& go = ui::CreateObject("BoardRow", *parent, {0, 0, kBoardWidth, 44});
    Image& bg = go.AddComponent<Image>();
    bg.color = lk::kRow;
    bg.cornerRadius = 10;
    // Left out of pointer hits, so a drag that starts on a row is not caught by its background.
    bg.raycastTarget = false;
    auto& row = go.AddComponent<LeaderBoardRankController>();
    row.background = &bg;
    Transform& t = go.transform();
    // Text cells start empty and take the full height of the row, so text of different sizes (22
    // and 20) shares one middle line.
    auto cell = [&](const char* name, Rect r, float size, Color color, TextAlign align = TextAlign::MiddleCenter) {
        return &lk::label(t, name, "", column(r, 0, 44), size, color, align);
    };
    row.rankText = cell("rank", c.rank, 22, lk::kGold);
    // Names line up at the reading start, as their column head does; the figures are centred.
    row.nameText = cell("name", c.name, 22, Color::white(), lk::start());
    row.pointsText = cell("points", c.points, 22, lk::kGold);
    row.playedText = cell("played", c.played, 20, lk::kMuted);
    row.wonText = cell("won", c.won, 20, kWin);
    row.drawText = cell("draw", c.draw, 20, lk::kMuted);
    row.lostText = cell("lost", c.lost, 20, kLoss);
    Image& flag = lk::logo(t, "flag", column(c.flag, 9, 26), TextureUtil::LoadFlag(""));
    // The picture fills the 39 by 26 box whatever its own proportions, so flags of different
    // shapes take the same room in the list.
    flag.preserveAspect = false;
    // Two links are needed: the flag controller must know its image, and the row must know the
    // flag controller.
    auto& fc = flag.gameObject().AddComponent<FlagController>();
    fc.image = &flag;
    row.flag = &fc;
    return go;
}

// Three dots standing for places left out between rows. They start at 374, 396 and 418 and the
// last ends at 426, so the group is centred on 400, the middle of the row.
GameObject& boardSeparator(Transform* parent) {
    GameObject& go = ui::CreateObject("BoardSeparator", *parent, {0, 0, kBoardWidth, 26});
    for (int i = 0; i < 3; ++i) {
        Image& dot = ui::CreateImage(go.transform(), "Dot", {kBoardWidth / 2 - 26 + i * 22.0f, 9, 8, 8}, lk::kMuted);
        dot.cornerRadius = 4;
        dot.raycastTarget = false;
    }
    return go;
}

// A message as wide as a row that lives inside the list's content, so the layout group places it
// among the rows.
GameObject& listNotice(Transform& content, const std::string& name, const char* key, Color color, Color textColor) {
    GameObject& go = ui::CreateObject(name, content, {0, 0, kBoardWidth, 56});
    Image& bg = go.AddComponent<Image>();
    bg.color = color;
    bg.cornerRadius = 10;
    bg.raycastTarget = false;
    Text& text = caption(go.transform(), "Text", key, {16, 0, kBoardWidth - 32, 56}, 22, textColor);
    // Lets a long translation break onto a second line inside the 56 high box instead of running
    // past its sides.
    text.wrap = true;
    return go;
}

// Under "Loading…" while the cloud is out of reach: why the board stays empty, and a retry.
GameObject& waitingNotice(Transform& content, Button*& retry) {
    constexpr float h = 72, buttonWidth = 190;
    GameObject& go = ui::CreateObject("WaitingPanel", content, {0, 0, kBoardWidth, h});
    Image& bg = go.AddComponent<Image>();
    bg.color = Color::FromBytes(42, 52, 74);
    bg.cornerRadius = 10;
    bg.raycastTarget = false;
    Text& text = caption(go.transform(), "Text", "BOARD_WAITING",
                         lk::place({20, 0, kBoardWidth - buttonWidth - 52, h}, kBoardWidth), 21, Color::white(),
                         lk::start());
    text.wrap = true;
    retry = &labelled(go.transform(), "leaderboardRetry", "BOARD_RETRY",
                      lk::place({kBoardWidth - buttonWidth - 16, 11, buttonWidth, 50}, kBoardWidth), lk::kBlue, 22);
    return go;
}

void buildLeaderboard() {
    Canvas& canvas = ui::CreateCanvas("LeaderboardCanvas", 40);
    Panel& dim = lk::dimmer(canvas.transform(), "leaderboardPanel");
    constexpr float W = 880;
    Image& card = lk::card(dim.transform(), "LeaderboardCard", {200, 24, W, 672});
    Transform& c = card.transform();
    auto& board = canvas.gameObject().AddComponent<LeaderboardDailyController>();
    board.panel = &dim.gameObject();
    lk::setFitted(lk::label(c, "Title", "", lk::place({40, 16, W - 120, 52}, W), 32, lk::kGold, lk::start()),
                  accountText("LEADERBOARD_TITLE"), 32);
    board.closeButton = &closeCross(c, "leaderboardClose", W);

    // The day: earlier days lie towards the reading start.
    const bool rtl = lk::rtl();
    board.prevDayButton = &lk::button(c, "prevDayButton", rtl ? "\u203A" : "\u2039", lk::place({40, 78, 60, 50}, W), lk::kBlue, 32);
    board.nextDayButton = &lk::button(c, "nextDayButton", rtl ? "\u2039" : "\u203A", lk::place({W - 100, 78, 60, 50}, W), lk::kBlue, 32);
    Image& dayPlate = lk::card(c, "DayPlate", {112, 78, W - 224, 50}, lk::kRow, 12, 0);
    board.dateText = &lk::label(dayPlate.transform(), "dateText", "", {0, 0, W - 224, 50}, 28, Color::white());

    // Time left for today's board, read as a clock in every language.
    GameObject& closes = ui::CreateObject("CountDown", c, {40, 136, W - 80, 32});
    auto& countdown = closes.AddComponent<CountDown>();
    const float clockWidth = 132, w = W - 80;
    caption(closes.transform(), "Label", "BOARD_CLOSES_IN", lk::place({0, 0, w - clockWidth - 12, 32}, w), 20,
            lk::kMuted, lk::end());
    const float clockX = rtl ? 0 : w - clockWidth;
    countdown.hours = &lk::label(closes.transform(), "hours", "00", {clockX, 0, 36, 32}, 22, lk::kGold);
    lk::label(closes.transform(), "Colon1", ":", {clockX + 36, 0, 12, 32}, 22, lk::kGold);
    countdown.minutes = &lk::label(closes.transform(), "minutes", "00", {clockX + 48, 0, 36, 32}, 22, lk::kGold);
    lk::label(closes.transform(), "Colon2", ":", {clockX + 84, 0, 12, 32}, 22, lk::kGold);
    countdown.seconds = &lk::label(closes.transform(), "seconds", "00", {clockX + 96, 0, 36, 32}, 22, lk::kGold);
    for (Text* t : {countdown.hours, countdown.minutes, countdown.seconds}) t->rightToLeft = false;

    // Column heads over the list.
    const BoardColumns cols;
    GameObject& heads = ui::CreateObject("BoardHeads", c, {40, 176, kBoardWidth, 30});
    struct Head { const char* key; Rect r; TextAlign align; };
    for (Head h : {Head{"COL_RANK", cols.rank, TextAlign::MiddleCenter}, Head{"COL_PLAYER", cols.name, lk::start()},
                   Head{"COL_POINTS", cols.points, TextAlign::MiddleCenter},
                   Head{"COL_PLAYED", cols.played, TextAlign::MiddleCenter},
                   Head{"COL_WON", cols.won, TextAlign::MiddleCenter}, Head{"COL_DRAWN", cols.draw, TextAlign::MiddleCenter},
                   Head{"COL_LOST", cols.lost, TextAlign::MiddleCenter}}) {
        Text& t = caption(heads.transform(), h.key, h.key, column(h.r, 0, 30), 18, lk::kMuted, h.align, true);
        lk::setFitted(t, t.text, 18);
    }

    ScrollRect& list = ui::CreateScrollView(c, "BoardList", {40, 210, kBoardWidth, 446});
    auto& layout = list.content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 5;
    layout.fitHeight = true;
    board.contentPanel = &list.content->transform();
    board.LoadingPanel = &listNotice(*board.contentPanel, "LoadingPanel", "BOARD_LOADING", lk::kRow, Color::white());
    board.ErrorPanel = &listNotice(*board.contentPanel, "ErrorPanel", "BOARD_ERROR", Color::FromBytes(120, 30, 36),
                                   Color::white());
    board.WaitingPanel = &waitingNotice(*board.contentPanel, board.retryButton);
    board.rowTemplate = boardRow;
    board.separatorTemplate = boardSeparator;
    board.listViewport = &RectTransform::of(list.gameObject());
    // The player's row over the list's foot while their place is scrolled away.
    GameObject& pinned = boardRow(&c);
    pinned.setName("PinnedOwnRow");
    RectTransform::of(pinned).setRect(40, 210 + 446 - 48, kBoardWidth, 44);
    if (auto* bg = pinned.GetComponent<Image>()) bg->shadowOffset = 6;
    pinned.SetActive(false);
    board.pinnedRow = &pinned;
    dim.gameObject().SetActive(false);
}

// ---- profile -------------------------------------------------------------------------------

// One "label … number" line of a statistics card.
Text& statLine(Transform& card, const std::string& name, const char* key, float y, float w) {
    // Returns only the number, as the caption does not change afterwards. In a card 450 wide the
    // caption runs from 20 to 340 and the number from 340 to 430, so they meet without
    // overlapping. `w` must be the width of the card itself, as both rects are placed against it.
    caption(card, name + "Label", key, lk::place({20, y, w - 130, 34}, w), 21, Color(1, 1, 1, 0.8f), lk::start());
    return lk::label(card, name, "0", lk::place({w - 110, y, 90, 34}, w), 24, lk::kGold, lk::end());
}

// Returns the controller because one of its texts, the name on the menu tile, lies outside this
// canvas and is attached later by decorateTiles.
UserProfileController& buildProfile() {
    Canvas& canvas = ui::CreateCanvas("ProfileCanvas", 40);
    Panel& dim = lk::dimmer(canvas.transform(), "infoPanel");
    constexpr float W = 1000;
    Image& card = lk::card(dim.transform(), "ProfileCard", {140, 24, W, 672});
    Transform& c = card.transform();
    auto& profile = canvas.gameObject().AddComponent<UserProfileController>();
    profile.infoPanel = &dim.gameObject();
    lk::setFitted(lk::label(c, "Title", "", lk::place({40, 16, W - 120, 52}, W), 32, lk::kGold, lk::start()),
                  accountText("PROFILE_TITLE"), 32);
    profile.CloseButton = &closeCross(c, "CloseButton", W);

    // The name, and the field that replaces it while it changes.
    const float nw = W - 80;
    Image& namePlate = lk::card(c, "NamePlate", {40, 78, nw, 92}, lk::kRow, 14, 0);
    Transform& np = namePlate.transform();
    caption(np, "NameCaption", "YOUR_NAME", lk::place({24, 8, 400, 24}, nw), 18, lk::kMuted, lk::start());
    // The display and the edit area cover the same plate, so just one of them should be active at
    // a time; the controller holds both objects to swap them.
    GameObject& display = ui::CreateObject("nameDisplay", np, {0, 0, nw, 92});
    profile.nameDisplay = &display;
    profile.userNameText = &lk::label(display.transform(), "userNameText", "", lk::place({24, 34, 560, 48}, nw), 32,
                                      Color::white(), lk::start());
    profile.innitChange = &labelled(display.transform(), "innitChange", "CHANGE_NAME", lk::place({nw - 264, 22, 240, 50}, nw),
                                    lk::kBlue, 22);
    GameObject& edit = ui::CreateObject("nameEditArea", np, {0, 0, nw, 92});
    profile.nameEditArea = &edit;
    // The field ends at 484, the save button spans 500 to 676 and the cancel button 692 to 868, so
    // there is 16 between neighbours on the 920 wide plate.
    InputField& input = ui::CreateInputField(edit.transform(), "nameInput", accountText("NAME_PLACEHOLDER"),
                                             lk::place({24, 32, 460, 50}, nw));
    input.characterLimit = 32;  // room to type too long a name and be told so
    input.selectAllOnFocus = true;  // it opens on the current name; typing replaces it
    input.textStyle.rightToLeft = lk::rtl();
    input.gameObject().AddComponent<InputHandler>().field = &input;
    profile.nameInput = &input;
    profile.confirmChange = &labelled(edit.transform(), "confirmChange", "SAVE_NAME", lk::place({500, 32, 176, 50}, nw),
                                      lk::kGreen, 22);
    profile.cancelChange = &labelled(edit.transform(), "cancelChange", "CANCEL", lk::place({692, 32, 176, 50}, nw),
                                     lk::kSlate, 22);

    // The four ways a rename can fail, in one place under the name.
    auto error = [&](const char* name, const char* key) {
        // The messages share one rect, so two shown together would be drawn over each other. It
        // fits the gap between the name plate, which ends at 170, and the statistics cards, which
        // start at 210. The object is returned, not the text, since it is only switched on and
        // off.
        Text& t = caption(c, name, key, lk::place({40, 174, nw, 30}, W), 20, kLoss, lk::start(), true);
        return &t.gameObject();
    };
    profile.nameLengthError = error("nameLengthError", "ERROR_NAME_LENGTH");
    profile.errorUsername = error("errorUsername", "ERROR_NAME_TAKEN");
    profile.errorNoNetwork = error("errorNoNetwork", "ERROR_NO_NETWORK");
    profile.unknownError = error("unknownError", "ERROR_UNKNOWN");

    // Statistics: against the computer (leagues and cups included) and online.
    const float sw = 450, sh = 240;
    // Makes a card with its heading and returns its transform for the lines to be added to. The
    // two cards span 40 to 490 and 510 to 960, which leaves 20 between them and 40 at each edge of
    // the 1000 wide panel.
    auto statsCard = [&](const char* name, const char* key, float x) -> Transform& {
        Image& s = lk::card(c, name, lk::place({x, 210, sw, sh}, W), lk::kRow, 14, 0);
        caption(s.transform(), "Heading", key, lk::place({20, 10, sw - 40, 32}, sw), 22, lk::kGold, lk::start(), true);
        return s.transform();
    };
    Transform& single = statsCard("SinglePlayerStats", "STATS_SINGLE", 40);
    // Lines are 36 apart, beginning below the heading at 48. The fifth starts at 192 and ends at
    // 226 in a card 240 high, so a sixth would need a taller card.
    profile.singleGamesPlayed = &statLine(single, "singleGamesPlayed", "STAT_PLAYED", 48, sw);
    profile.singleGamesWon = &statLine(single, "singleGamesWon", "STAT_WON", 84, sw);
    profile.singleGamesLost = &statLine(single, "singleGamesLost", "STAT_LOST", 120, sw);
    profile.singleGoalsScored = &statLine(single, "singleGoalsScored", "STAT_SCORED", 156, sw);
    profile.singleGoalsConceded = &statLine(single, "singleGoalsConceded", "STAT_CONCEDED", 192, sw);
    Transform& online = statsCard("OnlineStats", "STATS_ONLINE", 510);
    profile.onlineGamesPlayed = &statLine(online, "onlineGamesPlayed", "STAT_PLAYED", 48, sw);
    profile.onlineGamesWon = &statLine(online, "onlineGamesWon", "STAT_WON", 84, sw);
    profile.onlineGamesLost = &statLine(online, "onlineGamesLost", "STAT_LOST", 120, sw);
    profile.onlineGoalsScored = &statLine(online, "onlineGoalsScored", "STAT_SCORED", 156, sw);
    profile.onlineGoalsConceded = &statLine(online, "onlineGoalsConceded", "STAT_CONCEDED", 192, sw);

    // Trophies and coins.
    Image& trophies = lk::card(c, "Trophies", lk::place({40, 462, sw, 64}, W), lk::kRow, 14, 0);
    // The trophy strip is as wide as the statistics card above it, so `sw` is again the width to
    // place its contents against.
    lk::logo(trophies.transform(), "TrophyIcon", lk::place({16, 8, 48, 48}, sw), Texture::LoadFromFile(assetPath("Icons/trophy.png")));
    caption(trophies.transform(), "leagueWonLabel", "LEAGUES_WON", lk::place({76, 0, sw - 196, 64}, sw), 21,
            Color(1, 1, 1, 0.8f), lk::start());
    profile.leagueWon = &lk::label(trophies.transform(), "leagueWon", "0", lk::place({sw - 110, 0, 90, 64}, sw), 28,
                                   lk::kGold, lk::end());
    Image& coins = lk::card(c, "Coins", lk::place({510, 462, sw, 64}, W), lk::kRow, 14, 0);
    // The menu's coin: silver with a ball on its face.
    Image& coin = ui::CreateImage(coins.transform(), "CoinIcon", lk::place({20, 12, 40, 40}, sw), Color::FromBytes(120, 130, 148));
    // Each circle is a square whose corner radius is half its side: 40 with 20, 32 with 16, 16
    // with 8. The offsets of 4 and 8 centre each one in its parent, so changing a size means
    // changing its radius and offset too.
    coin.cornerRadius = 20;
    Image& face = ui::CreateImage(coin.transform(), "Face", {4, 4, 32, 32}, Color::FromBytes(214, 220, 230));
    face.cornerRadius = 16;
    Image& ball = ui::CreateImage(face.transform(), "Ball", {8, 8, 16, 16}, Color::white());
    ball.cornerRadius = 8;
    for (Image* i : {&coin, &face, &ball}) i->raycastTarget = false;
    caption(coins.transform(), "coinLabel", "COINS", lk::place({76, 0, sw - 196, 64}, sw), 21, Color(1, 1, 1, 0.8f),
            lk::start());
    profile.coinText = &lk::label(coins.transform(), "coinText", "0", lk::place({sw - 150, 0, 130, 64}, sw), 28,
                                  lk::kGold, lk::end());

    // The player's choice about what leaves the machine.
    Toggle& consent = ui::CreateToggle(c, "usageStatsToggle", accountText("USAGE_STATS"), lk::place({40, 540, nw, 44}, W), true);
    // lk::place moves the toggle as a whole but not the parts inside it, so for right-to-left
    // languages the box and the label are swapped by hand. With nw at 920 the box takes 886 to 920
    // and the label 0 to 874, which leaves 12 between them.
    if (lk::rtl()) {
        if (Transform* box = consent.transform().Find("usageStatsToggle.Box"))
            RectTransform::of(box->gameObject()).setRect(nw - 34, 5, 34, 34);
        if (Transform* label = consent.transform().Find("usageStatsToggle.Label")) {
            RectTransform::of(label->gameObject()).setRect(0, 0, nw - 46, 44);
            if (auto* t = label->gameObject().GetComponent<Text>()) {
                t->alignment = TextAlign::MiddleRight;
                t->rightToLeft = true;
            }
        }
    }
    // Outside the branch above because the size applies to both reading directions.
    if (Transform* label = consent.transform().Find("usageStatsToggle.Label"))
        if (auto* t = label->gameObject().GetComponent<Text>()) t->fontSize = 21;
    profile.usageStatsToggle = &consent;

    // The feedback panel's two faces, from here.
    Button& rate = labelled(c, "homeRateButton", "RATE_GAME", lk::place({40, 598, 300, 54}, W), lk::kGold, 22);
    Button& contact = labelled(c, "homeContactButton", "WRITE_TO_US", lk::place({360, 598, 300, 54}, W), lk::kBlue, 22);
    // The profile closes before the feedback panel opens, so the two do not stack. The sender is
    // looked up when the button is pressed, as the feedback panel is built only after this one;
    // without a sender the press just closes the profile. `profile` is captured by reference and
    // sits on the same canvas as the button.
    rate.onClick.AddListener([&profile] {
        profile.closePanel();
        if (EmailSender* f = EmailSender::current()) f->openRatingPanel();
    });
    contact.onClick.AddListener([&profile] {
        profile.closePanel();
        if (EmailSender* f = EmailSender::current()) f->openEmailPanel();
    });
    dim.gameObject().SetActive(false);
    return profile;
}

// ---- feedback ------------------------------------------------------------------------------

void buildFeedback() {
    // One card carries two faces: rating (stars and a rate button) and writing (a field and a send
    // button). Their parts lie on the same spots, for instance both main buttons at {200, 300,
    // 300, 60}, so the sender must show one face and hide the other. The sorting number 45 is
    // higher than the 40 of the other two canvases.
    Canvas& canvas = ui::CreateCanvas("FeedbackCanvas", 45);
    Panel& dim = lk::dimmer(canvas.transform(), "feedbackPanel");
    constexpr float W = 700;
    Image& card = lk::card(dim.transform(), "FeedbackCard", {290, 120, W, 470});
    Transform& c = card.transform();
    auto& sender = canvas.gameObject().AddComponent<EmailSender>();
    sender.panel = &dim.gameObject();
    sender.closeButton = &closeCross(c, "closeButton", W);

    // Titles and descriptions are returned as objects so that the sender can switch them with
    // their face. Their rects are centred on the card and need no lk::place.
    auto heading = [&](const char* name, const char* key) {
        Text& t = lk::label(c, name, "", {60, 40, W - 120, 50}, 32, lk::kGold);
        lk::setFitted(t, accountText(key), 32);
        return &t.gameObject();
    };
    auto description = [&](const char* name, const char* key) {
        Text& t = caption(c, name, key, {50, 96, W - 100, 60}, 22, Color(1, 1, 1, 0.8f));
        t.wrap = true;
        return &t.gameObject();
    };
    sender.ratingTitle = heading("ratingTitle", "RATING_TITLE");
    sender.ratingDescription = description("ratingDescription", "RATING_DESCRIPTION");
    sender.emailTitle = heading("emailTitle", "EMAIL_TITLE");
    sender.emailDescription = description("emailDescription", "EMAIL_DESCRIPTION");

    // The stars, the first at the reading start.
    const float star = 84, gap = 16, row = 5 * star + 4 * gap, x0 = (W - row) / 2;
    for (int i = 0; i < 5; ++i) {
        Button& b = lk::button(c, "star-" + std::to_string(i + 1), "\u2605",
                               lk::place({x0 + i * (star + gap), 176, star, star}, W), lk::kRow, 60);
        // The order of the list matters: entry 0 is "star-1" and entry 4 is "star-5".
        sender.ratingButtons.push_back(&b);
    }
    sender.rateOnStoreButton = &labelled(c, "rateButton", "RATE", {200, 300, 300, 60}, lk::kGreen, 26);

    InputField& input = ui::CreateInputField(c, "emailInputField", accountText("EMAIL_PLACEHOLDER"), {50, 172, W - 100, 60});
    input.textStyle.rightToLeft = lk::rtl();
    input.gameObject().AddComponent<InputHandler>().field = &input;
    sender.emailInputField = &input;
    sender.sendEmailButton = &labelled(c, "sendEmailButton", "SEND", {200, 300, 300, 60}, lk::kGreen, 26);
    // Failure and success share one rect between the field and the button, so they must not be
    // shown together. Both start hidden, since nothing has been sent yet.
    Text& failed = caption(c, "feedbackError", "EMAIL_ERROR", {50, 244, W - 100, 44}, 21, kLoss, TextAlign::MiddleCenter, true);
    Text& sent = caption(c, "feedbackSuccess", "EMAIL_SUCCESS", {50, 244, W - 100, 44}, 21, kWin, TextAlign::MiddleCenter, true);
    sender.error = &failed.gameObject();
    sender.success = &sent.gameObject();
    sender.closeButton2 = &labelled(c, "closeButton2", "CLOSE", {200, 378, 300, 54}, lk::kSlate, 22);
    failed.gameObject().SetActive(false);
    sent.gameObject().SetActive(false);
    dim.gameObject().SetActive(false);
}

// ---- the two tiles -------------------------------------------------------------------------

ShapeRenderer& shape(Transform& parent, const char* name, Vector3 at, ShapeKind kind, Vector2 size, Color color,
                     int layer) {
    // Sets the values for discs and rounded rectangles alike, whatever the kind: the radius is
    // half the width, so a disc of size 1.1 gets 0.55. The renderer is returned so that a caller
    // can override a value, as profileIcon does.
    auto& s = ml::object(name, &parent, at).AddComponent<ShapeRenderer>();
    s.kind = kind;
    s.size = size;
    s.radius = size.x / 2;
    s.cornerRadius = 0.12f;
    s.color = color;
    s.sortingLayer = layer;
    return s;
}

void leaderboardIcon(Transform& art) {
    // A podium: second, first and third.
    struct Step { float x, h; Color c; const char* n; };
    for (Step s : {Step{-1.15f, 1.1f, Color::FromBytes(200, 206, 218), "2"}, Step{0, 1.6f, ml::kGold, "1"},
                   Step{1.15f, 0.8f, Color::FromBytes(214, 138, 82), "3"}}) {
        // Blocks are placed by their centre, so half the height is added to keep the feet of the
        // three on one line at 0.2. The middle step, 1.6 high, is centred at 1.0 and reaches 1.8;
        // the ball above it begins at 2.15.
        auto& block = shape(art, "Step", {s.x, 0.2f + s.h / 2, 0}, ShapeKind::RoundedRect, {1.1f, s.h}, s.c, 12);
        // The number is a child of the block and measured from its centre, which puts it 0.38
        // below the top edge whatever the height of the step.
        ml::text(block.transform(), "Place", s.n, {0, s.h / 2 - 0.38f, 0}, 0.5f, ml::kInk, true, 14);
    }
    shape(art, "Ball", {0, 2.45f, 0}, ShapeKind::Disc, {0.6f, 0.6f}, Color::white(), 12);
}

void profileIcon(Transform& art) {
    shape(art, "Head", {0, 1.75f, 0}, ShapeKind::Disc, {1.1f, 1.1f}, Color::white(), 12);
    // 0.45 is half the height of 0.9, which rounds the ends completely in place of the usual 0.12.
    // The shoulders reach up to 1.07 and the head starts at 1.2, so a thin gap separates them.
    shape(art, "Shoulders", {0, 0.62f, 0}, ShapeKind::RoundedRect, {2.1f, 0.9f}, Color::white(), 12).cornerRadius = 0.45f;
}

// Finds the tiles by name, so the menu's tiles must exist before this runs. A missing tile, or one
// without an "Art" child, is passed over; for the profile tile this also means userNameTextOut is
// not set here.
void decorateTiles(UserProfileController& profile) {
    if (GameObject* tile = GameObject::Find("leaderboardButton"))
        if (Transform* art = tile->transform().Find("Art")) leaderboardIcon(*art);
    if (GameObject* tile = GameObject::Find("infoButton"))
        if (Transform* art = tile->transform().Find("Art")) {
            profileIcon(*art);
            // The player's name where other tiles say what they are for.
            WorldText& name = ml::text(*art, "userNameTextOut", "", {0, -2.05f, 0}, 0.46f, Color(1, 1, 1, 0.85f), false);
            name.rightToLeft = lk::rtl();
            profile.userNameTextOut = &name;
        }
}

}  // namespace

// The profile comes before the tiles because decorateTiles stores the name text in its controller.
// The feedback panel can follow the profile, whose buttons look for it only when pressed.
void buildAccountPanels() {
    buildLeaderboard();
    UserProfileController& profile = buildProfile();
    buildFeedback();
    decorateTiles(profile);
}

}  // namespace pitchflick
