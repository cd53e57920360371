#include "competitions/screens/setup_screens.h"

#include "catalogue/data_import_manager.h"
#include "competitions/screens/competition_services.h"
#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_look.h"
#include "menus/config_controller.h"
#include "menus/fav_manager.h"
#include "menus/menu_look.h"
#include "menus/menu_services.h"
#include "menus/tap_input.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_manager.h"
#include "platform/files/assets.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/canvas.h"

using namespace pf;
namespace lk = comps::look;
namespace mlk = menus::look;

namespace {
// The analytics hook is optional and nothing happens without it. With it, team is dereferenced, so
// callers must pass a team that exists.
void logTeamSelected(const std::shared_ptr<TeamObject>& team, const char* kind) {
    if (MenuServices::analytics) MenuServices::analytics->LogTeamSelected(team->name.value_or(""), team->teamId, kind, 1);
}
// True means a scene change has been requested, and callers leave their Update at once so that no
// tap is handled in the same frame.
bool backKey() {
    if (!Input::BackPressed()) return false;
    SceneManager::LoadScene(comps::kMenuScene);
    return true;
}
}  // namespace

// ---- league setup ----------------------------------------------------------------------

void ConfigLeagueController::Start() {
    auto& catalogue = DataImportManager::Instance();
    // Emptied first, so running Start again would not list the leagues twice.
    leagueList.clear();
    // A league needs at least two teams to be offered: one with a single team, or with none, is
    // left out.
    for (const auto& l : catalogue.getLeagues())
        if (l && catalogue.getTeamsForLeague(l->leagueId).size() > 1) leagueList.push_back(l);
    if (selectionController) {
        // Picks made in the selection controller come back through onPicked, which stores leagueId
        // and teamId and moves the browser.
        selectionController->init([this](std::int32_t l, std::int32_t t) { onPicked(l, t); }, true, false);
        // This waits a frame before it selects the favourite, so the browseTo below has already
        // set up the browser when that pick arrives.
        StartRoutine(pickFavourites());
    }
    try {
        // A stored 0 and a missing preference are treated alike: both fall through to FavManager.
        std::int32_t favLeague = PlayerPrefs::GetInt("favLeagueA-2", 0);
        if (favLeague == 0) favLeague = FavManager::getFavLeagueForPlayer();
        browseTo(favLeague, PlayerPrefs::GetInt("favTeamA-2", 0));
    } catch (const std::exception& e) {
        // A failed lookup must not leave the browser unset. With ids that match nothing, browseTo
        // keeps both counters at 0 and shows the first league and its first team.
        log::error(std::string("Error loading favourite: ") + e.what());
        browseTo(0, 0);
    }
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
}

void ConfigLeagueController::Update() {
    if (backKey()) return;
    TeamSetupController::Update();
}

// The base class gets the tap first and deals with the arrows and the list button; only names it
// does not know are compared here. True tells the caller that the tap was used.
bool ConfigLeagueController::handleTap(const std::string& name, GameObject* object) {
    if (TeamSetupController::handleTap(name, object)) return true;
    if (name == "Btn-Back") {
        pressFeedback(object);
        SceneManager::LoadScene(comps::kMenuScene);
        return true;
    }
    if (name == "Btn-Start") {
        pressFeedback(object);
        startLeague();
        return true;
    }
    return false;
}

void ConfigLeagueController::startLeague() {
    // teamId and leagueId are the pick stored by onPicked, not the browser's counters. Showing a
    // league with browseTo alone does not change what is started here.
    PlayerPrefs::SetInt("team-id", teamId);
    PlayerPrefs::SetInt("league-id", leagueId);
    if (selectionController) selectionController->saveFavA();
    auto& catalogue = DataImportManager::Instance();
    auto league = catalogue.getLeagueById(leagueId);
    auto team = catalogue.getTeamById(teamId);
    if (CompetitionServices::logLeagueSelected)
        CompetitionServices::logLeagueSelected(league->leagueName.value_or(""), leagueId, team->name.value_or(""), teamId);
    logTeamSelected(team, "LEAGUE");
    SceneManager::LoadScene(comps::kLeagueTableScene);
}

// ---- cup setup: club panel ---------------------------------------------------------------

void ConfigLeagueCup::Update() {
    if (backKey()) return;
    TeamSetupController::Update();
}

// Entered from a cup tile or from the older browser's continue button, and may run again for
// another cup. The league list is replaced before any team is selected, because onPicked moves the
// browser only to leagues in that list.
void ConfigLeagueCup::init(std::int32_t cup) {
    cupId = cup;
    auto definition = DataImportManager::Instance().getCupById(cup);
    // An unknown cup id gives an empty league list and leaves the title as it was.
    leagueList = definition ? definition->getLeagues() : std::vector<std::shared_ptr<LeagueObject>>{};
    if (cupTitle && definition) cupTitle->text = definition->getName(true);
    // Only cup 10 offers the random draw; startCup uses the same id to decide whether to store the
    // choice.
    if (wcToggle) wcToggle->gameObject().SetActive(cup == 10);
    gameObject().SetActive(true);
    if (selectionController) {
        selectionController->initCup([this](std::int32_t l, std::int32_t t) { onPicked(l, t); }, "Select Team", cup);
        // Selected at once, not a frame later as on the league screen, because the lines below
        // read the resulting selection.
        selectionController->selectFavA();
    }
    if (selectionController && selectionController->selectedTeamId != 0)
        browseTo(selectionController->selectedLeague, selectionController->selectedTeamId);
    else
        browseTo(leagueList.empty() ? 0 : leagueList.front()->leagueId, 0);
    // No pick has been reported yet. A step of 0 moves nothing but selects the team on display, so
    // the start button has a team to work with.
    if (selectionController && teamId == 0) stepTeam(0);
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
}

// Back here undoes init and returns to the tiles within the same scene, whereas the back key in
// Update leaves for the menu.
bool ConfigLeagueCup::handleTap(const std::string& name, GameObject* object) {
    if (TeamSetupController::handleTap(name, object)) return true;
    if (name == "Btn-Back-Cup") {
        pressFeedback(object);
        closePicker();
        // The toggle is on a canvas of its own, so hiding this object would not hide it.
        if (wcToggle) wcToggle->gameObject().SetActive(false);
        gameObject().SetActive(false);
        if (cupPanel) cupPanel->SetActive(true);
        if (cupTitle) cupTitle->text = lk::tr("NEW_CUP");
        return true;
    }
    if (name == "Btn-Start") {
        pressFeedback(object);
        startCup();
        return true;
    }
    return false;
}

void ConfigLeagueCup::startCup() {
    PlayerPrefs::SetInt("team-id", teamId);
    PlayerPrefs::SetInt("cup-id", cupId);
    // Written for cup 10 only, as 1 when the toggle is on and 0 otherwise. For other cups the
    // stored value is left untouched.
    if (cupId == 10) PlayerPrefs::SetInt("random-wc", wcToggle && wcToggle->isOn() ? 1 : 0);
    if (selectionController) selectionController->saveFavA();
    auto& catalogue = DataImportManager::Instance();
    auto team = catalogue.getTeamById(teamId);
    // The choice is logged only if the catalogue returned the team that was asked for; the table
    // scene loads either way.
    if (team->teamId == teamId) {
        auto cup = catalogue.getCupById(cupId);
        if (CompetitionServices::logCupSelected && cup)
            CompetitionServices::logCupSelected(cup->cupName.value_or(""), cupId, teamId, team->name.value_or(""));
        logTeamSelected(team, "CUP");
    }
    SceneManager::LoadScene(comps::kCupTableScene);
}

// ---- cup setup: tiles --------------------------------------------------------------------

CupConfigSelectorController::Grid CupConfigSelectorController::gridFor(std::int32_t cupId) {
    // The id range decides the grid, tested from the highest bound down so that the first match is
    // the right one. For example 5 gives ClubContinental, 6 and 10 give National, 10000 gives
    // ClubNational and 100000 gives Custom.
    if (cupId >= 100000) return Grid::Custom;
    if (cupId >= 10000) return Grid::ClubNational;
    if (cupId >= 6) return Grid::National;
    return Grid::ClubContinental;
}

// Null is a possible answer, for a grid that was never wired as well as for a value outside the
// enum, so callers check before use.
Transform* CupConfigSelectorController::grid(Grid g) const {
    switch (g) {
        case Grid::ClubContinental: return clubContinentalCupGrid;
        case Grid::National: return nationalCupGrid;
        case Grid::ClubNational: return clubNationalCupGrid;
        case Grid::Custom: return customCupGrid;
    }
    return nullptr;
}

void CupConfigSelectorController::Start() {
    if (MenuServices::showInterstitialAd) MenuServices::showInterstitialAd();
    // The scene builder supplies the function that makes a tile. Without it no tiles are made, but
    // the buttons below are still wired.
    if (tileTemplate)
        for (const auto& cup : DataImportManager::Instance().cups) {
            if (!cup) continue;
            Transform* g = grid(gridFor(cup->cupId));
            if (!g) continue;
            CupSelectionController& tile = tileTemplate(*g);
            tile.cupId = cup->cupId;
            // The id in the name makes a tile easy to find: cup 10 becomes "Cup-10".
            tile.gameObject().setName("Cup-" + std::to_string(cup->cupId));
            if (tile.name) lk::setFitted(*tile.name, cup->getName(true), 18);
            if (tile.logo) tile.logo->texture = cup->getCupIcon();
            if (auto* b = tile.gameObject().GetComponent<Button>()) {
                // The listener runs long after this loop, so it captures a copy of the id and not
                // the loop's reference to the cup.
                const std::int32_t id = cup->cupId;
                b->onClick.AddListener([this, id] { choose(id); });
            }
        }
    if (backButton) backButton->onClick.AddListener([] { SceneManager::LoadScene(comps::kMenuScene); });
    // Both the availability test and the load use the same scene constant, so the button can be
    // pressed only if that scene exists.
    if (newCupButton) {
        // The cup editor lives in the team editor; until the game has it the button waits.
        newCupButton->interactable = SceneManager::Exists(comps::kTeamEditorScene);
        newCupButton->onClick.AddListener([] {
            PlayerPrefs::SetInt("TeamEditor-NewCup", 1);
            // The editor's back button then returns here.
            PlayerPrefs::SetInt("TeamEditor-BackToCup", 1);
            SceneManager::LoadScene(comps::kTeamEditorScene);
        });
    }
}

void CupConfigSelectorController::Update() {
    // Over the tiles; once the club panel is up, it answers the key itself.
    if (clubPanel && clubPanel->activeInHierarchy()) return;
    backKey();
}

// There is no need to switch the club panel on here, since init activates its own object.
void CupConfigSelectorController::choose(std::int32_t cupId) {
    if (tilesPanel) tilesPanel->SetActive(false);
    if (configLeagueController) configLeagueController->init(cupId);
}

// Reads the tiles back from the grid's children, in child order. Children without the tile
// component are passed over, and an unwired grid gives an empty list.
std::vector<CupSelectionController*> CupConfigSelectorController::tiles(Grid g) const {
    std::vector<CupSelectionController*> out;
    if (Transform* t = grid(g))
        for (Transform* child : t->children())
            if (auto* c = child->gameObject().GetComponent<CupSelectionController>()) out.push_back(c);
    return out;
}

// ---- the older browser -------------------------------------------------------------------

void ConfigCupController::Start() {
    cups = DataImportManager::Instance().cups;
    selector = 0;
    show();
}

void ConfigCupController::Update() {
    // The back key is tested first, so it still works while canTap is false and taps are being
    // ignored.
    if (backKey() || !canTap) return;
    if (GameObject* hit = menus::tappedObject()) handleTap(hit->name(), hit);
}

// Spans several frames: Update ignores taps from the first line until the animation has finished
// and canTap is set again.
Routine ConfigCupController::animate(GameObject::Ref object) {
    canTap = false;
    co_await menus::pressAnimation(object, buttonAnimationSpeed);
    canTap = true;
}

void ConfigCupController::show() {
    // Must come before the lookup below, as an empty list has no index to wrap to.
    if (cups.empty()) return;
    auto& cup = cups[size_t(wrapIndex(selector, int(cups.size())))];
    if (cupLogo) cupLogo->texture = cup->getCupIcon();
    if (cupName) cupName->text = cup->getName(true);
}

bool ConfigCupController::handleTap(const std::string& name, GameObject* object) {
    if (name == "c-TBR" || name == "c-TBL") {
        if (tapSound) tapSound->Play();
        if (object) StartRoutine(animate(object->ref()));
        // The logo is animated directly and not through animate, so only the pressed arrow's
        // animation controls canTap.
        if (cupLogo) StartRoutine(menus::pressAnimation(cupLogo->gameObject().ref(), buttonAnimationSpeed));
        // The step can lead to -1 or to one past the end; wrapping brings it back to a valid index
        // before it is stored.
        selector = wrapIndex(selector + (name == "c-TBR" ? 1 : -1), int(cups.size()));
        show();
        return true;
    }
    if (name == "Btn-Continue") {
        // With no cups there is nothing to open, but the tap still counts as handled.
        if (cups.empty()) return true;
        if (browser) browser->SetActive(false);
        if (configLeagueCup) configLeagueCup->init(cups[size_t(wrapIndex(selector, int(cups.size())))]->cupId);
        return true;
    }
    if (name == "Btn-Back") {
        SceneManager::LoadScene(comps::kMenuScene);
        return true;
    }
    return false;
}

// ---- scenes ------------------------------------------------------------------------------

namespace {
// Gives the object its own audio source with the tap clip. The builders keep its address in the
// controller on that same object.
AudioSource& tapSound(GameObject& on) {
    auto& s = on.AddComponent<AudioSource>();
    s.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    return s;
}

// Returns the title text because the cup screen rewrites it when a cup is chosen; the league
// screen has no use for it.
WorldText& setupFrame(const char* titleKey) {
    mlk::buildBackdrop(10);
    GameObject& bar = mlk::plate("TopBar", nullptr, {0, 8.9f, 1}, {35, 1.8f}, mlk::kCard, false, -20);
    return mlk::text(bar.transform(), "Title", lk::tr(titleKey), {0, 0, 0}, 0.9f, mlk::kGold);
}
}  // namespace

void buildLeagueConfigScene() {
    // The language comes first, because the labels below are translated as they are created and
    // rtl decides which side the back button is on.
    const bool rtl = lk::applyStoredLanguage();
    setupFrame("NEW_LEAGUE");
    GameObject& root = mlk::object("ConfigLeagueController", nullptr, {0, 0, 0});
    auto& screen = root.AddComponent<ConfigLeagueController>();
    screen.tapSound = &tapSound(root);
    GameObject& group = mlk::object("p1-TeamSelector", nullptr, {0, 3.6f, -1});
    comps::buildTeamBrowser(group.transform(), screen);
    // The object's name is what handleTap compares, so renaming this plate or the back plate would
    // disconnect it from its action.
    GameObject& start = mlk::plate("Btn-Start", nullptr, {0, -8.4f, 0}, {9.0f, 2.0f}, mlk::kGreen, true, 0);
    mlk::text(start.transform(), "Label", lk::tr("START_SEASON"), {0, 0, 0}, 0.8f);
    GameObject& back = mlk::plate("Btn-Back", nullptr, {rtl ? 14.2f : -14.2f, -8.4f, 0}, {5.4f, 1.6f}, mlk::kSlate, true, 0);
    mlk::text(back.transform(), "Label", lk::tr("BACK"), {0, 0, 0}, 0.62f);
    // This sets the screen's selectionController. Start skips the favourites if that is null, so
    // the picker has to be built before Start runs.
    comps::buildTeamPicker(screen, "PICK_YOUR_TEAM");
}

void buildCupConfigScene() {
    const bool rtl = lk::applyStoredLanguage();
    WorldText& title = setupFrame("NEW_CUP");
    GameObject& root = mlk::object("CupConfigSelectorController", nullptr, {0, 0, 0});
    auto& selector = root.AddComponent<CupConfigSelectorController>();

    // The tiles: four grids, each under its heading.
    Canvas& canvas = ui::CreateCanvas("CupTilesCanvas", 5);
    GameObject& tiles = ui::CreateObject("cupPanel", canvas.transform(), {0, 0, lk::kWidth, lk::kHeight});
    selector.tilesPanel = &tiles;
    // target is the address of one of the selector's grid pointers, which lets the loop below
    // store each finished grid where it belongs. The cards form two columns and two rows: the
    // first column ends at 20 + 612 = 632 and the next begins at 648; the lower row ends at 366 +
    // 270 = 636, above the buttons at 650.
    struct GridSpec {
        const char* name;
        const char* key;
        Rect r;
        Transform** target;
    };
    const GridSpec grids[] = {
        {"clubContinentalCupGrid", "CLUB_CONTINENTAL_CUPS", {20, 84, 612, 270}, &selector.clubContinentalCupGrid},
        {"nationalCupGrid", "NATIONAL_CUPS", {648, 84, 612, 270}, &selector.nationalCupGrid},
        {"clubNationalCupGrid", "CLUB_NATIONAL_CUPS", {20, 366, 612, 270}, &selector.clubNationalCupGrid},
        {"customCupGrid", "CUSTOM_CUPS", {648, 366, 612, 270}, &selector.customCupGrid},
    };
    for (const GridSpec& g : grids) {
        Image& card = lk::card(tiles.transform(), std::string(g.name) + "-Card", lk::place(g.r, lk::kWidth));
        lk::label(card.transform(), "Heading", lk::tr(g.key), lk::place({16, 6, 580, 36}, g.r.width), 20, lk::kGold,
                  lk::start());
        // Starts below the heading. A card 270 high gives a view of 218, from 44 to 262, leaving 8
        // at the bottom.
        ScrollRect& view = ui::CreateScrollView(card.transform(), g.name, {10, 44, g.r.width - 12, g.r.height - 52});
        auto& layout = view.content->gameObject().AddComponent<GridLayoutGroup>();
        // Four cells and three gaps take 4 * 140 + 3 * 8 = 584, which fits the view's width of
        // 600. Changing the cell size or the column count means redoing this sum.
        layout.cellSize = {140, 104};
        layout.spacing = {8, 8};
        layout.columns = 4;
        layout.fitHeight = true;
        *g.target = &view.content->transform();
    }
    // Makes an empty tile; the selector's Start fills in id, name, logo and click action. It
    // captures nothing, so it can be called after this function has returned.
    selector.tileTemplate = [](Transform& grid) -> CupSelectionController& {
        Button& b = ui::CreateButton(grid, "Cup", "", {0, 0, 140, 104});
        if (auto* bg = b.gameObject().GetComponent<Image>()) {
            bg->color = lk::kRow;
            bg->cornerRadius = 12;
            bg->shadowOffset = 3;
        }
        auto& tile = b.gameObject().AddComponent<CupSelectionController>();
        tile.logo = &lk::logo(b.transform(), "logo", {40, 8, 60, 60}, nullptr);
        tile.name = &lk::label(b.transform(), "name", "", {6, 70, 128, 30}, 18);
        return tile;
    };
    selector.backButton = &lk::button(tiles.transform(), "backButton", lk::tr("BACK"), lk::place({20, 650, 180, 56}, lk::kWidth),
                                      lk::kSlate);
    selector.newCupButton = &lk::button(tiles.transform(), "newCupButton", lk::tr("NEW_CUP_EDITOR"),
                                        lk::place({1000, 650, 260, 56}, lk::kWidth), lk::kBlue);

    // The club panel, hidden until a tile is chosen.
    GameObject& club = mlk::object("ConfigLeagueCup", nullptr, {0, 0, 0});
    auto& panel = club.AddComponent<ConfigLeagueCup>();
    panel.tapSound = &tapSound(club);
    // The selector and the club panel point to the same tiles object: choose hides it and the
    // panel's back button shows it again.
    panel.cupPanel = &tiles;
    panel.cupTitle = &title;
    GameObject& group = mlk::object("p1-TeamSelector", &club.transform(), {0, 3.6f, -1});
    comps::buildTeamBrowser(group.transform(), panel);
    GameObject& start = mlk::plate("Btn-Start", &club.transform(), {0, -8.4f, 0}, {9.0f, 2.0f}, mlk::kGreen, true, 0);
    mlk::text(start.transform(), "Label", lk::tr("START_CUP"), {0, 0, 0}, 0.8f);
    GameObject& back = mlk::plate("Btn-Back-Cup", &club.transform(), {rtl ? 14.2f : -14.2f, -8.4f, 0}, {5.4f, 1.6f},
                                  mlk::kSlate, true, 0);
    mlk::text(back.transform(), "Label", lk::tr("BACK"), {0, 0, 0}, 0.62f);
    Canvas& toggleCanvas = ui::CreateCanvas("RandomDrawCanvas", 6);
    Toggle& wc = ui::CreateToggle(toggleCanvas.transform(), "wcToggle", lk::tr("RANDOM_DRAW"),
                                  lk::place({900, 560, 340, 48}, lk::kWidth), false);
    panel.wcToggle = &wc;
    wc.gameObject().SetActive(false);
    comps::buildTeamPicker(panel, "PICK_YOUR_TEAM");
    // Has to follow buildTeamPicker, which creates the selection controller.
    if (panel.selectionController) panel.selectionController->wcToggle = &wc.gameObject();
    selector.configLeagueController = &panel;
    selector.clubPanel = &club;
    // The club panel stays off until a chosen tile calls init.
    club.SetActive(false);
}
