/*
 * Sets up two screen pieces at start: a field picture chosen from the player's preferences, and a
 * pair of tabs that show one panel while hiding the other.
 */
#include "presentation/screens/soccer_field_bg_controller.h"

#include "catalogue/global_game_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/world_renderers.h"
#include "platform/ui/selectable.h"

using namespace pf;

int SoccerFieldBgController::chooseFieldIndex(int fieldCount) {
    if (fieldCount <= 0) return -1;
    // The result is used as an index without a further check, so Range must exclude its upper
    // bound.
    if (PlayerPrefs::GetInt("IsTournament", 0) == 1) return Random::Range(0, fieldCount);
    const int index = PlayerPrefs::GetInt("GameField", 0);
    // A stale index (a field removed since) falls back to the first one.
    return index >= 0 && index < fieldCount ? index : 0;
}

const FieldObject* SoccerFieldBgController::chooseField() {
    const auto& fields = GlobalGameSettings::Instance().availableFields;
    const int index = chooseFieldIndex(static_cast<int>(fields.size()));
    // Points into availableFields, so it lasts only while that list keeps its elements in place.
    return index < 0 ? nullptr : &fields[static_cast<size_t>(index)];
}

void SoccerFieldBgController::Start() {
    // A field assigned before Start() takes precedence over the stored choice.
    if (!field) field = chooseField();
    if (!field) return;
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->texture = field->fieldRealImage;
}

// The listeners capture this, so the component must outlive their use.
void TabController::Start() {
    if (rankingButton) rankingButton->onClick.AddListener([this] { showRanking(); });
    if (fixturesButton) fixturesButton->onClick.AddListener([this] { showFixtures(); });
    showRanking();
}

void TabController::showRanking() {
    if (rankingPanel) rankingPanel->SetActive(true);
    if (fixturesPanel) fixturesPanel->SetActive(false);
}

void TabController::showFixtures() {
    if (rankingPanel) rankingPanel->SetActive(false);
    if (fixturesPanel) fixturesPanel->SetActive(true);
}
