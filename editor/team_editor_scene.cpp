/*
 * Builds the editor scene in code and registers it along with three state reports. Small helper
 * functions make one row or popup each; the larger builders lay out the panels and store widget
 * addresses in the controllers. Those controllers do the work afterwards, calling the stored row
 * templates whenever a list has to be filled. Order matters in the scene builder: the league and
 * cup editors must exist before the shared logo panel is handed to them, and that panel is created
 * after the other popups so that it covers them. The state reports only read: two go through the
 * current editor, and the third reads the change store directly.
 */
#include "editor/team_editor_scene.h"

#include <algorithm>

#include "catalogue/data_import_manager.h"
#include "cloud/cloud_startup.h"
#include "catalogue/texture_util.h"
#include "editor/cup_team_selector.h"
#include "editor/editor_text.h"
#include "editor/editor_widgets.h"
#include "editor/image_adjuster.h"
#include "editor/logo_panel_builder.h"
#include "editor/picture_browser.h"
#include "editor/team_editor_controller.h"
#include "menus/menu_look.h"
#include "platform/automation/state_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/l10n/localization.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"

using namespace pf;
namespace mlk = menus::look;

namespace editor {

namespace {

using namespace widgets;

// The cloud's callable functions for the image search; none when the game runs without a cloud.
CallFunction imageSearchFunctions() {
    // An empty function tells the logo panel that there is no search. This is decided once, when
    // the scene is built.
    if (!pitchflick::gamecloud::cloudClient()) return {};
    return [](const std::string& name, const nlohmann::json& data, FunctionDone done) {
        // The client is fetched again on each call instead of being captured, because it may have
        // gone since the scene was built. In that case the caller still gets its answer, as an
        // empty result with an error text, and is not left waiting.
        auto* client = pitchflick::gamecloud::cloudClient();
        if (!client) return done(std::nullopt, "the game has no cloud service");
        // The callback is moved into the new lambda because the reply may come after this function
        // has returned. Capturing it by reference would leave it dangling.
        client->callFunction(name, data, [done = std::move(done)](std::optional<nlohmann::json> result,
                                                                  const std::string& error) { done(std::move(result), error); });
    };
}

// A question popup with a name line, confirm and cancel, and a close cross.
struct Question {
    // The dimmed layer that holds the whole popup. Switching its game object on or off shows or
    // hides everything in the popup.
    Panel* panel;
    Text* name;
    Text* question;
    Button* confirm;
    Button* cancel;
    Button* close;
};
// Builds the popup and leaves it hidden. Button names derive from the popup name, so "deletePanel"
// gives "deletePanel-confirm", "deletePanel-cancel" and "deletePanel-close"; popup names must
// therefore differ. The returned pointers refer to widgets in the scene, and the Question struct
// itself can be dropped once they are copied out.
Question question(Transform& parent, const std::string& name, const std::string& questionKey,
                  const std::string& confirmKey, Color confirmColor) {
    Panel& dim = dimmer(parent, name);
    Image& box = card(dim.transform(), "Card", {340, 190, 600, 340});
    // Rectangles inside the card are relative to it. This one leaves 40 on either side of the 600
    // wide card (40 + 520 + 40). Where place is used, its second argument is the parent's width,
    // so both must change if the card is resized.
    Text& q = wrapped(box.transform(), "Question", tr(questionKey), {40, 40, 520, 90}, 28);
    // Starts empty, because the item asked about is known only when the popup opens.
    Text& n = label(box.transform(), "Name", "", {40, 140, 520, 50}, 30, mlk::kGold);
    Button& confirm = button(box.transform(), name + "-confirm", tr(confirmKey), place({320, 240, 240, 64}, 600),
                             confirmColor);
    Button& cancel = button(box.transform(), name + "-cancel", tr("CANCEL"), place({40, 240, 240, 64}, 600),
                            mlk::kSlate);
    Button& close = button(box.transform(), name + "-close", "X", place({548, 8, 44, 44}, 600), mlk::kSlate);
    // Must stay hidden until asked for, as the dimmed layer would otherwise cover the editor from
    // the start.
    dim.gameObject().SetActive(false);
    return {&dim, &n, &q, &confirm, &cancel, &close};
}

// Makes a blank 300 by 64 button used for leagues and cups alike. The picture and text stay empty
// until Init or InitCup is called on the returned component.
ChangeLeagueController& listButton(Transform& parent) {
    GameObject& go = ui::CreateObject("ListButton", parent, {0, 0, 300, 64});
    auto& bg = go.AddComponent<Image>();
    bg.color = kRow;
    bg.cornerRadius = 12;
    auto& b = go.AddComponent<Button>();
    // The background is the button's target graphic, so it keeps receiving the pointer and the
    // whole row can be pressed.
    b.targetGraphic = &bg;
    auto& c = go.AddComponent<ChangeLeagueController>();
    c.button = &b;
    c.leagueLogo = &logo(go.transform(), "Logo", place({8, 6, 52, 52}, 300), nullptr);
    c.leagueName = &label(go.transform(), "Name", "", place({68, 0, 224, 64}, 300), 21, Color::white(),
                          TextAlign::MiddleLeft);
    return c;
}

// Makes a blank team row. The row's component gets its widget pointers here, but no team and no
// click actions; those come with Init.
TeamEditRowController& teamRow(Transform& parent) {
    const float w = 860;
    GameObject& go = ui::CreateObject("TeamRow", parent, {0, 0, w, 84});
    auto& bg = go.AddComponent<Image>();
    bg.color = kRow;
    bg.cornerRadius = 12;
    // The row as a whole is not a button, so its background ignores the pointer, unlike the one in
    // listButton. The field and buttons on it still take input.
    bg.raycastTarget = false;
    auto& row = go.AddComponent<TeamEditRowController>();
    row.logo = &logo(go.transform(), "Logo", place({10, 10, 64, 64}, w), nullptr);
    row.inputField = &ui::CreateInputField(go.transform(), "inputField", tr("TEAM_NAME"), place({86, 14, 330, 56}, w));
    row.inputField->characterLimit = 40;
    // A tap on a name selects it whole, so typing replaces it.
    row.inputField->selectAllOnFocus = true;
    row.saveButton = &button(go.transform(), "save", tr("SAVE"), place({428, 14, 120, 56}, w), mlk::kGreen);
    row.resetButton = &button(go.transform(), "reset", tr("RESET"), place({558, 14, 120, 56}, w), mlk::kSlate);
    // Uses exactly the rectangle of the reset button. Both are created active, so one has to be
    // hidden once it is known whether the team is built in or created.
    row.deleteButton = &button(go.transform(), "delete", tr("DELETE"), place({558, 14, 120, 56}, w), mlk::kRed);
    row.modifyLogoButton = &button(go.transform(), "logo", tr("LOGO"), place({688, 14, 110, 56}, w), mlk::kBlue);
    // Success and error texts share one 18 high strip that ends at the row's lower edge (66 + 18 =
    // 84). Starting at x 86, it stays clear of the logo, which ends at 74.
    row.successText = &label(go.transform(), "successText", "", place({86, 66, 700, 18}, w), 15, mlk::kGreen,
                             TextAlign::MiddleLeft, false);
    row.errorText = &label(go.transform(), "errorText", "", place({86, 66, 700, 18}, w), 15, mlk::kRed,
                           TextAlign::MiddleLeft, false);
    return row;
}

// Builds a finished row for one cup. The id in the object name keeps rows apart: cup 12 becomes
// "CupRow-12". Only the button is returned, so whoever toggles the selection has to reach the mark
// through it.
Button& cupRow(Transform& parent, const Cup32Teams& cup) {
    GameObject& go = ui::CreateObject("CupRow-" + std::to_string(cup.cupId), parent, {0, 0, 500, 52});
    auto& bg = go.AddComponent<Image>();
    bg.color = kRow;
    bg.cornerRadius = 10;
    auto& b = go.AddComponent<Button>();
    b.targetGraphic = &bg;
    // The cup arrives as const, but getCupIcon can't be called on a const cup, hence the cast. The
    // row itself changes nothing in the cup.
    logo(go.transform(), "Icon", place({8, 4, 44, 44}, 500), const_cast<Cup32Teams&>(cup).getCupIcon());
    label(go.transform(), "Name", cup.getName(true), place({60, 0, 380, 52}, 500), 20, Color::white(),
          TextAlign::MiddleLeft);
    // No pointer to this dot is kept, so its child name "Mark" is what identifies it. Renaming it
    // would break a lookup by name. The label ends at 440 (60 + 380), leaving 12 before the dot.
    Image& mark = ui::CreateImage(go.transform(), "Mark", place({452, 12, 28, 28}, 500), mlk::kGold);
    mark.cornerRadius = 14;
    mark.raycastTarget = false;
    return b;
}

// Builds the league popup on the popup canvas. The controller sits on the dimmed layer itself, so
// showing or hiding that object covers both the card and its controller.
void buildLeagueEditor(Transform& parent, TeamEditorController& editor) {
    Panel& dim = dimmer(parent, "leagueEditorController");
    auto& c = dim.gameObject().AddComponent<LeagueEditorController>();
    Image& box = card(dim.transform(), "Card", {260, 60, 760, 600});
    label(box.transform(), "Title", tr("EDIT_LEAGUE"), {30, 16, 700, 50}, 30, mlk::kGold);
    c.leagueIcon = &logo(box.transform(), "leagueIcon", place({30, 80, 80, 80}, 760), nullptr);
    c.editLogoButton =
        &button(box.transform(), "leagueEditLogo", tr("LOGO"), place({590, 92, 140, 56}, 760), mlk::kBlue);
    c.leagueNameInputField =
        &ui::CreateInputField(box.transform(), "leagueNameInputField", tr("LEAGUE_NAME"), place({130, 92, 440, 56}, 760));
    c.leagueNameInputField->characterLimit = 40;
    c.leagueNameInputField->selectAllOnFocus = true;
    label(box.transform(), "CupsTitle", tr("CUPS_OF_LEAGUE"), place({30, 170, 700, 36}, 760), 22, kMuted,
          TextAlign::MiddleLeft);
    // Receives the rows that cupRowTemplate makes, one under the other with a gap of 6.
    c.cupSelectionContainer = &scrollList(box.transform(), "cupSelectionContainer", {30, 210, 700, 290}, 6);
    c.cupRowTemplate = [](Transform& p, const Cup32Teams& cup) -> Button& { return cupRow(p, cup); };
    c.errorText = &label(box.transform(), "errorText", "", {30, 504, 700, 24}, 18, mlk::kRed);
    c.saveButton = &button(box.transform(), "leagueSave", tr("SAVE"), place({490, 524, 240, 60}, 760), mlk::kGreen);
    c.closeButton = &button(box.transform(), "leagueClose", tr("CANCEL"), place({30, 524, 240, 60}, 760), mlk::kSlate);
    // The scene builder dereferences this pointer later to hand over the logo panel, so it must be
    // set before this function returns.
    editor.leagueEditorController = &c;
    dim.gameObject().SetActive(false);
}

// Makes a blank row for the team picker. It serves league rows and team rows alike, so it holds
// nothing specific to either.
CupEditorRow& pickerRow(Transform& parent) {
    const float w = 270;
    GameObject& go = ui::CreateObject("PickerRow", parent, {0, 0, w, 46});
    auto& bg = go.AddComponent<Image>();
    bg.color = kRow;
    bg.cornerRadius = 8;
    auto& b = go.AddComponent<Button>();
    b.targetGraphic = &bg;
    auto& row = go.AddComponent<CupEditorRow>();
    row.button = &b;
    row.image = &logo(go.transform(), "Icon", place({6, 4, 38, 38}, w), nullptr);
    // With w at 270 the text is 180 wide and ends at 230, and the mark starts at 236. Both are
    // derived from w, so they keep this gap of 6 if the width changes.
    row.text = &label(go.transform(), "Name", "", place({50, 0, w - 90, 46}, w), 17, Color::white(),
                      TextAlign::MiddleLeft, false);
    Image& mark = ui::CreateImage(go.transform(), "Mark", place({w - 34, 12, 22, 22}, w), mlk::kGold);
    mark.cornerRadius = 11;
    mark.raycastTarget = false;
    // Here the mark is kept as a game object on the row, so selection is shown by switching it on
    // or off without a lookup by name.
    row.selected = &mark.gameObject();
    return row;
}

// Builds the cup panel in the main area, and its confirmation on the popup canvas so that it lies
// over the panel. The cup controller and the team picker are two components on the same panel
// object.
void buildCupEditor(Transform& area, Transform& popups, TeamEditorController& editor) {
    const float w = 900;
    GameObject& panel = ui::CreateObject("cupEditorPanel", area, place({360, 84, w, 616}, kWidth));
    card(panel.transform(), "Card", {0, 0, w, 616});
    auto& c = panel.AddComponent<CupInfoController>();
    c.logo = &logo(panel.transform(), "logo", place({20, 14, 112, 112}, w), nullptr);
    c.editLogo = &button(panel.transform(), "cupEditLogo", tr("LOGO"), place({20, 132, 112, 44}, w), mlk::kBlue, 18);
    c.name = &ui::CreateInputField(panel.transform(), "name", tr("CUP_NAME"), place({150, 18, 420, 52}, w));
    c.name->characterLimit = 40;
    c.name->selectAllOnFocus = true;
    label(panel.transform(), "SizeLabel", tr("CUP_SIZE"), place({150, 80, 90, 52}, w), 18, kMuted, TextAlign::MiddleLeft);
    // The sizes are offered in ascending order, so entry 0 is 8, entry 1 is 16 and entry 2 is 32.
    // Code that works with the entry's index relies on this order.
    c.nbTeams = &ui::CreateDropdown(panel.transform(), "nbTeams", {"8", "16", "32"}, place({240, 80, 120, 52}, w));
    c.groups = &ui::CreateToggle(panel.transform(), "groups", tr("GROUPS"), place({380, 80, 260, 52}, w));
    c.save = &button(panel.transform(), "cupSave", tr("SAVE"), place({700, 18, 180, 52}, w), mlk::kGreen);
    c.deleteButton = &button(panel.transform(), "cupDelete", tr("DELETE"), place({700, 80, 180, 52}, w), mlk::kRed);
    // Takes the same place as the delete button; a cup has one or the other, depending on whether
    // it was created or built in.
    c.restoreButton = &button(panel.transform(), "cupRestore", tr("RESTORE"), place({700, 80, 180, 52}, w), mlk::kSlate);
    c.successMessage = &label(panel.transform(), "successMessage", "", place({150, 140, 730, 32}, w), 19, mlk::kGreen,
                              TextAlign::MiddleLeft);
    // Shares its line with successMessage, so one must be cleared before the other is shown.
    c.errorMessage = &label(panel.transform(), "errorMessage", "", place({150, 140, 730, 32}, w), 17, mlk::kRed,
                            TextAlign::MiddleLeft);

    // The team picker: leagues, the teams of the chosen league, and the seeded teams.
    auto& picker = panel.AddComponent<CupEditorTeamSelector>();
    const float top = 186, listH = 420, colW = 280;
    // Left edges of three columns, each 280 wide with gaps of 15: the first ends at 295 and the
    // next starts at 310, and the last ends at 885, leaving 15 of the 900. A change to colW calls
    // for new values here.
    const float cols[] = {15, 310, 605};
    label(panel.transform(), "PickLeagues", tr("PICK_LEAGUES"), place({cols[0], top, colW, 28}, w), 17, kMuted,
          TextAlign::MiddleLeft);
    label(panel.transform(), "PickTeams", tr("PICK_TEAMS"), place({cols[1], top, colW, 28}, w), 17, kMuted,
          TextAlign::MiddleLeft);
    label(panel.transform(), "SeededTeams", tr("SEEDED_TEAMS"), place({cols[2], top, colW - 60, 28}, w), 17, kMuted,
          TextAlign::MiddleLeft);
    // Takes the last 60 of the third column, which is why the heading beside it is only colW - 60
    // wide. It starts at 825 (605 + 280 - 60).
    picker.cupSize = &label(panel.transform(), "cupSize", "(0)", place({cols[2] + colW - 60, top, 60, 28}, w), 17,
                            mlk::kGold, TextAlign::MiddleRight);
    // The three lists start at 216 (186 + 30) and are 384 high (420 - 36), so they end at 600,
    // inside the 616 high panel.
    picker.leagueSelector = &scrollList(panel.transform(), "leagueSelector", place({cols[0], top + 30, colW, listH - 36}, w), 4);
    picker.teamSelector = &scrollList(panel.transform(), "teamSelector", place({cols[1], top + 30, colW, listH - 36}, w), 4);
    picker.selectedTeamsPanel =
        &scrollList(panel.transform(), "selectedTeamsPanel", place({cols[2], top + 30, colW, listH - 36}, w), 4);
    picker.leagueRowTemplate = pickerRow;
    picker.teamRowTemplate = pickerRow;
    c.cupEditorTeamSelector = &picker;

    // One popup serves both delete and restore. It is created with the delete wording, and the
    // restore variants are added to the same card below.
    Question q = question(popups, "cupConfirmation", "DELETE_CUP_QUESTION", "CONFIRM", mlk::kRed);
    c.confirmationPanel = &q.panel->gameObject();
    c.deleteConfirmationText = q.question;
    // Lies exactly over the delete question, reached through that text's parent, which is the
    // card. The restore button below covers the delete confirm button in the same way. Unless one
    // of each pair is hidden, both questions would be drawn together and the upper button would
    // take the press.
    c.restoreConfirmationText =
        &wrapped(*q.question->transform().parent(), "RestoreQuestion", tr("RESTORE_CUP_QUESTION"), {40, 40, 520, 90}, 28);
    c.confirmationCupName = q.name;
    c.confirmDeleteButton = q.confirm;
    c.confirmRestoreButton = &button(*q.confirm->transform().parent(), "cupConfirmation-restore", tr("RESTORE"),
                                     place({320, 240, 240, 64}, 600), mlk::kGold);
    c.cancelButton = q.cancel;
    c.closeButton = q.close;
    editor.cupInfoController = &c;
    editor.cupEditorPanel = &panel;
    // The scene opens on the league tab, whose panel fills the same area.
    panel.SetActive(false);
}

// Builds the whole screen. Controllers are created first so that each widget can be stored in them
// as soon as it exists. The two tab controllers' shared parts are connected at the end.
void buildTeamEditorScene() {
    mlk::buildBackdrop(10);
    Canvas& canvas = ui::CreateCanvas("EditorCanvas", 10);
    Transform& root = canvas.transform();
    // This object carries the editor and the top bar controller. It is separate from the canvases,
    // so hiding a panel never disables either of them.
    GameObject& holder = GameObject::Create("TeamEditorController");
    auto& editor = holder.AddComponent<TeamEditorController>();
    editor.createCupIcon = TextureUtil::LoadTexture("default");

    // Top bar.
    card(root, "TopBar", {20, 12, kWidth - 40, 60}, mlk::kCard);
    label(root, "Title", tr("TITLE"), {340, 12, 600, 60}, 32, mlk::kGold);
    auto& nav = holder.AddComponent<TeamEditNavbarManager>();
    nav.teamEditorController = &editor;
    nav.backButton = &button(root, "backButton", tr("BACK"), place({30, 18, 150, 48}, kWidth), mlk::kSlate);
    nav.resetAllButton = &button(root, "resetAllButton", tr("RESET_ALL"), place({1070, 18, 180, 48}, kWidth), mlk::kRed);

    // Tabs and the two lists, on the reading side.
    editor.leagueButton = &button(root, "leagueButton", tr("TAB_LEAGUES"), place({20, 84, 160, 48}, kWidth), mlk::kBlue);
    editor.cupButton = &button(root, "cupButton", tr("TAB_CUPS"), place({180, 84, 160, 48}, kWidth), mlk::kBlue);
    // The two tabs touch (20 + 160 = 180) and together are as wide as the 320 wide lists below.
    // The check for a missing image just skips the rounding.
    for (Button* tab : {editor.leagueButton, editor.cupButton})
        if (auto* bg = tab->gameObject().GetComponent<Image>()) bg->cornerRadius = 10;
    GameObject& leagues = ui::CreateObject("leagueList", root, place({20, 140, 320, 560}, kWidth));
    card(leagues.transform(), "Card", {0, 0, 320, 560});
    editor.createLeagueButton =
        &button(leagues.transform(), "createLeagueButton", tr("CREATE_LEAGUE"), {10, 10, 300, 52}, mlk::kGold);
    editor.leagueButtonContainer = &scrollList(leagues.transform(), "leagueButtonContainer", {0, 70, 320, 486}, 6);
    editor.leagueList = &leagues;
    // Occupies the same rectangle as the league list. Neither is switched off here, so which one
    // shows is up to the controller.
    GameObject& cups = ui::CreateObject("cupList", root, place({20, 140, 320, 560}, kWidth));
    card(cups.transform(), "Card", {0, 0, 320, 560});
    editor.cupButtonContainer = &scrollList(cups.transform(), "cupButtonContainer", {0, 6, 320, 550}, 6);
    editor.cupList = &cups;
    // The row builders are passed as functions so that the controller can make as many rows as it
    // needs without knowing their layout.
    editor.listButtonTemplate = [](Transform& p) -> ChangeLeagueController& { return listButton(p); };

    // The league tab's team area.
    const float w = 900;
    GameObject& teams = ui::CreateObject("leagueEditorPanel", root, place({360, 84, w, 616}, kWidth));
    card(teams.transform(), "Card", {0, 0, w, 616});
    editor.emptyHint = &label(teams.transform(), "Hint", tr("PICK_LEAGUE"), {20, 250, w - 40, 60}, 24, kMuted).gameObject();
    editor.createTeamButton =
        &button(teams.transform(), "createTeamButton", tr("CREATE_TEAM"), place({20, 12, 200, 52}, w), mlk::kGreen);
    editor.editLeagueButton =
        &button(teams.transform(), "editLeagueButton", tr("EDIT_LEAGUE"), place({232, 12, 200, 52}, w), mlk::kBlue);
    editor.deleteLeague =
        &button(teams.transform(), "deleteLeague", tr("DELETE_LEAGUE"), place({680, 12, 200, 52}, w), mlk::kRed);
    ScrollRect& rows = ui::CreateScrollView(teams.transform(), "teamEditRowContainer", {10, 74, w - 20, 532});
    // The layout group goes on the scroll view's content, because that is where the rows are
    // added. It sets their positions, so the zero origin in teamRow is just a starting value.
    auto& rowLayout = rows.content->gameObject().AddComponent<VerticalLayoutGroup>();
    rowLayout.spacing = 6;
    rowLayout.fitHeight = true;
    rowLayout.padding = {6, 16, 6, 6};
    editor.teamEditRowContainer = &rows.content->transform();
    editor.teamRowTemplate = [](Transform& p) -> TeamEditRowController& { return teamRow(p); };
    editor.leagueEditorPanel = &teams;

    // A canvas of its own with a higher order, 20 against 10, keeps the popups above the editor.
    Canvas& popups = ui::CreateCanvas("EditorPopups", 20);
    buildCupEditor(root, popups.transform(), editor);
    buildLeagueEditor(popups.transform(), editor);

    Question delLeague = question(popups.transform(), "deletePanel", "DELETE_LEAGUE_QUESTION", "DELETE", mlk::kRed);
    editor.deletePanel = &delLeague.panel->gameObject();
    editor.leagueName = delLeague.name;
    editor.confirmDeleteLeague = delLeague.confirm;
    editor.cancelDeleteLeague = delLeague.cancel;
    editor.closeDeleteLeague = delLeague.close;

    Question delTeam = question(popups.transform(), "deleteTeamPanel", "DELETE_TEAM_QUESTION", "DELETE", mlk::kRed);
    editor.deleteTeamPanel = &delTeam.panel->gameObject();
    editor.teamNameDelete = delTeam.name;
    editor.confirmDeleteButton = delTeam.confirm;
    editor.cancelDeleteButton = delTeam.cancel;
    editor.closeButton = delTeam.close;

    Question reset = question(popups.transform(), "confirmationsPanel", "RESET_ALL_QUESTION", "CONFIRM", mlk::kRed);
    // Reset all concerns no single item, so the name line is switched off.
    reset.name->gameObject().SetActive(false);
    nav.confirmationsPanel = &reset.panel->gameObject();
    nav.confirmButton = reset.confirm;
    nav.noButton = reset.cancel;
    nav.closePanelButton = reset.close;

    // The logo panel comes last, over every other popup.
    editor.imageAdjuster = &buildLogoPanel(popups.transform(), imageSearchFunctions());
    // These two lines rely on buildCupEditor and buildLeagueEditor having stored their
    // controllers. Moved above those calls, they would dereference null.
    editor.leagueEditorController->imageAdjuster = editor.imageAdjuster;
    editor.cupInfoController->imageAdjuster = editor.imageAdjuster;
}

// Reports the logo panel for inspection. Without an editor or a panel the answer is just "open":
// false. Otherwise the panel's own state is extended with "browser" while a picture browser
// exists, and with "tiles" if the panel has an image search, so readers must treat both keys as
// optional.
nlohmann::json logoPanelState() {
    auto* e = TeamEditorController::current();
    if (!e || !e->imageAdjuster) return nlohmann::json{{"open", false}};
    nlohmann::json s = e->imageAdjuster->state();
    if (auto* b = PictureBrowser::current()) s["browser"] = b->state();
    if (auto* search = e->imageAdjuster->gameObject().GetComponent<ImageSearchImport>())
        s["tiles"] = search->tileCount();
    return s;
}

// Reports which ids the player's store holds changes for, straight from the store, so it also
// works while the editor scene is closed. If NameChanges holds records for teams 3 and 7, "ids"
// has "NameChanges": [3, 7] and "counts" has "NameChanges": 2.
nlohmann::json storeState() {
    auto& s = DataImportManager::Instance().getTeamChangesTracker();
    nlohmann::json out;
    // Teams, leagues and cups all use the TeamChange record, so TeamId holds a league or cup id in
    // the lists of those kinds. Starting from an explicit array makes an empty list come out as []
    // and not null.
    auto changes = [](const std::vector<TeamChange>& list) {
        nlohmann::json ids = nlohmann::json::array();
        for (const auto& c : list) ids.push_back(c.TeamId);
        return ids;
    };
    // For lists of shared pointers. The key is a pointer to the id member, and the element is
    // dereferenced first because shared_ptr offers no ->* operator.
    auto created = [](const auto& list, auto key) {
        nlohmann::json ids = nlohmann::json::array();
        for (const auto& r : list) ids.push_back((*r).*key);
        return ids;
    };
    // The same for lists that hold their records by value, where the member pointer applies
    // directly.
    auto records = [](const auto& list, auto key) {
        nlohmann::json ids = nlohmann::json::array();
        for (const auto& r : list) ids.push_back(r.*key);
        return ids;
    };
    out["NameChanges"] = changes(s.NameChanges);
    out["LogoChanges"] = changes(s.LogoChanges);
    out["createdTeams"] = created(s.createdTeams, &TeamObject::teamId);
    out["leagueNameChanges"] = changes(s.leagueNameChanges);
    out["leagueLogoChanges"] = changes(s.leagueLogoChanges);
    out["createdLeagues"] = created(s.createdLeagues, &LeagueObject::leagueId);
    out["leagueCupChanges"] = records(s.leagueCupChanges, &LeagueCupChanges::leagueId);
    out["createdCups"] = created(s.createdCups, &Cup32Teams::cupId);
    out["cupNameChanges"] = changes(s.cupNameChanges);
    out["cupLogoChanges"] = changes(s.cupLogoChanges);
    out["cupLeagueChanges"] = records(s.cupLeagueChanges, &CupLeagueChanges::cupId);
    out["cupDefaultTeamsChanges"] = records(s.cupDefaultTeamsChanges, &CupDefaultTeamsChanges::cupId);
    out["cupSizeChanges"] = records(s.cupSizeChanges, &CupSizeChanges::cupId);
    out["cupGroupChanges"] = records(s.cupGroupChanges, &CupGroupChanges::cupId);
    nlohmann::json counts;
    // Counts come from the finished id lists, so they can't disagree with them, and a list added
    // above is counted without further work. An id stored twice counts twice.
    for (auto& [k, v] : out.items()) counts[k] = v.size();
    return {{"ids", out}, {"counts", counts}};
}

}  // namespace

void registerEditorScenes() {
    SceneManager::Register(kTeamEditorScene, buildTeamEditorScene);
    // The editor is looked up on each query and not captured, since the scene can be opened and
    // closed after registration. Both branches must return a json value, or the lambda's return
    // type could not be deduced.
    StateRegistry::Register("editor", [] {
        if (auto* e = TeamEditorController::current()) return e->state();
        return nlohmann::json{{"shown", false}};
    });
    StateRegistry::Register("teameditor", storeState);
    StateRegistry::Register("logopanel", logoPanelState);
}

}  // namespace editor
