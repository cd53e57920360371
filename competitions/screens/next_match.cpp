#include "competitions/screens/next_match.h"

#include <algorithm>

#include "catalogue/data_import_manager.h"
#include "catalogue/difficulty_levels.h"
#include "catalogue/global_game_settings.h"
#include "competitions/screens/competition_services.h"
#include "competitions/screens/scene_names.h"
#include "competitions/screens/screen_look.h"
#include "menus/config_controller.h"
#include "menus/fav_manager.h"
#include "menus/language_manager.h"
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

using namespace pf;
namespace mlk = menus::look;

namespace {
// Tries the menu strings first, then the competition strings, and falls back to the name itself,
// so an option without a translation still shows something readable.
std::string translated(const std::string& name) {
    std::string t = menus::tr(name);
    if (t.empty()) t = comps::look::tr(name);
    return t.empty() ? name : t;
}
// Guards against a saved index that no longer fits its list: 7 with 5 formations becomes 0, and so
// does any value when the list is empty.
int favourite(int value, int count) { return value >= 0 && value < count ? value : 0; }
}  // namespace

void LeagueNextMatchController::Start() {
    auto& catalogue = DataImportManager::Instance();
    auto showTeam = [&](TeamDisplay& d, std::int32_t teamId) {
        auto team = catalogue.getTeamById(teamId);
        if (d.logo) d.logo->texture = comps::look::teamLogo(*team);
        if (d.name) d.name->text = team->getName(true);
        return team;
    };
    // A cup hands over no league ids, so each side's team is taken whenever its id is there;
    // the league ids follow when present.
    if (PlayerPrefs::HasKey("team-id")) {
        league1Selector = PlayerPrefs::GetInt("league-id", 0);
        team1Selector = PlayerPrefs::GetInt("team-id", 1);
        auto team = showTeam(player, team1Selector);
        if (ringSelector) ringSelector->updateTeam(team);
    }
    if (PlayerPrefs::HasKey("team-id-2")) {
        league2Selector = PlayerPrefs::GetInt("league-id-2", 0);
        team2Selector = PlayerPrefs::GetInt("team-id-2", 1);
        showTeam(opponent, team2Selector);
    }
    if (PlayerPrefs::GetInt("is-league", 0) == 1 && PlayerPrefs::HasKey("league-id")) {
        league1Selector = PlayerPrefs::GetInt("league-id", 0);
        if (badge) badge->texture = catalogue.getLeagueById(league1Selector)->getLeagueIcon();
        hasBadge_ = true;
    } else if (PlayerPrefs::GetInt("is-cup", 0) == 1 && PlayerPrefs::HasKey("cup-id")) {
        league1Selector = PlayerPrefs::GetInt("cup-id", 0);
        if (auto cup = catalogue.getCupById(league1Selector)) {
            if (badge) badge->texture = cup->getCupIcon();
            hasBadge_ = true;
        }
    }
    if (badge) badge->gameObject().SetActive(hasBadge_);

    auto& settings = GlobalGameSettings::Instance();
    availableFormations.clear();
    availableTimes.clear();
    availableFields.clear();
    for (auto& f : settings.availableFormations) availableFormations.push_back(f.formationName);
    for (auto& t : settings.availableTimes) availableTimes.push_back(t.timeName);
    for (auto& f : settings.availableFields) availableFields.push_back(f.fieldIcon ? f.fieldIcon : f.fieldRealImage);
    selectedDifficulty = difficulty::knownDifficulty(PlayerPrefs::GetInt("difficulty", difficulty::kNormal));
    selectedFieldIndex = favourite(FavManager::getFavField(), int(availableFields.size()));
    timeCounter = favourite(FavManager::getFavTime(), int(availableTimes.size()));
    modeSelector = favourite(FavManager::getFavMode(), int(availableModes.size()));
    p1FormationCounter = favourite(FavManager::getFavFormationA(), int(availableFormations.size()));
    showLabels();
}

// Redraws every choice from its counter, so a caller changes the counter first and then calls
// this. Widgets that are not set are skipped, as are empty field lists.
void LeagueNextMatchController::showLabels() {
    auto at = [](const std::vector<std::string>& v, int i) {
        return v.empty() ? std::string() : v[size_t(wrapIndex(i, int(v.size())))];
    };
    if (formationText) formationText->text = translated(at(availableFormations, p1FormationCounter));
    if (durationText) durationText->text = translated(at(availableTimes, timeCounter));
    if (modeText) modeText->text = translated(at(availableModes, modeSelector));
    // The difficulty names are not copied into this controller, so they are read from the settings
    // each time, and the text stays as it is when there are no settings.
    if (difficultyText)
        if (auto* s = GlobalGameSettings::instance())
            difficultyText->text = translated(at(s->availableDifficultyLevels, selectedDifficulty));
    if (fieldIcon && !availableFields.empty())
        fieldIcon->texture = availableFields[size_t(wrapIndex(selectedFieldIndex, int(availableFields.size())))];
    if (fieldText)
        if (auto* s = GlobalGameSettings::instance(); s && !s->availableFields.empty())
            fieldText->text = translated(s->availableFields[size_t(wrapIndex(selectedFieldIndex, int(s->availableFields.size())))].name);
}

// The device's back input leaves for the menu, unlike Btn-Back, which returns to the competition's
// table. It is tested before canTap, so it works during a press animation too, and the return
// keeps a tap in the same frame from being handled.
void LeagueNextMatchController::Update() {
    if (Input::BackPressed()) {
        SceneManager::LoadScene(comps::kMenuScene);
        return;
    }
    if (!canTap) return;
    if (GameObject* hit = menus::tappedObject()) handleTap(hit->name(), hit);
}

// Blocks further taps for the length of the press animation. Only Update looks at canTap, so a
// direct call to handleTap is not held back by it.
Routine LeagueNextMatchController::tapAnimation(GameObject::Ref object) {
    canTap = false;
    co_await menus::pressAnimation(object, buttonAnimationSpeed);
    canTap = true;
}

bool LeagueNextMatchController::handleTap(const std::string& name, GameObject* object) {
    struct Step {
        const char* name;
        int* counter;
        int delta;
        int count;
    };
    // The levels step by strength, not by stored number.
    if (name == "difficultyBtnLeft" || name == "difficultyBtnRight") {
        if (tapSound) tapSound->Play();
        if (object) StartRoutine(tapAnimation(object->ref()));
        selectedDifficulty = difficulty::stepDifficulty(selectedDifficulty, name == "difficultyBtnRight" ? 1 : -1);
        showLabels();
        return true;
    }
    const Step steps[] = {
        {"p1-FBL", &p1FormationCounter, -1, int(availableFormations.size())},
        {"p1-FBR", &p1FormationCounter, 1, int(availableFormations.size())},
        {"durationBtnLeft", &timeCounter, -1, int(availableTimes.size())},
        {"durationBtnRight", &timeCounter, 1, int(availableTimes.size())},
        {"modeBtnLeft", &modeSelector, -1, int(availableModes.size())},
        {"modeBtnRight", &modeSelector, 1, int(availableModes.size())},
        {"Field-TBL", &selectedFieldIndex, -1, int(availableFields.size())},
        {"Field-TBR", &selectedFieldIndex, 1, int(availableFields.size())},
    };
    const Step* step = nullptr;
    for (const Step& s : steps)
        if (name == s.name) step = &s;
    if (!step && name != "Btn-Back" && name != "Btn-Start") return false;
    if (tapSound) tapSound->Play();
    if (object) StartRoutine(tapAnimation(object->ref()));
    if (step) {
        *step->counter = wrapIndex(*step->counter + step->delta, step->count);
        showLabels();
    } else if (name == "Btn-Back") {
        SceneManager::LoadScene(PlayerPrefs::GetInt("is-league", 0) == 1 ? comps::kLeagueTableScene
                                                                          : comps::kCupTableScene);
    } else {
        startMatch();
    }
    return true;
}

// Everything is written before LoadScene, because the next scene gets the choices through
// PlayerPrefs and not from this controller.
void LeagueNextMatchController::startMatch() {
    PlayerPrefs::SetInt("PlayerFormation", p1FormationCounter);
    // This and the next value are constants: the screen offers a formation choice for the player's
    // side only.
    PlayerPrefs::SetInt("Player2Formation", 4);
    PlayerPrefs::SetInt("OpponentFormation", 2);
    // Reduces the style index to a flag: 0 stays 0, and every other index becomes 1.
    PlayerPrefs::SetInt("IsCrazyMode", modeSelector != 0 ? 1 : 0);
    PlayerPrefs::SetInt("GameTime", timeCounter);
    PlayerPrefs::SetInt("GameField", selectedFieldIndex);
    // Both choosers are optional. Without one, its key is not touched and keeps whatever was
    // stored before.
    if (stadiumSelector) PlayerPrefs::SetString("selected_stadium", stadiumSelector->takeSelectedStadium());
    if (ringSelector) PlayerPrefs::SetString("selected_ring", ringSelector->takeSelectedRing());
    PlayerPrefs::SetInt("league-id", league1Selector);
    PlayerPrefs::SetInt("team-id", team1Selector);
    PlayerPrefs::SetInt("league-id-2", league2Selector);
    PlayerPrefs::SetInt("team-id-2", team2Selector);
    PlayerPrefs::SetInt("GameMode", 0);
    // Start reads this key again, so the chosen difficulty is preselected for the next match.
    PlayerPrefs::SetInt("difficulty", selectedDifficulty);

    // The same choices are saved a second time as favourites, because Start preselects from
    // FavManager and not from the match keys above.
    FavManager::setFavField(selectedFieldIndex);
    FavManager::setFavTime(timeCounter);
    FavManager::setFavMode(modeSelector);
    FavManager::setFavFormationA(p1FormationCounter);
    // Logs team names and choices if a logger is set. The flag read back here was written above,
    // so that order matters. A standard exception ends in the log and the match still starts.
    if (CompetitionServices::logCompetitionGameStarted) {
        try {
            auto& catalogue = DataImportManager::Instance();
            CompetitionServices::logCompetitionGameStarted(
                catalogue.getTeamById(team1Selector)->name.value_or(""),
                catalogue.getTeamById(team2Selector)->name.value_or(""),
                PlayerPrefs::GetInt("is-league", 0) == 1 ? "LEAGUE" : "CUP", p1FormationCounter, selectedFieldIndex,
                timeCounter, PlayerPrefs::GetInt("IsCrazyMode", 0) == 1 ? "CRAZY" : "NORMAL");
        } catch (const std::exception& e) {
            log::error(std::string("Error logging analytics: ") + e.what());
        }
    }
    SceneManager::LoadScene(comps::kGameScene);
}

namespace {

// Places the pair at equal distances from the parent's centre. It is not mirrored for
// right-to-left languages: the left arrow stays at -half, in line with its step of -1 in
// handleTap.
void arrows(Transform& parent, const char* left, const char* right, float y, float half) {
    mlk::arrow(left, &parent, {-half, y, 0}, -1);
    mlk::arrow(right, &parent, {half, y, 0}, 1);
}

// A small card with a caption and a value between two arrows.
WorldText& chooser(const char* name, const char* caption, Vector3 at, float width, const char* left, const char* right) {
    GameObject& card = mlk::plate(name, nullptr, at, {width, 2.4f}, mlk::kCard, false, -5);
    mlk::text(card.transform(), "Caption", comps::look::tr(caption), {0, 0.6f, 0}, 0.42f, Color(1, 1, 1, 0.7f), false);
    auto& value = mlk::text(card.transform(), "Name", "", {0, -0.35f, 0}, 0.6f, mlk::kGold);
    // Keeps the value clear of the arrows: on a card 12 wide the text box is 8.8, while the arrows
    // sit 5.05 to either side of the centre.
    value.boxWidth = width - 3.2f;
    arrows(card.transform(), left, right, -0.35f, width / 2 - 0.95f);
    return value;
}

// Builds one side's card and stores its logo and name widgets in display. Both are empty at first;
// Start fills them once it knows the team.
void teamCard(const char* name, float x, const char* headingKey, Color headingColor,
              LeagueNextMatchController::TeamDisplay& display) {
    GameObject& group = mlk::object(name, nullptr, {x, 2.9f, -1});
    mlk::plate("Card", &group.transform(), {0, 0, 0.5f}, {12.0f, 8.8f}, mlk::kCard, false, -5);
    mlk::text(group.transform(), "Heading", comps::look::tr(headingKey), {0, 3.6f, 0}, 0.62f, headingColor);
    auto& halo = mlk::object("Halo", &group.transform(), {0, 0.2f, 0}).AddComponent<ShapeRenderer>();
    halo.radius = 2.6f;
    halo.color = Color(1, 1, 1, 0.1f);
    halo.sortingLayer = 8;
    display.logo = &mlk::sprite(group.transform(), "Logo", nullptr, {0, 0.2f, 0}, {4.2f, 4.2f});
    display.name = &mlk::text(group.transform(), "Name", "", {0, -3.3f, 0}, 0.78f);
    display.name->boxWidth = 11;
}

}  // namespace

void buildNextMatchScene() {
    const bool rtl = comps::look::applyStoredLanguage();
    // Mirrors the layout by flipping the sign of x: the player's card sits at -10.5, or at 10.5 in
    // a right-to-left language, and the choosers and the back button move along with it.
    const float side = rtl ? -1 : 1;
    mlk::buildBackdrop(10);
    GameObject& root = mlk::object("LeagueNextMatchController", nullptr, {0, 0, 0});
    auto& screen = root.AddComponent<LeagueNextMatchController>();
    auto& sound = root.AddComponent<AudioSource>();
    sound.clip = AudioClip::Get(assetPath("sounds/tap.wav"));
    screen.tapSound = &sound;

    mlk::plate("TopBar", nullptr, {0, 8.9f, 1}, {35, 1.8f}, mlk::kCard, false, -20);
    mlk::text(root.transform(), "Title", comps::look::tr("NEXT_MATCH"), {0, 8.9f, 0}, 0.9f, mlk::kGold);

    teamCard("PlayerTeam", -10.5f * side, "YOUR_TEAM", Color::FromBytes(110, 170, 255), screen.player);
    teamCard("OpponentTeam", 10.5f * side, "OPPONENT", Color::FromBytes(255, 120, 120), screen.opponent);

    GameObject& vs = mlk::object("Versus", nullptr, {0, 3.2f, 0});
    auto& ring = mlk::object("BadgeRing", &vs.transform(), {0, 1.4f, 0}).AddComponent<ShapeRenderer>();
    ring.radius = 1.7f;
    ring.color = Color(1, 1, 1, 0.12f);
    ring.sortingLayer = 8;
    screen.badge = &mlk::sprite(vs.transform(), "competitionBadge", nullptr, {0, 1.4f, 0}, {2.7f, 2.7f});
    // Falls back to the plain letters when the menu strings have no entry.
    mlk::text(vs.transform(), "VS", menus::tr("VS").empty() ? "VS" : menus::tr("VS"), {0, -1.6f, 0}, 1.5f, mlk::kGold);

    // Each chooser returns its value text, which showLabels fills later. The last two arguments
    // are the arrow names that handleTap looks up.
    screen.formationText = &chooser("FormationSelector", "FORMATION", {-10.5f * side, -3.35f, 0}, 12, "p1-FBL", "p1-FBR");
    screen.modeText = &chooser("ModeSelector", "PLAY_STYLE", {10.5f * side, -3.35f, 0}, 12, "modeBtnLeft", "modeBtnRight");
    screen.durationText = &chooser("DurationSelector", "DURATION", {-10.5f * side, -6.0f, 0}, 12, "durationBtnLeft",
                                   "durationBtnRight");
    screen.difficultyText = &chooser("DifficultySelector", "DIFFICULTY", {10.5f * side, -6.0f, 0}, 12,
                                     "difficultyBtnLeft", "difficultyBtnRight");
    GameObject& field = mlk::plate("FieldSelector", nullptr, {0, -4.7f, 0}, {8.0f, 5.0f}, mlk::kCard, false, -5);
    mlk::text(field.transform(), "Caption", comps::look::tr("PITCH"), {0, 1.95f, 0}, 0.42f, Color(1, 1, 1, 0.7f), false);
    screen.fieldIcon = &mlk::sprite(field.transform(), "fieldIcon", nullptr, {0, -0.1f, 0}, {4.2f, 2.9f});
    arrows(field.transform(), "Field-TBL", "Field-TBR", -0.1f, 3.1f);
    screen.fieldText = &mlk::text(field.transform(), "FieldName", "", {0, -1.95f, 0}, 0.42f, mlk::kGold, false);

    // This name and Btn-Back below are compared literally in handleTap, so renaming a plate
    // disconnects its button.
    GameObject& start = mlk::plate("Btn-Start", nullptr, {0, -8.75f, 0}, {9.0f, 1.9f}, mlk::kGreen, true, 0);
    mlk::text(start.transform(), "Label", comps::look::tr("PLAY"), {0, 0, 0}, 0.9f);
    GameObject& back = mlk::plate("Btn-Back", nullptr, {-14.2f * side, -8.75f, 0}, {5.4f, 1.6f}, mlk::kSlate, true, 0);
    mlk::text(back.transform(), "Label", comps::look::tr("BACK"), {0, 0, 0}, 0.62f);

    GameObject& choosers = mlk::object("Choosers", nullptr, {0, 0, 0});
    // The choosers come from optional hooks; without a hook the selector stays null, and Start and
    // startMatch test for that.
    if (CompetitionServices::buildStadiumChooser)
        screen.stadiumSelector = CompetitionServices::buildStadiumChooser(choosers.transform());
    if (CompetitionServices::buildRingChooser) screen.ringSelector = CompetitionServices::buildRingChooser(choosers.transform());
}
