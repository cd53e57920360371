/*
 * Provides the league and team browser shared by the setup screens, together with the picker
 * dialog that offers the same choice as two lists. Arrow taps step a counter into the league list
 * or the sorted team list, pass the team on display to the selection controller and redraw. The
 * browser's position and the actual pick are separate state: browseTo changes only the former,
 * while onPicked stores the pick and then moves the browser to it if it can. The two build
 * functions at the end create the visible objects and store their pointers in the owning
 * controller, which must outlive them.
 */
#include "competitions/screens/team_setup.h"

#include <algorithm>

#include "catalogue/data_import_manager.h"
#include "catalogue/selected_team.h"
#include "competitions/screens/screen_look.h"
#include "menus/config_controller.h"
#include "menus/language_manager.h"
#include "menus/menu_look.h"
#include "menus/tap_input.h"
#include "platform/audio/audio_source.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/ui_factory.h"

using namespace pf;
namespace lk = comps::look;
namespace mlk = menus::look;

void TeamSetupController::Update() {
    // Taps are dropped during a press animation and while the picker is open, so the browser
    // behind the picker does not react.
    if (!canTap || pickerOpen()) return;
    // The call is virtual, so a tap reaches the derived screen first, and that screen passes it
    // back to the base version below.
    if (GameObject* hit = menus::tappedObject()) handleTap(hit->name(), hit);
}

bool TeamSetupController::pickerOpen() const { return pickerPanel && pickerPanel->activeSelf(); }

// Holds canTap down across frames until the animation ends, which stops a second tap from stepping
// again in the meantime.
Routine TeamSetupController::animate(GameObject::Ref object) {
    canTap = false;
    co_await menus::pressAnimation(object, buttonAnimationSpeed);
    canTap = true;
}

// Sound and object are both optional. Without an object no animation starts and canTap is left
// alone.
void TeamSetupController::pressFeedback(GameObject* object) {
    if (tapSound) tapSound->Play();
    if (object) StartRoutine(animate(object->ref()));
}

bool TeamSetupController::handleTap(const std::string& name, GameObject* object) {
    if (name == "p1-TBL" || name == "p1-TBR") {
        pressFeedback(object);
        stepTeam(name == "p1-TBL" ? -1 : 1);
        // The team display is animated directly, not through animate, so it has no effect on
        // canTap.
        if (p1Team) StartRoutine(menus::pressAnimation(p1Team->ref(), buttonAnimationSpeed));
        return true;
    }
    if (name == "l1-TBL" || name == "l1-TBR") {
        pressFeedback(object);
        stepLeague(name == "l1-TBL" ? -1 : 1);
        if (p1Team) StartRoutine(menus::pressAnimation(p1Team->ref(), buttonAnimationSpeed));
        return true;
    }
    if (name == "p1-List") {
        pressFeedback(object);
        openPicker();
        return true;
    }
    return false;
}

// Gives the current league's teams in name order, or an empty list without a league. p1TeamCounter
// is an index into exactly this order, so code that uses the counter must take its list from here.
std::vector<std::shared_ptr<TeamObject>> TeamSetupController::browsedTeams() const {
    std::vector<std::pair<std::string, std::shared_ptr<TeamObject>>> named;
    if (currentLeague)
        for (auto& t : DataImportManager::Instance().getTeamsForLeague(currentLeague->leagueId))
            if (t) named.emplace_back(t->getName(false), t);
    // Teams with equal names keep the catalogue's order, so an index means the same team on each
    // call. The comparison goes by bytes: "Z" sorts before "a".
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<TeamObject>> out;
    for (auto& [n, t] : named) out.push_back(t);
    return out;
}

// Moves the display without touching the pick. An id that is not found leaves its counter at 0:
// with leagues 3, 7 and 9, asking for 7 gives counter 1, and asking for 5 shows league 3.
void TeamSetupController::browseTo(std::int32_t league, std::int32_t team) {
    leagueCounter = p1TeamCounter = 0;
    for (size_t i = 0; i < leagueList.size(); ++i)
        if (leagueList[i] && leagueList[i]->leagueId == league) leagueCounter = int(i);
    currentLeague = leagueList.empty() ? nullptr : leagueList[size_t(leagueCounter)];
    auto teams = browsedTeams();
    for (size_t i = 0; i < teams.size(); ++i)
        if (teams[i]->teamId == team) p1TeamCounter = int(i);
    showBrowser();
}

// The browsed team becomes the pick, so what the screen shows is what is started.
void TeamSetupController::stepTeam(int delta) {
    auto teams = browsedTeams();
    // A delta of 0 is a valid call: it keeps the position and selects the team already on display.
    p1TeamCounter = wrapIndex(p1TeamCounter + delta, int(teams.size()));
    if (selectionController && currentLeague && !teams.empty())
        selectionController->select(currentLeague->leagueId, teams[size_t(p1TeamCounter)]->teamId);
    // Redraws here as well, so the arrows still work on a screen without a selection controller.
    showBrowser();
}

void TeamSetupController::stepLeague(int delta) {
    leagueCounter = wrapIndex(leagueCounter + delta, int(leagueList.size()));
    currentLeague = leagueList.empty() ? nullptr : leagueList[size_t(leagueCounter)];
    // Reset before the step of 0, so that the new league opens on its first team by name and that
    // team becomes the pick. The old index would point to an unrelated team.
    p1TeamCounter = 0;
    stepTeam(0);
}

void TeamSetupController::showBrowser() {
    if (!currentLeague) return;
    if (leagueName) leagueName->text = currentLeague->getName(true);
    if (leagueIcon) leagueIcon->texture = currentLeague->getLeagueIcon();
    auto teams = browsedTeams();
    // The league's name and icon are already updated at this point; for a league without teams the
    // team label and logo are not written.
    if (teams.empty()) return;
    auto team = teams[size_t(wrapIndex(p1TeamCounter, int(teams.size())))];
    if (p1LabelText) p1LabelText->text = team->getName(true);
    if (p1TeamLogo) p1TeamLogo->texture = team->getTeamIcon(false, nullptr);
}

void TeamSetupController::onPicked(std::int32_t league, std::int32_t team) {
    // Stored before the browser moves, because the start buttons read these two ids whatever the
    // browser shows.
    leagueId = league;
    teamId = team;
    // Only leagues the browser offers move it; the pick itself stands either way.
    for (const auto& l : leagueList)
        if (l && l->leagueId == league) {
            browseTo(league, team);
            break;
        }
}

void TeamSetupController::openPicker() {
    if (pickerPanel) pickerPanel->SetActive(true);
}

void TeamSetupController::closePicker() {
    if (pickerPanel) pickerPanel->SetActive(false);
}

Routine TeamSetupController::pickFavourites() {
    // Waiting a frame lets the Start that launched this finish first, so the favourite is selected
    // after the browser has its initial position.
    co_await nextFrame();
    if (selectionController) selectionController->selectFavA();
}

namespace comps {

namespace {
// Builds one row for either list. The logo and name change sides with the reading direction: left
// to right the logo spans 8 to 52 and the name 62 to 430; right to left the name spans 10 to 378
// and the logo 386 to 430.
GameObject& pickerEntry(Transform& parent, bool rtl) {
    GameObject& go = ui::CreateObject("entry", parent, {0, 0, 440, 54});
    auto& bg = go.AddComponent<Image>();
    bg.cornerRadius = 10;
    auto& button = go.AddComponent<Button>();
    button.targetGraphic = &bg;
    auto& logo = ui::CreateImage(go.transform(), "Logo", {rtl ? 386.0f : 8.0f, 5, 44, 44}, Color::white());
    logo.preserveAspect = true;
    // Keeps the logo from catching clicks that are meant for the row's button.
    logo.raycastTarget = false;
    auto& name = ui::CreateText(go.transform(), "Name", "", {rtl ? 10.0f : 62.0f, 0, 368, 54}, 22,
                                rtl ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
    name.color = Color::FromBytes(20, 24, 32);
    name.bold = true;
    name.rightToLeft = rtl;
    auto& entry = go.AddComponent<SelectionButton>();
    entry.image = &bg;
    entry.logo = &logo;
    entry.nameText = &name;
    // The captured component sits on the same object as the button, so the reference is good for
    // as long as the button is.
    button.onClick.AddListener([&entry] { entry.press(); });
    return go;
}
}  // namespace

// Creates the dialog and its controller and wires both into the owner, but does not call the
// controller's init; the setup screens do that with their own callback.
SelectionController& buildTeamPicker(TeamSetupController& owner, const std::string& titleKey) {
    const bool rtl = lk::rtl();
    Canvas& canvas = ui::CreateCanvas("PickerCanvas", 20);
    Panel& dim = lk::dimmer(canvas.transform(), "p1-Picker");
    Panel& card = ui::CreatePanel(dim.transform(), "PickerCard", {120, 40, 1040, 640});
    lk::label(card.transform(), "PickerTitle", lk::tr(titleKey), {20, 10, 1000, 54}, 30);
    auto list = [&](const char* name, float x) -> Transform& {
        ScrollRect& view = ui::CreateScrollView(card.transform(), name, {x, 72, 490, 460});
        auto& layout = view.content->gameObject().AddComponent<VerticalLayoutGroup>();
        layout.spacing = 6;
        layout.fitHeight = true;
        layout.padding = {8, 16, 8, 8};
        return view.content->transform();
    };
    // The lists swap sides for right-to-left languages. Each is 490 wide, so they span 20 to 510
    // and 530 to 1020 on a card 1040 wide.
    Transform& leagues = list("Leagues", rtl ? 530.0f : 20.0f);
    Transform& teams = list("Teams", rtl ? 20.0f : 530.0f);
    GameObject& cardObj = ui::CreateObject("SelectedTeamCard", card.transform(), lk::place({20, 552, 700, 72}, 1040));
    auto& cardImage = lk::logo(cardObj.transform(), "Logo", lk::place({0, 4, 64, 64}, 700), nullptr);
    auto& cardText = lk::label(cardObj.transform(), "Name", "", lk::place({80, 0, 620, 72}, 700), 30, Color::white(),
                               lk::start());
    auto& selected = cardObj.AddComponent<SelectedTeam>();
    selected.image = &cardImage;
    selected.text = &cardText;
    Button& done = lk::button(card.transform(), "p1-PickerDone", lk::tr("DONE"), lk::place({800, 562, 220, 56}, 1040),
                              lk::kGreen);
    // Only hides the panel. The pick has already been stored by then, so there is nothing to
    // confirm.
    done.onClick.AddListener([&owner] { owner.closePicker(); });

    // Created outside the dialog's own tree, so hiding the panel does not switch the controller
    // off with it.
    GameObject& holder = GameObject::Create("teamASelection");
    auto& picker = holder.AddComponent<SelectionController>();
    picker.leagueSelectionPanel = &leagues;
    picker.teamSelectionPanel = &teams;
    // The rows are made later, after this function has returned, so rtl is captured by value.
    picker.buttonTemplate = [rtl](Transform& parent) -> GameObject& { return pickerEntry(parent, rtl); };
    picker.selectedTeam = &selected;
    owner.pickerPanel = &dim.gameObject();
    owner.selectionController = &picker;
    // Hidden until openPicker; Update would otherwise take the picker for open and ignore the
    // browser's taps.
    dim.gameObject().SetActive(false);
    return picker;
}

// Fills the owner's display pointers and leaves the texts empty for showBrowser. The names given
// to the arrows and the list plate are the ones handleTap compares, so both places must change
// together.
void buildTeamBrowser(Transform& group, TeamSetupController& owner) {
    mlk::plate("Card", &group, {0, -2.15f, 0.5f}, {15.0f, 12.2f}, mlk::kCard, false, -5);
    GameObject& leagueDisplay = mlk::object("leagueSelect", &group, {0, 2.6f, 0});
    owner.leagueIcon = &mlk::sprite(leagueDisplay.transform(), "Icon", nullptr, {-4.3f, 0, 0}, {1.3f, 1.3f});
    owner.leagueName = &mlk::text(leagueDisplay.transform(), "leagueName", "", {0.8f, 0, 0}, 0.56f);
    owner.leagueName->boxWidth = 8.2f;
    owner.leagueSelect = &leagueDisplay;
    mlk::arrow("l1-TBL", &group, {-6.5f, 2.6f, 0}, -1);
    mlk::arrow("l1-TBR", &group, {6.5f, 2.6f, 0}, 1);

    GameObject& teamDisplay = mlk::object("p1Team", &group, {0, -1.4f, 0});
    auto& halo = mlk::object("Halo", &teamDisplay.transform(), {0, 0, 0}).AddComponent<ShapeRenderer>();
    // The halo is 4.8 across and so shows as a rim around the 4.0 logo.
    halo.radius = 2.4f;
    halo.color = Color(1, 1, 1, 0.1f);
    halo.sortingLayer = 8;
    owner.p1TeamLogo = &mlk::sprite(teamDisplay.transform(), "Logo", nullptr, {0, 0, 0}, {4.0f, 4.0f});
    owner.p1Team = &teamDisplay;
    mlk::arrow("p1-TBL", &group, {-6.5f, -1.4f, 0}, -1);
    mlk::arrow("p1-TBR", &group, {6.5f, -1.4f, 0}, 1);
    owner.p1LabelText = &mlk::text(group, "p1LabelText", "", {0, -4.4f, 0}, 0.8f);
    owner.p1LabelText->boxWidth = 13;
    GameObject& list = mlk::plate("p1-List", &group, {0, -6.4f, 0}, {6.6f, 1.2f}, mlk::kBlue, true, 4);
    mlk::text(list.transform(), "Label", lk::tr("CHOOSE_FROM_LIST"), {0, 0, 0}, 0.48f);
}

}  // namespace comps
