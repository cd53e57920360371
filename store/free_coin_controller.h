#pragma once
// The free-coin offer of the main menu: every few hours the menu shows it, and a tap on
// "FreeCoinsButton" adds the prize to the money balance and reloads the menu. Players read it
// as free money, drawn as banknotes: the coins are the other balance.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pf {
class Collider;
class WorldText;
}  // namespace pf

class FreeCoinController : public pf::Component {
public:
    // Seconds since 1970-01-01 08:00:00 UTC, the origin of "lastPlayTime". Replaceable for tests.
    static inline std::function<std::int64_t()> clock;
    static std::int64_t secondsSinceBaseTime();
    // "+10 money every 6 hours!" in the interface language, its counts in the language's plurals.
    static std::string offerLine(int amount, int hours);

    // "lastPlayTime": an int while the time fits in 32 bits (as every install so far wrote
    // it), then its decimal digits as a string, so the offer keeps working after January 2038.
    // None when absent or unreadable.
    static std::optional<std::int64_t> storedLastPlayTime();
    static void storeLastPlayTime(std::int64_t seconds);

    // The menu is about to be built again within the same visit (a language that reads the
    // other way): an offer on screen now is on screen again, and its wait is not started anew.
    static void keepOfferThroughReload();

    static constexpr int kDefaultPrizeAmount = 10;
    static constexpr int kDefaultPrizeTimeInterval = 6;  // hours
    int prizeAmount = kDefaultPrizeAmount;
    int prizeTimeInterval = kDefaultPrizeTimeInterval;  // hours
    std::int64_t timestamp = 0;
    bool tapFlag = false;

    pf::WorldText* offerText = nullptr;
    pf::Collider* touchArea = nullptr;  // on "FreeCoinsButton"

    void Start() override;
    void Update() override;

private:
    pf::Routine enableTouchAreaLater();
    pf::Routine claim();
    bool touchable_ = false;
    static inline bool offerOnScreen_ = false;  // the last menu built showed the offer untaken
    static inline bool keepOffer_ = false;      // the next Start continues that visit
};

// The offer as the menu places it: object "FreeCoins" with the text and the touch area
// "FreeCoinsButton" beneath it, centred on `position` in world units.
FreeCoinController& buildFreeCoinOffer(pf::Vector3 position, pf::Transform* parent = nullptr);
