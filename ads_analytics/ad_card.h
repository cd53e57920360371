#pragma once
// The full-screen card a house advert is shown on: the creative's picture with its title, text
// and button, a close button (after a few seconds for an interstitial) and, for a rewarded
// advert, the countdown to the reward. Object "AdCard", close button "AdCard/close", the
// creative's button "AdCard/open".
#include <nlohmann/json_fwd.hpp>

#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pf {
class Button;
class RawImage;
class Text;
class Image;
}  // namespace pf

class HouseAdvert;

class AdCard : public pf::Component {
public:
    // The card's canvas, kept across scene loads, with the card hidden.
    static pf::GameObject& Build();

    void present(std::shared_ptr<HouseAdvert> advert);
    void Update() override;

    // The close button was pressed (a rewarded advert closed early pays nothing).
    void close();
    // The creative's button: closes the advert and goes to what it promotes.
    void open();

    bool closable() const;
    bool rewardEarned() const { return earned_; }
    // Seconds until the advert can be closed (interstitial) or pays (rewarded).
    float secondsLeft() const;
    nlohmann::json state() const;

private:
    void finish(bool thenOpen);
    void layout();
    void refreshTimer();

    pf::GameObject* card_ = nullptr;
    pf::RawImage* art_ = nullptr;
    pf::Text* tag_ = nullptr;
    pf::Text* title_ = nullptr;
    pf::Text* body_ = nullptr;
    pf::Text* timer_ = nullptr;
    pf::Image* band_ = nullptr;
    pf::Image* tagPlate_ = nullptr;
    pf::Image* track_ = nullptr;
    pf::Image* fill_ = nullptr;
    pf::Button* open_ = nullptr;
    pf::Button* closeButton_ = nullptr;
    std::shared_ptr<HouseAdvert> advert_;
    float elapsed_ = 0;
    bool earned_ = false;
    int lastShownSecond_ = -1;
};
