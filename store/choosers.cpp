/*
 * Runs the stadium and ring choosers: the arrows step through a list, and each step redraws the
 * picture, lock and name. Two indices are kept apart: the current one follows what is on the card,
 * while the selected one moves only onto owned goods, so browsing past a locked item leaves the
 * last owned choice in force. Start loads the list, looks up the saved favourite and makes the
 * first Show call, which later steps repeat. Each selector also registers itself as the active one
 * in Awake.
 */
#include <algorithm>
#include <utility>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "store/ring_selector.h"
#include "store/stadium_selector.h"
#include "store/store_pictures.h"

using pf::PlayerPrefs;

namespace {

// One step past either end comes round to the other.
int wrapped(int index, int count) {
    // Handles a single step, not a general modulo: with 5 items -1 gives 4 and 5 gives 0, but 7
    // gives 0 as well. The count must be above zero, which the callers ensure by returning early
    // on an empty list.
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

}  // namespace

void StoreChooser::listenToArrows(std::function<void()> previous, std::function<void()> next) {
    if (previousButton) previousButton->onClick.AddListener(std::move(previous));
    if (nextButton) nextButton->onClick.AddListener(std::move(next));
}

// The name serves as both the lookup key and the fallback text. Goods not owned are written at 55%
// opacity.
void StoreChooser::showName(const std::string& key, bool owned) {
    if (!nameText) return;
    nameText->text = pf::Localization::GetDisplayString("Store", key, key);
    nameText->rightToLeft = pf::Localization::IsRightToLeft();
    nameText->color = owned ? pf::Color::white() : pf::Color(1, 1, 1, 0.55f);
}

// ---- stadiums --------------------------------------------------------------------------

void StadiumSelector::Awake() { active_ = this; }

// Clears the pointer only if it is still this one, since another selector may have registered in
// its Awake before this one is destroyed.
void StadiumSelector::OnDestroy() {
    if (active_ == this) active_ = nullptr;
}

void StadiumSelector::Start() {
    listenToArrows([this] { PreviousStadium(); }, [this] { NextStadium(); });
    stadiums = StadiumsManager::instance().stadiums;
    const std::string fav = PlayerPrefs::GetString(StadiumsManager::kFavKey, "default");
    auto it = std::find_if(stadiums.begin(), stadiums.end(), [&](const Stadium& s) { return s.shortName == fav; });
    // A favourite that is no longer in the list falls back to the index the selector already
    // holds.
    ShowStadium(it != stadiums.end() ? int(it - stadiums.begin()) : currentStadiumIndex);
}

void StadiumSelector::ShowStadium(int index) {
    if (stadiums.empty()) return;
    index = wrapped(index, int(stadiums.size()));
    Stadium& s = stadiums[size_t(index)];
    // With stadiums 0 and 2 owned out of three, stepping from 0 to 1 shows 1 but keeps 0 selected;
    // the next step selects 2.
    if (s.isPurchased) selectedStadiumIndex = index;
    if (lockIcon) lockIcon->SetActive(!s.isPurchased);
    currentStadiumIndex = index;
    // The catalogue's record keeps the drawn preview for the rest of the run.
    Stadium* live = StadiumsManager::instance().getStadiumByShortName(s.shortName);
    if (image) image->texture = storePictures::stadiumPreview(live ? *live : s);
    showName(s.name, s.isPurchased);
}

// Null only for an empty list. An index out of range falls back to the first stadium, whether
// owned or not. The pointer refers into `stadiums`, so don't hold it across a change to that list.
const Stadium* StadiumSelector::GetSelectedStadium() const {
    if (stadiums.empty()) return nullptr;
    if (selectedStadiumIndex < 0 || selectedStadiumIndex >= int(stadiums.size())) return &stadiums.front();
    return &stadiums[size_t(selectedStadiumIndex)];
}

// Saves the selected stadium, which differs from the one on the card while a locked one is being
// shown.
void StadiumSelector::SetFavStadium() {
    if (const Stadium* s = GetSelectedStadium()) PlayerPrefs::SetString(StadiumsManager::kFavKey, s->shortName);
}

// ---- rings -----------------------------------------------------------------------------

void RingSelector::Awake() { active_ = this; }

void RingSelector::OnDestroy() {
    if (active_ == this) active_ = nullptr;
}

void RingSelector::Start() {
    listenToArrows([this] { PreviousRing(); }, [this] { NextRing(); });
    rings = RingController::Instance().rings;
    const std::string fav = PlayerPrefs::GetString(RingController::kFavKey, "default");
    // Entries may be null, hence the check before reading the id.
    auto it = std::find_if(rings.begin(), rings.end(), [&](const auto& r) { return r && r->id == fav; });
    ShowRing(it != rings.end() ? int(it - rings.begin()) : currentRingIndex);
}

void RingSelector::ShowRing(int index) {
    if (rings.empty()) return;
    index = wrapped(index, int(rings.size()));
    const std::shared_ptr<Ring>& r = rings[size_t(index)];
    // A null entry counts as locked, so it can be shown but never becomes the selection.
    const bool owned = r && r->unlocked;
    if (owned) selectedRingIndex = index;
    if (lockIcon) lockIcon->SetActive(!owned);
    currentRingIndex = index;
    if (image) {
        auto team = playerTeam ? playerTeam : DataImportManager::Instance().getTeamById(kPreviewTeam);
        image->texture = team->getTeamIcon(true, r.get());
    }
    if (r) showName(r->name, owned);
}

// Showing the same index again redraws the icon with the new team. While the list is still empty
// ShowRing returns at once, and the team kept here is used by the first draw.
void RingSelector::updateTeam(std::shared_ptr<TeamObject> team) {
    playerTeam = std::move(team);
    ShowRing(currentRingIndex);
}

// Shares ownership with the list. Null for an empty list or a null entry; an index out of range
// gives the first ring.
std::shared_ptr<Ring> RingSelector::GetSelectedRing() const {
    if (rings.empty()) return nullptr;
    if (selectedRingIndex < 0 || selectedRingIndex >= int(rings.size())) return rings.front();
    return rings[size_t(selectedRingIndex)];
}

void RingSelector::SetFavRing() {
    if (rings.empty()) return;
    const auto& shown = rings[size_t(std::clamp(currentRingIndex, 0, int(rings.size()) - 1))];
    if (shown) PlayerPrefs::SetString(RingController::kFavKey, shown->id);
}
