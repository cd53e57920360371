#pragma once
// The player's advertising consent, kept in the preference "adsConsent": "personalised",
// "non_personalised" or "none". Until the player has chosen, the form is required (or, where the
// game runs without anyone to ask, consent reads as "none" without anything being stored).
#include <functional>
#include <optional>
#include <string>

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
enum class PrivacyOptionsRequirement { Unknown, Required, NotRequired };
enum class AdsConsent { Personalised, NonPersonalised, None };

class ConsentInformation {
public:
    static constexpr const char* kKey = "adsConsent";
    // Whether a missing choice brings up the form at start; false for a headless run without
    // adverts asked for, so scripts are never stopped by it.
    static inline bool askWhenUnset = true;

    // Reads the stored choice. A stored value that is not one of the three is logged and dropped,
    // so the form is asked again.
    static void Update(const ConsentRequestParameters& request,
                       const std::function<void(std::optional<FormError>)>& onUpdated);
    static ConsentStatus status();
    static bool CanRequestAds();
    static PrivacyOptionsRequirement PrivacyOptionsRequirementStatus();
    // The choice in force: the stored one, or None while unset.
    static AdsConsent consent();
    // "personalised", "non_personalised", "none", or "unset" when nothing is stored.
    static std::string storedValue();
    static void store(AdsConsent choice);
    // Forgets the stored choice: the form is asked again at the next start.
    static void Reset();

    static const char* name(AdsConsent c);
    static std::optional<AdsConsent> parse(const std::string& value);

    // Runs after every change of the stored choice (from the form, privacy options or a reset).
    static inline std::function<void()> onChanged;

    static void resetForTests();

private:
    static inline ConsentStatus status_ = ConsentStatus::Unknown;
};
