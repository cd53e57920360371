#include "competitions/screens/save_slots.h"

#include <exception>

#include "catalogue/data_import_manager.h"
#include "competitions/competition_files.h"
#include "competitions/cup.h"
#include "competitions/league.h"
#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_look.h"
#include "menus/menu_controller.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas.h"

using namespace pf;
namespace lk = comps::look;

namespace {
// Not an owner: Awake sets it and OnDestroy clears it, so popupInScene() builds a new popup once
// the old one is destroyed.
SavePopupController* g_current = nullptr;
}

// ---- confirmation ----------------------------------------------------------------------

void CompetitionDeleteController::initDeleteLeague(int i, const std::string& titleText) { open(true, i, titleText); }
void CompetitionDeleteController::initDeleteCup(int i, const std::string& titleText) { open(false, i, titleText); }

// Both kinds of delete come through here. The kind and slot stored now are what confirm() reads
// when the button is pressed later.
void CompetitionDeleteController::open(bool league, int i, const std::string& titleText) {
    isLeague = league;
    index = i;
    gameObject().SetActive(true);
    if (leagueQuestion) leagueQuestion->SetActive(league);
    if (cupQuestion) cupQuestion->SetActive(!league);
    if (title) lk::setFitted(*title, titleText, 28);
    // Rewired on every opening, so a press deletes only what this opening was for.
    if (deleteButton) {
        deleteButton->onClick.RemoveAllListeners();
        deleteButton->onClick.AddListener([this] { confirm(); });
    }
    // The cancel button and the corner X do the same thing, and either may be absent.
    for (Button* b : {closeButton, closeBtn})
        if (b) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { close(); });
        }
}

// The delete comes before the refresh because initLeagues() and initCups() reload the saved
// competitions; in the other order the row would still show as filled.
void CompetitionDeleteController::confirm() {
    if (isLeague) League::deleteInstance(index);
    else Cup::deleteInstance(index);
    if (savePopupController) {
        if (isLeague) savePopupController->initLeagues();
        else savePopupController->initCups();
    }
    close();
}

void CompetitionDeleteController::close() { gameObject().SetActive(false); }

// ---- one slot row ----------------------------------------------------------------------

void SaveGameController::reset(int i, bool empty) {
    (void)i;
    filled = !empty;
    // The new and delete buttons occupy the same rectangle, so exactly one of them may be visible.
    if (add) add->gameObject().SetActive(empty);
    if (deleteButton) deleteButton->gameObject().SetActive(!empty);
    if (teamIcon) teamIcon->gameObject().SetActive(!empty);
    if (competitionIcon) competitionIcon->gameObject().SetActive(!empty);
    // Rows are reused at every refresh and for both kinds. Listeners left in place would run the
    // old action together with the new one, for example loading a league from a cup row.
    for (Button* b : {row, add, deleteButton})
        if (b) b->onClick.RemoveAllListeners();
    // A filled row skips this because initLeague() and initCup() overwrite the ids, name and
    // colour themselves.
    if (empty) {
        competitionId = teamId = 0;
        if (name) {
            name->text = "-";
            name->color = lk::kMuted;
        }
    }
}

void SaveGameController::initEmptyLeague(int i) {
    reset(i, true);
    // The whole row and its button both start a new league in this slot. The slot number is
    // captured by value, since the press comes long after this call returns.
    for (Button* b : {row, add})
        if (b) b->onClick.AddListener([this, i] { popup->newLeague(i); });
}

void SaveGameController::initEmptyCup(int i) {
    reset(i, true);
    for (Button* b : {row, add})
        if (b) b->onClick.AddListener([this, i] { popup->newCup(i); });
}

void SaveGameController::initLeague(std::int32_t leagueId, std::int32_t team, int i) {
    reset(i, false);
    competitionId = leagueId;
    teamId = team;
    std::string shown;
    try {
        auto& catalogue = DataImportManager::Instance();
        auto teamRecord = catalogue.getTeamById(team);
        auto league = catalogue.getLeagueById(leagueId);
        if (teamIcon) teamIcon->texture = lk::teamLogo(*teamRecord);
        if (competitionIcon) competitionIcon->texture = league->getLeagueIcon();
        shown = league->getName(true) + " - " + teamRecord->getName(true);
    } catch (const std::exception& e) {
        log::error(std::string("Error: ") + e.what());
        shown.clear();
    }
    if (name) {
        lk::setFitted(*name, shown, 24);
        name->color = Color::white();
    }
    if (deleteButton)
        deleteButton->onClick.AddListener([this, i, shown] {
            if (competitionDeleteController) competitionDeleteController->initDeleteLeague(i, shown);
        });
    if (row) row->onClick.AddListener([this, i] { popup->loadLeague(i); });
}

void SaveGameController::initCup(std::int32_t cupId, std::int32_t team, int i) {
    reset(i, false);
    competitionId = cupId;
    teamId = team;
    std::string shown;
    try {
        auto& catalogue = DataImportManager::Instance();
        auto teamRecord = catalogue.getTeamById(team);
        auto cup = catalogue.getCupById(cupId);
        if (!cup) throw std::runtime_error("no cup " + std::to_string(cupId));
        if (teamIcon) teamIcon->texture = lk::teamLogo(*teamRecord);
        if (competitionIcon) competitionIcon->texture = cup->getCupIcon();
        shown = cup->getName(true) + " - " + teamRecord->getName(true);
    } catch (const std::exception& e) {
        log::error(std::string("Error: ") + e.what());
        shown.clear();
    }
    if (name) {
        lk::setFitted(*name, shown, 24);
        name->color = Color::white();
    }
    if (deleteButton)
        deleteButton->onClick.AddListener([this, i, shown] {
            if (competitionDeleteController) competitionDeleteController->initDeleteCup(i, shown);
        });
    if (row) row->onClick.AddListener([this, i] { popup->loadCup(i); });
}

// ---- the popup -------------------------------------------------------------------------

SavePopupController* SavePopupController::current() { return g_current; }

void SavePopupController::Awake() { g_current = this; }

void SavePopupController::OnDestroy() {
    // Clears the pointer only if it is still this popup; a newer one may have registered before
    // this one is destroyed.
    if (g_current == this) g_current = nullptr;
}

// Raises the menu's flag, which after() lowers again. The heading depends on showingLeagues, so
// callers set that first.
void SavePopupController::open() {
    MenuController::savePanelOpen = true;
    if (panel) panel->SetActive(true);
    if (heading) heading->text = lk::tr(showingLeagues ? "LEAGUE_SLOTS" : "CUP_SLOTS");
}

void SavePopupController::initLeagues() {
    showingLeagues = true;
    open();
    auto saved = League::loadAllLeagues();
    // Every row is emptied before any is filled, so a slot whose league was deleted, or which last
    // showed a cup, does not keep its old content.
    for (size_t i = 0; i < saveGameControllers.size(); ++i) saveGameControllers[i]->initEmptyLeague(int(i));
    // Saved leagues are placed by their own index, not by their order in the list. With six rows,
    // indexes 0 to 5 are shown and -1 or 6 is skipped; the test for a negative index must precede
    // the cast to size_t, which would make it huge.
    for (const auto& l : saved)
        if (l && l->index >= 0 && l->index < int(saveGameControllers.size()))
            saveGameControllers[size_t(l->index)]->initLeague(l->leagueId, l->playerId, l->index);
}

// Same empty-then-fill order as initLeagues(), on the same rows.
void SavePopupController::initCups() {
    showingLeagues = false;
    open();
    auto saved = Cup::loadAllCups();
    for (size_t i = 0; i < saveGameControllers.size(); ++i) saveGameControllers[i]->initEmptyCup(int(i));
    for (const auto& c : saved)
        if (c && c->index >= 0 && c->index < int(saveGameControllers.size()))
            saveGameControllers[size_t(c->index)]->initCup(c->cupId, c->playerId, c->index);
}

// The scene name is taken by value because the coroutine resumes after its caller has returned.
// keepOpen leaves the panel up until the next scene replaces it, and an empty name loads nothing.
Routine SavePopupController::after(float seconds, std::string scene, bool keepOpen) {
    co_await wait(seconds);
    MenuController::savePanelOpen = false;
    if (!keepOpen && panel) panel->SetActive(false);
    if (!scene.empty()) SceneManager::LoadScene(scene);
}

void SavePopupController::close() { StartRoutine(after(0.1f, "", false)); }

void SavePopupController::newLeague(int i) {
    // Stored before the scene change is started, so the slot number is already there when the
    // setup scene loads.
    PlayerPrefs::SetInt("league-index", i);
    StartRoutine(after(0.1f, comps::kLeagueConfigScene, true));
}

void SavePopupController::newCup(int i) {
    PlayerPrefs::SetInt("cup-index", i);
    log::info("New Cup " + std::to_string(i));
    StartRoutine(after(0.1f, comps::kCupConfigScene, true));
}

// A new-competition request left by a setup screen the player backed out of would make the
// table screen start a new season (or cup) over the one reopened: it goes first.
void SavePopupController::loadLeague(int i) {
    // If the load fails, the popup stays open and the stored request is left untouched.
    if (!League::LoadData(i)) return;
    PlayerPrefs::DeleteKey("league-index");
    StartRoutine(after(0.1f, comps::kLeagueTableScene, true));
}

void SavePopupController::loadCup(int i) {
    if (!Cup::LoadData(i)) return;
    PlayerPrefs::DeleteKey("cup-index");
    StartRoutine(after(0.1f, comps::kCupTableScene, true));
}

// ---- building ----------------------------------------------------------------------------

namespace {

// Builds the confirmation hidden and without listeners; open() wires its buttons each time. It has
// its own canvas, so hiding the popup's panel does not hide it.
CompetitionDeleteController& buildConfirmation() {
    Canvas& layer = ui::CreateCanvas("CompetitionDeleteCanvas", 70);
    Panel& dim = lk::dimmer(layer.transform(), "CompetitionDelete");
    Image& card = lk::card(dim.transform(), "Card", {360, 200, 560, 300});
    auto& c = dim.gameObject().AddComponent<CompetitionDeleteController>();
    c.title = &lk::label(card.transform(), "title", "", {60, 24, 440, 50}, 28, lk::kGold);
    // Both questions share one rectangle, since open() shows just one of them.
    Text& lq = lk::label(card.transform(), "leagueQuestion", lk::tr("DELETE_LEAGUE_QUESTION"), {30, 84, 500, 90}, 24);
    Text& cq = lk::label(card.transform(), "cupQuestion", lk::tr("DELETE_CUP_QUESTION"), {30, 84, 500, 90}, 24);
    lq.wrap = cq.wrap = true;
    c.leagueQuestion = &lq.gameObject();
    c.cupQuestion = &cq.gameObject();
    // Delete and cancel sit 40 units from opposite edges of the 560 wide card: 300 + 220 + 40 =
    // 560.
    c.deleteButton = &lk::button(card.transform(), "delete", lk::tr("DELETE"), lk::place({300, 200, 220, 60}, 560), lk::kRed);
    c.closeButton = &lk::button(card.transform(), "closeButton", lk::tr("CANCEL"), lk::place({40, 200, 220, 60}, 560),
                                lk::kSlate);
    c.closeBtn = &lk::button(card.transform(), "closeBtn", "X", lk::place({508, 12, 40, 40}, 560), lk::kSlate, 20);
    dim.gameObject().SetActive(false);
    return c;
}

SavePopupController& build() {
    Canvas& canvas = ui::CreateCanvas("SavePopupCanvas", 60);
    Panel& dim = lk::dimmer(canvas.transform(), "SavePopup");
    Image& card = lk::card(dim.transform(), "SaveCard", {240, 60, 800, 600});
    // The controller sits on the canvas while panel is the dimmer below it, so closing hides the
    // contents but leaves the controller active for the next opening.
    auto& popup = canvas.gameObject().AddComponent<SavePopupController>();
    popup.panel = &dim.gameObject();
    popup.heading = &lk::label(card.transform(), "Heading", "", {40, 16, 720, 56}, 32, lk::kGold);
    popup.closeBtn = &lk::button(card.transform(), "closeBtn", "X", lk::place({740, 16, 44, 44}, 800), lk::kSlate, 22);
    // One confirmation serves all rows; each row hands over its own index and title when its
    // delete button is pressed.
    CompetitionDeleteController& confirmation = buildConfirmation();
    confirmation.savePopupController = &popup;
    const float w = 740, h = 76;
    for (int i = 0; i < competition_files::kSlotCount; ++i) {
        // Rows step by 76 + 8 = 84 units: row 0 starts at 84 and row 5 at 84 + 5 * 84 = 504,
        // ending at 580 inside the 600 high card.
        Button& rowButton = ui::CreateButton(card.transform(), "SaveSlot-" + std::to_string(i), "",
                                             {30, 84 + i * (h + 8.0f), w, h});
        if (auto* bg = rowButton.gameObject().GetComponent<Image>()) {
            bg->color = lk::kRow;
            bg->cornerRadius = 12;
            bg->shadowOffset = 3;
        }
        Transform& row = rowButton.transform();
        auto& slot = rowButton.gameObject().AddComponent<SaveGameController>();
        slot.row = &rowButton;
        // Must be set before the row can be pressed, because the row's listeners use popup without
        // a null check.
        slot.popup = &popup;
        slot.competitionDeleteController = &confirmation;
        Image& number = lk::card(row, "Number", lk::place({12, 18, 40, 40}, w), lk::kSlate, 20, 0);
        // Slots count from 0 in the code and from 1 on screen.
        lk::label(number.transform(), "Digit", std::to_string(i + 1), {0, 0, 40, 40}, 20);
        slot.competitionIcon = &lk::logo(row, "competitionIcon", lk::place({62, 8, 60, 60}, w), nullptr);
        slot.teamIcon = &lk::logo(row, "teamIcon", lk::place({128, 8, 60, 60}, w), nullptr);
        slot.name = &lk::label(row, "name", "-", lk::place({200, 0, 390, h}, w), 24, Color::white(), lk::start());
        slot.add = &lk::button(row, "add", lk::tr("NEW"), lk::place({600, 14, 126, 48}, w), lk::kGreen, 22);
        slot.deleteButton = &lk::button(row, "delete", lk::tr("DELETE"), lk::place({600, 14, 126, 48}, w), lk::kRed, 22);
        // Pushed in slot order, because the refresh treats the position in this vector as the slot
        // index.
        popup.saveGameControllers.push_back(&slot);
    }
    popup.closeBtn->onClick.AddListener([&popup] { popup.close(); });
    return popup;
}

SavePopupController& popupInScene() {
    if (SavePopupController* p = SavePopupController::current()) return *p;
    return build();
}

}  // namespace

void openLeagueSlots() { popupInScene().initLeagues(); }
void openCupSlots() { popupInScene().initCups(); }
