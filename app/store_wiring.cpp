/*
 * Places the store's panel and choosers on screens that know them only through hooks and small
 * interfaces. wireStoreScreens installs the hooks at start-up; the widgets are built later, when a
 * screen runs its hook, so the text direction is read at that time. Each chooser is a selector
 * with a link component on the same object, and the screen holds a pointer to that link.
 * wireStoreScreens is meant to run once, since a second call would chain the same builders again
 * and build the panel and choosers twice.
 */
#include "app/store_wiring.h"

#include <memory>
#include <string>
#include <utility>

#include "competitions/screens/competition_services.h"
#include "match/formation_manager.h"
#include "match/pitch_builder.h"
#include "menus/config_controller.h"
#include "menus/menu_controller.h"
#include "menus/menu_services.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"
#include "store/chooser_look.h"
#include "store/ring_selector.h"
#include "store/shop_content.h"
#include "store/shop_manager.h"
#include "store/stadium_selector.h"
#include "store/store_panel.h"

namespace pitchflick {

namespace {

// The set-up screens know the choosers only by these interfaces.
class StadiumChooserLink : public pf::Component, public StadiumChooser {
public:
    StadiumSelector* selector = nullptr;  // on the same screen, destroyed with it
    // Taking the choice also stores it as the favourite, so this is more than a getter. A missing
    // selector or an empty selection gives "default", so the caller always gets a usable name.
    std::string takeSelectedStadium() override {
        if (!selector) return "default";
        selector->SetFavStadium();
        const Stadium* s = selector->GetSelectedStadium();
        return s ? s->shortName : "default";
    }
};

class RingChooserLink : public pf::Component, public RingChooser {
public:
    RingSelector* selector = nullptr;  // on the same screen, destroyed with it
    std::string takeSelectedRing() override {
        if (!selector) return "default";
        selector->SetFavRing();
        auto r = selector->GetSelectedRing();
        return r ? r->id : "default";
    }
    // Passes the team on to the selector; without one the call does nothing.
    void updateTeam(const std::shared_ptr<TeamObject>& team) override {
        if (selector) selector->updateTeam(team);
    }
};

// Either side of the start button, where the screens leave room; mirrored right to left.
pf::Rect corner(pf::Rect r) {
    // Reflects the rectangle across the 1280-wide screen. The stadium place at x = 234, width 238,
    // moves to 1280 - 234 - 238 = 808, which is the ring's place, so the two choosers swap sides
    // exactly.
    if (pf::Localization::IsRightToLeft()) r.x = 1280 - r.x - r.width;
    return r;
}

struct ChooserPlaces {
    pf::Rect stadium, ring;
};
constexpr ChooserPlaces kConfigPlaces{{234, 588, 238, 126}, {808, 588, 238, 126}};
constexpr ChooserPlaces kNextMatchPlaces{{234, 624, 238, 92}, {808, 624, 238, 92}};

// The returned pointer belongs to the selector's game object and dies with it; the caller must not
// delete it or keep it beyond the screen.
StadiumChooser* stadiumChooser(pf::Rect at) {
    StadiumSelector& selector = buildStadiumSelector(corner(at));
    auto& link = selector.gameObject().AddComponent<StadiumChooserLink>();
    link.selector = &selector;
    return &link;
}

RingChooser* ringChooser(pf::Rect at) {
    RingSelector& selector = buildRingSelector(corner(at));
    auto& link = selector.gameObject().AddComponent<RingChooserLink>();
    link.selector = &selector;
    return &link;
}

void addConfigChoosers() {
    pf::GameObject* root = pf::GameObject::Find("ConfigController");
    auto* config = root ? root->GetComponent<ConfigController>() : nullptr;
    // Without the controller no chooser is built, so none is left on screen with nobody to read
    // it.
    if (!config) return;
    config->stadiumSelector = stadiumChooser(kConfigPlaces.stadium);
    config->ringSelector = ringChooser(kConfigPlaces.ring);
}

void addStorePanel() {
    StoreManager& store = buildStorePanel(pf::Localization::IsRightToLeft());
    // Runs on opening as well as closing. The counter is looked up each time, so no pointer to it
    // outlives the menu.
    store.onOpenChanged = [](bool open) {
        MenuController::storePanelOpen = open;
        // The menu's coin counter shows what the store left.
        if (pf::GameObject* counter = pf::GameObject::Find("coinText"))
            if (auto* text = counter->GetComponent<pf::WorldText>()) text->text = std::to_string(CoinManager::GetCoin());
    };
}

// Keeps whatever another part of the game already put on the screen.
void chain(std::function<void()>& hook, void (*more)()) {
    // The old hook is moved into the new one before being replaced, so earlier builders run first
    // and the new one last. An empty hook is kept too, and the check skips it, because calling an
    // empty std::function throws.
    hook = [previous = std::move(hook), more] {
        if (previous) previous();
        more();
    };
}

}  // namespace

void wireStoreScreens() {
    chain(MenuServices::buildExtras, &addStorePanel);
    chain(MenuServices::buildConfigExtras, &addConfigChoosers);
    MenuServices::openStore = [] {
        if (StoreManager* store = StoreManager::active()) store->OpenStore();
    };
    // The parent transform is ignored: the choosers stand at fixed screen places, lower and
    // flatter than on the set-up screen.
    CompetitionServices::buildStadiumChooser = [](pf::Transform&) { return stadiumChooser(kNextMatchPlaces.stadium); };
    CompetitionServices::buildRingChooser = [](pf::Transform&) { return ringChooser(kNextMatchPlaces.ring); };

    ShopContent::formationSpot = &FormationManager::getPositionInFormation;
    ShopContent::unitsPerSide = FormationManager::unitsPerSide;
    // The edges come from the match's own pitch constants, with the left one mirrored about x = 0,
    // so the shop follows if the pitch changes size.
    ShopContent::pitchLeft = -pitch::kGoalLineX;
    ShopContent::pitchRight = pitch::kGoalLineX;
    ShopContent::pitchBottom = pitch::kBottom;
    ShopContent::pitchTop = pitch::kTop;
    registerShopScenes();
}

}  // namespace pitchflick
