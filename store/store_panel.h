#pragma once
// The store panel over the main menu: stadiums and rings on two tabs, one row per good with its
// buy button or purchased mark, the coin balance, and an advert that pays kAdReward coins.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace pf {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace pf
struct Stadium;
struct Ring;

// One row of the store: picture, name, price, and either the buy button or the purchased icon.
class PurchaseStadiumManager : public pf::Component {
public:
    pf::Text* priceText = nullptr;
    pf::Text* nameText = nullptr;
    pf::Image* image = nullptr;
    pf::Button* buyButton = nullptr;
    pf::GameObject* purchasedIcon = nullptr;
    // The price plate (coin and number), hidden with the button once the good is owned.
    pf::GameObject* pricePlate = nullptr;

    // `stadium` is an entry of the stadium catalogue, which outlives the panel.
    void InitStadium(Stadium* stadium, std::function<void()> onPurchase);
    void InitRing(std::shared_ptr<Ring> ring, std::function<void()> onPurchase);
    void PurchaseStadium(Stadium* stadium, const std::function<void()>& onPurchase);
    void PurchaseRing(const std::shared_ptr<Ring>& ring, const std::function<void()>& onPurchase);

private:
    void showOwned(bool owned);
};

class StoreManager : public pf::Component {
public:
    static constexpr int kAdReward = 7;
    static constexpr const char* kStadiumTab = "stadiums";
    static constexpr const char* kRingTab = "rings";

    pf::GameObject* panel = nullptr;
    pf::GameObject* stadiumPanel = nullptr;
    pf::GameObject* ringPanel = nullptr;
    // Where the rows of each tab go.
    pf::Transform* stadiumRows = nullptr;
    pf::Transform* ringRows = nullptr;
    // Builds one row under `parent`; the row carries a PurchaseStadiumManager.
    std::function<pf::GameObject&(pf::Transform& parent, const std::string& name)> rowTemplate;
    pf::Button* closeButton = nullptr;
    pf::Button* watchAdButton = nullptr;
    pf::Text* watchAdLabel = nullptr;
    pf::Button* stadiumStoreButton = nullptr;
    pf::Button* ringStoreButton = nullptr;
    pf::Text* coinText = nullptr;
    bool isStoreOpen = false;
    // Tells the screen underneath to ignore taps while the panel is open.
    std::function<void(bool open)> onOpenChanged;

    // The store panel of the loaded menu, if there is one.
    static StoreManager* active() { return active_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OpenStore();
    void OpenStadiumStore();
    void OpenRingStore();
    void CloseStore();
    void WatchAd();
    void onSuccess();
    void refreshCoinText();

    // The rows on show, for the automation: names and whether each is owned.
    std::vector<std::string> rowNames() const;
    bool advertButtonReady() const;

private:
    void buildRows();
    void clearRows();
    void showTab(bool stadiums);
    void refreshAdvertButton();
    static void loadNextAdvert();
    std::vector<pf::GameObject*> rows_;
    static inline StoreManager* active_ = nullptr;
};

// Builds the store panel (hidden) on its own canvas over the menu and returns its controller.
StoreManager& buildStorePanel(bool rightToLeft);
