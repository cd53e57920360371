/*
 * Builds the coin store over the menu and runs it: two tabs of rows for stadiums and rings, a
 * balance and an advert button that earns coins. buildStorePanel creates the widgets once and
 * leaves the panel hidden; OpenStore fills in the rows through rowTemplate and CloseStore removes
 * them. Each row passes a purchase on to StadiumsManager or RingController and, when it succeeds,
 * switches to the owned mark and calls back to refresh the balance. The open flag and the tab name
 * are kept in storePanel as well.
 */
#include "store/store_panel.h"

#include <string>
#include <utility>

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/l10n/localization.h"
#include "platform/log/log.h"
#include "platform/ui/ui_factory.h"
#include "store/coin_manager.h"
#include "store/reward_manager.h"
#include "store/ring_controller.h"
#include "store/stadiums_manager.h"
#include "store/store_panel_state.h"
#include "store/store_pictures.h"

using namespace pf;

namespace {

// The team whose logo shows each ring in the store.
constexpr std::int32_t kRingPreviewTeam = 12;

constexpr Rect kCard{110, 36, 1060, 648};
constexpr float kListTop = 150, kListHeight = 480;
// A cell holds the picture from 12 to 132, the name from 138 to 170 and the price band from 176 to
// 218, so 10 remain below; storeRow's fixed offsets have to change along with the height.
constexpr float kCellHeight = 228, kGap = 12;
constexpr int kRingColumns = 5, kStadiumColumns = 3;

const Color kGold = Color::FromBytes(255, 196, 40);
const Color kRow = Color::FromBytes(30, 38, 54);
const Color kRowEdge = Color::FromBytes(48, 60, 84);
const Color kBuy = Color::FromBytes(40, 170, 100);
const Color kTabOn = Color::FromBytes(38, 110, 220);
const Color kTabOff = Color::FromBytes(56, 64, 82);

std::string tr(const char* key, const char* english) {
    return Localization::GetDisplayString("StorePanel", key, english);
}
// The key is its own fallback, so a name missing from the table shows as the key.
std::string goodName(const std::string& key) { return Localization::GetDisplayString("Store", key, key); }
bool rtl() { return Localization::IsRightToLeft(); }

// Right to left, a rectangle of a parent `width` wide sits on the other side.
Rect side(Rect r, float width) { return rtl() ? Rect{width - r.x - r.width, r.y, r.width, r.height} : r; }

Text& label(Transform& parent, std::string name, std::string text, Rect r, float size, Color color,
            TextAlign align = TextAlign::MiddleCenter, bool bold = true) {
    Text& t = ui::CreateText(parent, std::move(name), std::move(text), r, size, align);
    t.color = color;
    t.bold = bold;
    t.wrap = false;
    t.rightToLeft = rtl();
    return t;
}

void setButtonText(Button* button, const std::string& text) {
    if (!button) return;
    // The caption is found as a child named after the button plus ".Label"; renaming the button
    // object alone would leave its text unchanged.
    if (Transform* t = button->transform().Find(button->gameObject().name() + ".Label"))
        if (auto* l = t->gameObject().GetComponent<Text>()) {
            l->text = text;
            l->rightToLeft = rtl();
        }
}

void tint(Button* button, Color color) {
    if (button && button->targetGraphic) button->targetGraphic->color = color;
}

// One store row: the picture on top, the name, then the price with the buy button, or the
// purchased mark in their place.
GameObject& storeRow(Transform& parent, const std::string& name, float width, Vector2 picture) {
    // Shared by both kinds of entry: width and picture size are the only differences. The row's
    // name, price and picture stay empty until InitStadium or InitRing fills them in.
    GameObject& row = ui::CreateObject(name, parent, {0, 0, width, kCellHeight});
    auto& bg = row.AddComponent<Image>();
    bg.color = kRow;
    bg.cornerRadius = 14;
    bg.shadowOffset = 3;
    auto& frame = ui::CreateImage(row.transform(), "Frame", {(width - picture.x - 8) / 2, 8, picture.x + 8, picture.y + 8},
                                  kRowEdge);
    frame.cornerRadius = 10;
    frame.raycastTarget = false;
    auto& image = ui::CreateImage(row.transform(), "Preview", {(width - picture.x) / 2, 12, picture.x, picture.y},
                                  Color::white());
    image.preserveAspect = true;
    image.raycastTarget = false;
    auto& r = row.AddComponent<PurchaseStadiumManager>();
    r.image = &image;
    r.nameText = &label(row.transform(), "Name", "", {8, 138, width - 16, 32}, 22, Color::white());

    const float bandY = 176, bandH = 42;
    // The price half ends at width / 2 - 4 and the button starts at width / 2 + 4, both 10 from
    // the row's edge. For a ring cell 192 wide that gives two halves of 82 with a gap of 8.
    GameObject& price = ui::CreateObject("Price", row.transform(), side({10, bandY, width / 2 - 14, bandH}, width));
    auto& coin = ui::CreateImage(price.transform(), "Coin", side({0, 7, 28, 28}, width / 2 - 14), Color::white());
    coin.texture = storePictures::coin();
    coin.raycastTarget = false;
    r.priceText = &label(price.transform(), "Amount", "", side({34, 0, width / 2 - 48, bandH}, width / 2 - 14), 24, kGold,
                         rtl() ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
    r.pricePlate = &price;

    Button& buy = ui::CreateButton(row.transform(), "buy", tr("BUY", "Buy"), side({width / 2 + 4, bandY, width / 2 - 14, bandH}, width));
    tint(&buy, kBuy);
    r.buyButton = &buy;

    // Takes the same band as the price and the button; showOwned switches them in opposite
    // directions, so the two sets do not show together.
    GameObject& owned = ui::CreateObject("purchased", row.transform(), {10, bandY, width - 20, bandH});
    auto& tick = ui::CreateImage(owned.transform(), "Tick", {(width - 20) / 2 - 70, 5, 32, 32}, Color::white());
    tick.texture = storePictures::tick();
    tick.raycastTarget = false;
    label(owned.transform(), "Label", tr("OWNED", "Owned"), {(width - 20) / 2 - 32, 0, 110, bandH}, 22,
          Color::FromBytes(120, 220, 150), TextAlign::MiddleCenter);
    r.purchasedIcon = &owned;
    return row;
}

}  // namespace

// ---- one row ---------------------------------------------------------------------------

void PurchaseStadiumManager::showOwned(bool owned) {
    if (purchasedIcon) purchasedIcon->SetActive(owned);
    if (buyButton) buyButton->gameObject().SetActive(!owned);
    if (pricePlate) pricePlate->SetActive(!owned);
}

// The listener keeps the plain pointer, so the stadium has to outlive the row's button; buildRows
// passes an entry of StadiumsManager's vector.
void PurchaseStadiumManager::InitStadium(Stadium* stadium, std::function<void()> onPurchase) {
    if (!stadium) return;
    if (priceText) priceText->text = std::to_string(stadium->price);
    if (nameText) nameText->text = goodName(stadium->name);
    if (image) image->texture = storePictures::stadiumPreview(*stadium);
    showOwned(stadium->isPurchased);
    if (buyButton && !stadium->isPurchased) {
        // Old listeners go first: initialising a row twice would otherwise run two purchases for
        // one press.
        buyButton->onClick.RemoveAllListeners();
        buyButton->onClick.AddListener([this, stadium, onPurchase] { PurchaseStadium(stadium, onPurchase); });
    }
}

void PurchaseStadiumManager::InitRing(std::shared_ptr<Ring> ring, std::function<void()> onPurchase) {
    if (!ring) return;
    if (priceText) priceText->text = std::to_string(ring->price);
    if (nameText) nameText->text = goodName(ring->name);
    if (image) image->texture = DataImportManager::Instance().getTeamById(kRingPreviewTeam)->getTeamIcon(false, ring.get());
    showOwned(ring->unlocked);
    if (buyButton && !ring->unlocked) {
        buyButton->onClick.RemoveAllListeners();
        buyButton->onClick.AddListener([this, ring, onPurchase] { PurchaseRing(ring, onPurchase); });
    }
}

void PurchaseStadiumManager::PurchaseStadium(Stadium* stadium, const std::function<void()>& onPurchase) {
    // The manager decides again at the moment of the press, so a balance that has become too small
    // changes nothing on the row.
    if (!StadiumsManager::instance().purchaseStadium(stadium)) return;
    showOwned(true);
    if (onPurchase) onPurchase();
}

void PurchaseStadiumManager::PurchaseRing(const std::shared_ptr<Ring>& ring, const std::function<void()>& onPurchase) {
    if (!ring || !RingController::Instance().PurchaseRing(ring->id)) return;
    showOwned(true);
    if (onPurchase) onPurchase();
}

// ---- the panel -------------------------------------------------------------------------

void StoreManager::Awake() { active_ = this; }

void StoreManager::OnDestroy() {
    // A newer panel may already have taken over the pointer, and the old one must not clear it.
    if (active_ == this) active_ = nullptr;
    // Going away while open counts as closing, so the shared flag does not stay set and the
    // listener still hears of it.
    if (isStoreOpen) {
        isStoreOpen = false;
        storePanel::openFlag() = false;
        if (onOpenChanged) onOpenChanged(false);
    }
}

void StoreManager::loadNextAdvert() {
    // The outcome of a showing comes through its own callbacks; the load needs none.
    if (RewardManager::ads.load && !RewardManager::isRewardLoaded()) RewardManager::ads.load([] {}, [] {});
}

void StoreManager::Start() {
    // The reward offer asks for the run's first advert itself; a second request would restart it.
    if (!RewardManager::instance()) loadNextAdvert();
    if (closeButton) closeButton->onClick.AddListener([this] { CloseStore(); });
    if (watchAdButton) watchAdButton->onClick.AddListener([this] { WatchAd(); });
    if (stadiumStoreButton) stadiumStoreButton->onClick.AddListener([this] { OpenStadiumStore(); });
    if (ringStoreButton) ringStoreButton->onClick.AddListener([this] { OpenRingStore(); });
}

void StoreManager::Update() {
    if (!isStoreOpen) return;
    // Refreshed on each update while open, because loading reports nothing to the panel; the
    // change to ready is noticed only by asking.
    refreshAdvertButton();
    if (Input::BackPressed()) CloseStore();
}

bool StoreManager::advertButtonReady() const { return RewardManager::isRewardLoaded(); }

void StoreManager::refreshAdvertButton() {
    if (!watchAdButton) return;
    const bool ready = advertButtonReady();
    watchAdButton->interactable = ready;
    setButtonText(watchAdButton, ready ? tr("WATCH_AD", "Watch an advert: +7 coins")
                                       : tr("AD_NOT_LOADED", "Advert not loaded"));
}

// Order matters: rows left from an earlier opening are cleared before new ones are built, and the
// tab is chosen afterwards because showTab lays out the rows it shows. The listener is called
// before the new rows exist.
void StoreManager::OpenStore() {
    if (panel) panel->SetActive(true);
    isStoreOpen = true;
    storePanel::openFlag() = true;
    refreshCoinText();
    if (onOpenChanged) onOpenChanged(true);
    clearRows();
    buildRows();
    OpenRingStore();
    refreshAdvertButton();
}

// One list is shown at a time, and the button of its tab is switched off while the other can be
// pressed. With stadiums true, the stadium list is active and just the ring button is
// interactable.
void StoreManager::showTab(bool stadiums) {
    if (stadiumPanel) stadiumPanel->SetActive(stadiums);
    if (ringPanel) ringPanel->SetActive(!stadiums);
    if (stadiumStoreButton) stadiumStoreButton->interactable = !stadiums;
    if (ringStoreButton) ringStoreButton->interactable = stadiums;
    // The shown tab stays lit although it cannot be pressed.
    tint(stadiumStoreButton, stadiums ? kTabOn : kTabOff);
    tint(ringStoreButton, stadiums ? kTabOff : kTabOn);
    storePanel::tabName() = stadiums ? kStadiumTab : kRingTab;
    // Rows are placed now, so that they can be pressed before the next frame is drawn.
    if (Transform* rows = stadiums ? stadiumRows : ringRows)
        if (auto* grid = rows->gameObject().GetComponent<GridLayoutGroup>()) grid->refresh();
}

void StoreManager::OpenStadiumStore() { showTab(true); }
void StoreManager::OpenRingStore() { showTab(false); }

// The flags are cleared before the listener runs, so it already sees the store as closed. Removing
// the rows here means that the next opening shows prices and ownership afresh.
void StoreManager::CloseStore() {
    isStoreOpen = false;
    storePanel::openFlag() = false;
    if (onOpenChanged) onOpenChanged(false);
    if (panel) panel->SetActive(false);
    clearRows();
}

void StoreManager::WatchAd() {
    if (!advertButtonReady() || !RewardManager::ads.show) return;
    // The menu may be gone when the advert ends: the reward is paid whatever is on screen.
    auto paid = [] {
        // active() is asked when the callback runs, so nothing of this panel is captured and the
        // lookup finds whichever panel exists by then. Either branch pays kAdReward once and
        // requests the next advert.
        if (StoreManager* store = active()) {
            store->onSuccess();
        } else {
            CoinManager::AddCoin(kAdReward);
            loadNextAdvert();
        }
    };
    auto over = [] { loadNextAdvert(); };
    RewardManager::ads.show(paid, over, over);
}

void StoreManager::onSuccess() {
    CoinManager::AddCoin(kAdReward);
    refreshCoinText();
    loadNextAdvert();
}

void StoreManager::refreshCoinText() {
    if (coinText) coinText->text = std::to_string(CoinManager::GetCoin());
}

void StoreManager::buildRows() {
    if (!rowTemplate) return;
    auto refresh = [this] { refreshCoinText(); };
    if (stadiumRows)
        for (Stadium& s : StadiumsManager::instance().stadiums) {
            // The "StoreStadium-" prefix is more than a label: rowTemplate picks the stadium size
            // by it, and a name without it gets the ring size.
            GameObject& row = rowTemplate(*stadiumRows, "StoreStadium-" + s.shortName);
            auto* r = row.GetComponent<PurchaseStadiumManager>();
            // A template without the component would fail the same way for each entry, so the row
            // is removed and the loop stops after one message.
            if (!r) {
                log::error("Store row template has no PurchaseStadiumManager");
                GameObject::Destroy(&row);
                break;
            }
            rows_.push_back(&row);
            // &s points at the catalogue's own entry, so a purchase is recorded there and not on a
            // copy; the loop variable has to stay a reference.
            r->InitStadium(&s, refresh);
        }
    if (ringRows)
        for (const auto& ring : RingController::Instance().rings) {
            GameObject& row = rowTemplate(*ringRows, "StoreRing-" + ring->id);
            auto* r = row.GetComponent<PurchaseStadiumManager>();
            if (!r) {
                log::error("Store row template has no PurchaseStadiumManager");
                GameObject::Destroy(&row);
                break;
            }
            rows_.push_back(&row);
            r->InitRing(ring, refresh);
        }
}

void StoreManager::clearRows() {
    for (GameObject* row : rows_) {
        // Renamed at once: a new row of the same name is built in the same frame.
        row->setName(row->name() + ".removed");
        // Hidden at once as well, so that the old rows take no space or presses until they are
        // gone.
        row->SetActive(false);
        GameObject::Destroy(row);
    }
    rows_.clear();
}

std::vector<std::string> StoreManager::rowNames() const {
    std::vector<std::string> names;
    for (GameObject* row : rows_) names.push_back(row->name());
    return names;
}

// ---- building --------------------------------------------------------------------------

StoreManager& buildStorePanel(bool rightToLeft) {
    (void)rightToLeft;
    // Over the menu's other panels (the language panel draws at 10).
    Canvas& canvas = ui::CreateCanvas("StoreCanvas", 30);
    // The manager sits on the canvas and not on the dimmed panel, so it stays active when the
    // panel is hidden and can be asked to open it.
    auto& store = canvas.gameObject().AddComponent<StoreManager>();
    Panel& dim = ui::CreatePanel(canvas.transform(), "StorePanel", {0, 0, 1280, 720});
    dim.color = Color(0, 0, 0, 0.62f);
    dim.cornerRadius = 0;
    store.panel = &dim.gameObject();
    Panel& card = ui::CreatePanel(dim.transform(), "StoreCard", kCard);
    card.color = Color::FromBytes(16, 22, 34);
    card.shadowOffset = 6;
    Transform& c = card.transform();
    const float w = kCard.width;

    // side() mirrors within the card: right to left the title's x of 30 becomes 1060 - 30 - 520 =
    // 510.
    label(c, "StoreTitle", tr("TITLE", "Stadiums & rings"), side({30, 14, 520, 56}, w), 36, kGold,
          rtl() ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
    auto& balance = ui::CreateImage(c, "StoreBalance", side({w - 290, 20, 190, 46}, w), Color::FromBytes(34, 44, 64));
    balance.cornerRadius = 12;
    balance.raycastTarget = false;
    auto& coin = ui::CreateImage(balance.transform(), "Coin", side({10, 7, 32, 32}, 190), Color::white());
    coin.texture = storePictures::coin();
    coin.raycastTarget = false;
    store.coinText = &label(balance.transform(), "StoreCoinText", "0", side({50, 0, 130, 46}, 190), 28, kGold,
                            rtl() ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
    Button& close = ui::CreateButton(c, "StoreClose", "X", side({w - 80, 16, 58, 52}, w));
    tint(&close, Color::FromBytes(150, 40, 48));
    store.closeButton = &close;

    store.stadiumStoreButton = &ui::CreateButton(c, "StadiumTab", tr("TAB_STADIUMS", "Stadiums"), side({30, 86, 230, 50}, w));
    store.ringStoreButton = &ui::CreateButton(c, "RingTab", tr("TAB_RINGS", "Rings"), side({272, 86, 230, 50}, w));
    // The shown tab cannot be pressed but stays lit.
    store.stadiumStoreButton->colors.disabled = Color::white();
    store.ringStoreButton->colors.disabled = Color::white();
    // The caption stays empty until refreshAdvertButton sets it to match the advert's state.
    Button& watch = ui::CreateButton(c, "StoreWatchAd", "", side({w - 450, 86, 420, 50}, w));
    tint(&watch, Color::FromBytes(196, 132, 16));
    store.watchAdButton = &watch;

    auto list = [&](const char* name, int columns) -> std::pair<GameObject*, Transform*> {
        ScrollRect& view = ui::CreateScrollView(c, name, {26, kListTop, w - 52, kListHeight});
        auto& grid = view.content->gameObject().AddComponent<GridLayoutGroup>();
        // The gaps between columns are taken off before dividing: three stadium columns get (1008
        // - 24) / 3 = 328 each and five ring columns (1008 - 48) / 5 = 192.
        const float cell = (w - 52 - kGap * (columns - 1)) / columns;
        grid.cellSize = {cell, kCellHeight};
        grid.spacing = {kGap, kGap};
        grid.columns = columns;
        grid.fitHeight = true;
        return {&view.gameObject(), &view.content->transform()};
    };
    std::tie(store.stadiumPanel, store.stadiumRows) = list("StadiumList", kStadiumColumns);
    std::tie(store.ringPanel, store.ringRows) = list("RingList", kRingColumns);
    store.rowTemplate = [](Transform& parent, const std::string& name) -> GameObject& {
        const bool stadium = name.rfind("StoreStadium-", 0) == 0;
        const int columns = stadium ? kStadiumColumns : kRingColumns;
        // Has to agree with the cell width worked out for the grid, since storeRow places its
        // children by this number.
        const float width = (kCard.width - 52 - kGap * (columns - 1)) / columns;
        return storeRow(parent, name, width, stadium ? Vector2{192, 120} : Vector2{120, 120});
    };
    dim.gameObject().SetActive(false);
    return store;
}
