/*
 * Keeps the advert choice as a string preference and a status that says whether the player must be
 * asked. Update() checks the stored string and sets the status, which stays Unknown until then
 * unless store() or Reset() runs. Those two write the preference, save it, set the status and then
 * call onChanged. The choice itself is not cached: consent() parses the preference on each call,
 * so it works before Update() as well.
 */
#include "ads_analytics/consent_information.h"

#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

using pf::PlayerPrefs;

const char* ConsentInformation::name(AdsConsent c) {
    switch (c) {
        case AdsConsent::Personalised: return "personalised";
        case AdsConsent::NonPersonalised: return "non_personalised";
        case AdsConsent::None: return "none";
    }
    return "none";
}

std::optional<AdsConsent> ConsentInformation::parse(const std::string& value) {
    // Compares against name(), so reading and writing share one spelling. The match is exact:
    // "None" or an empty string gives nullopt.
    for (AdsConsent c : {AdsConsent::Personalised, AdsConsent::NonPersonalised, AdsConsent::None})
        if (value == name(c)) return c;
    return std::nullopt;
}

void ConsentInformation::Update(const ConsentRequestParameters&,
                                const std::function<void(std::optional<FormError>)>& onUpdated) {
    if (PlayerPrefs::HasKey(kKey) && !parse(PlayerPrefs::GetString(kKey, ""))) {
        // An unreadable choice is no choice: the player is asked again rather than assumed to agree.
        pf::log::errorf("Unknown stored advert consent \"{}\"; asking again", PlayerPrefs::GetString(kKey, ""));
        PlayerPrefs::DeleteKey(kKey);
    }
    // Checked again because the block above may just have deleted the key.
    if (PlayerPrefs::HasKey(kKey)) status_ = ConsentStatus::Obtained;
    else status_ = askWhenUnset ? ConsentStatus::Required : ConsentStatus::NotRequired;
    // Read from this device, so the update itself cannot fail.
    if (onUpdated) onUpdated(std::nullopt);
}

ConsentStatus ConsentInformation::status() { return status_; }

AdsConsent ConsentInformation::consent() {
    // Missing and unreadable values both fall to None, so adverts need an explicit choice.
    return parse(PlayerPrefs::GetString(kKey, "")).value_or(AdsConsent::None);
}

bool ConsentInformation::CanRequestAds() { return consent() != AdsConsent::None; }

PrivacyOptionsRequirement ConsentInformation::PrivacyOptionsRequirementStatus() {
    // The choice can always be changed once the game has read it.
    return status_ == ConsentStatus::Unknown ? PrivacyOptionsRequirement::Unknown
                                             : PrivacyOptionsRequirement::Required;
}

std::string ConsentInformation::storedValue() {
    // Unlike consent(), this tells "never chosen" from "none", and it returns the stored text
    // unparsed.
    if (!PlayerPrefs::HasKey(kKey)) return "unset";
    return PlayerPrefs::GetString(kKey, "");
}

void ConsentInformation::store(AdsConsent choice) {
    PlayerPrefs::SetString(kKey, name(choice));
    PlayerPrefs::Save();
    // Set before onChanged runs, so a listener sees both the new choice and the new status.
    status_ = ConsentStatus::Obtained;
    pf::log::infof("Advert consent: {}", name(choice));
    if (onChanged) onChanged();
}

void ConsentInformation::Reset() {
    PlayerPrefs::DeleteKey(kKey);
    PlayerPrefs::Save();
    // The same rule as in Update() for a missing key; the status changes at once, not at the next
    // start.
    status_ = askWhenUnset ? ConsentStatus::Required : ConsentStatus::NotRequired;
    pf::log::info("Advert consent reset");
    if (onChanged) onChanged();
}

void ConsentInformation::resetForTests() {
    // Leaves the stored preference alone; a test that needs it unset must delete the key itself.
    askWhenUnset = true;
    onChanged = nullptr;
    status_ = ConsentStatus::Unknown;
}
