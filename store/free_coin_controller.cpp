#include "store/free_coin_controller.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/scene_manager.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/number_format.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/world_renderers.h"
#include "store/coin_manager.h"
#include "store/store_taps.h"

using namespace pf;

namespace {
// Subtracted from Unix time: 28800 becomes 0, and anything earlier is negative.
constexpr std::int64_t kBaseTimeUnix = 8 * 3600;  // 1970-01-01 08:00:00 UTC
}

std::string FreeCoinController::offerLine(int amount, int hours) {
    return localizedWithNumbers("Store", "FREE_MONEY_OFFER", {amount, hours},
                                "+{0} money every {1, plural, one {hour} other {# hours}}!");
}

std::int64_t FreeCoinController::secondsSinceBaseTime() {
    // A replaced clock bypasses the subtraction below, so it must already count from the 08:00
    // origin.
    if (clock) return clock();
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count() - kBaseTimeUnix;
}

std::optional<std::int64_t> FreeCoinController::storedLastPlayTime() {
    if (!PlayerPrefs::HasKey(wallet::kLastPlayTimeKey)) return std::nullopt;
    const std::string text = PlayerPrefs::GetString(wallet::kLastPlayTimeKey, "");
    // Empty text sends the read to the int form, the one storeLastPlayTime uses for times that fit
    // 32 bits.
    if (text.empty()) return PlayerPrefs::GetInt(wallet::kLastPlayTimeKey, 0);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that isn't a digit, so "123x" parses as 123 and is
    // caught only by the end check. A number too large for 64 bits sets the error code. Either way
    // Start treats the offer as due.
    if (ec != std::errc() || end != text.data() + text.size()) {
        log::errorf("lastPlayTime \"{}\" is not a time; the free coins are offered again", text);
        return std::nullopt;
    }
    return value;
}

void FreeCoinController::storeLastPlayTime(std::int64_t seconds) {
    // 2147483647 is still written as an int; 2147483648 becomes a string.
    if (seconds >= std::numeric_limits<std::int32_t>::min() && seconds <= std::numeric_limits<std::int32_t>::max())
        PlayerPrefs::SetInt(wallet::kLastPlayTimeKey, static_cast<std::int32_t>(seconds));
    else
        PlayerPrefs::SetString(wallet::kLastPlayTimeKey, std::to_string(seconds));
}

void FreeCoinController::Start() {
    if (touchArea) touchArea->setEnabled(false);
    touchable_ = false;
    tapFlag = false;
    if (offerText) offerText->text = offerLine(prizeAmount, prizeTimeInterval);
    timestamp = secondsSinceBaseTime();
    const bool continued = std::exchange(keepOffer_, false) && offerOnScreen_;
    const std::optional<std::int64_t> last = storedLastPlayTime();
    if (!continued && last && timestamp - *last < static_cast<std::int64_t>(prizeTimeInterval) * 3600) {
        offerOnScreen_ = false;
        gameObject().SetActive(false);
        return;
    }
    if (!continued) storeLastPlayTime(timestamp);
    offerOnScreen_ = true;
    StartRoutine(enableTouchAreaLater());
}

void FreeCoinController::keepOfferThroughReload() { keepOffer_ = true; }

// Until the second is over both the collider and touchable_ are off, so Update takes no tap.
Routine FreeCoinController::enableTouchAreaLater() {
    co_await wait(1);
    if (touchArea) touchArea->setEnabled(true);
    touchable_ = true;
}

void FreeCoinController::Update() {
    if (tapFlag || !touchable_) return;
    GameObject* hit = store::tappedObject();
    if (!hit || hit->name() != "FreeCoinsButton") return;
    tapFlag = true;
    offerOnScreen_ = false;
    wallet::setMoney(pf::saturatingAdd(wallet::money(), prizeAmount));
    StartRoutine(claim());
}

Routine FreeCoinController::claim() {
    co_await wait(1);
    SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

FreeCoinController& buildFreeCoinOffer(Vector3 position, Transform* parent) {
    GameObject& offer = GameObject::Create("FreeCoins", parent);
    offer.transform().setPosition(position);
    auto& text = offer.AddComponent<WorldText>();
    text.fontSize = 0.45f;
    text.bold = true;
    text.color = Color::FromBytes(255, 214, 64);

    GameObject& button = GameObject::Create("FreeCoinsButton", &offer.transform());
    // setPosition takes world coordinates, so the child repeats the offer's position instead of
    // giving an offset. Update recognises the button by its object name, which has to match.
    button.transform().setPosition(position + Vector3{0, 0, 0.05f});
    auto& plate = button.AddComponent<ShapeRenderer>();
    plate.kind = ShapeKind::RoundedRect;
    plate.size = {5.2f, 0.9f};
    plate.cornerRadius = 0.3f;
    plate.color = Color(0.1f, 0.45f, 0.2f, 0.9f);
    auto& area = button.AddComponent<BoxCollider>();
    area.setSize({5.2f, 0.9f, 0.1f});

    auto& c = offer.AddComponent<FreeCoinController>();
    c.offerText = &text;
    c.touchArea = &area;
    return c;
}
