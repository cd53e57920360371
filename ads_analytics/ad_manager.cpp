/*
 * Asks for advertising consent at start and keeps the adverts in step with later changes. Start()
 * sets the hooks, then ConsentStart() leads through the information update and the consent form to
 * AdServiceManager::InitAds(). Changes made afterwards meet in applyConsent(), which compares the
 * consent state with whether adverts are running.
 */
#include "ads_analytics/ad_manager.h"

#include "ads_analytics/ad_service.h"
#include "ads_analytics/ad_service_manager.h"
#include "ads_analytics/consent_form.h"
#include "platform/log/log.h"
#include "platform/ui/selectable.h"

using namespace pf;

void AdManager::Awake() { claimInstance(); }

// Both hooks are static and capture this, so they are emptied before the manager goes; a later
// consent change would otherwise call into a destroyed object.
void AdManager::OnDestroy() {
    ConsentInformation::onChanged = nullptr;
    ConsentForm::onResetButtonBuilt = nullptr;
    releaseInstance();
}

void AdManager::Start() {
    wire(privacyButton, resetButton);
    // The privacy options form carries its own reset button.
    ConsentForm::onResetButtonBuilt = [this](Button& reset) { reset.onClick.AddListener([this] { ResetConsentState(); }); };
    // Changes made in a form are applied when it is dismissed.
    ConsentInformation::onChanged = [this] {
        if (!ConsentForm::isShowing()) applyConsent();
    };
    // Comes last, so the hooks above are in place before any consent change this sets off.
    ConsentStart();
}

void AdManager::wire(Button* privacy, Button* reset) {
    if (privacy) {
        privacy->onClick.AddListener([this] { ShowPrivacyOptionsForm(); });
        // Kept as a reference and not a pointer, because a menu's button can go away with its
        // menu; refreshPrivacyButton() then finds nothing and returns.
        privacyObject_ = privacy->gameObject().ref();
    }
    if (reset) reset->onClick.AddListener([this] { ResetConsentState(); });
}

// Call it once for each button built: every call adds another listener, and two would open the
// form twice on one press.
void AdManager::attachPrivacyButton(Button& button) {
    privacyButton = &button;
    wire(&button, nullptr);
    refreshPrivacyButton();
}

void AdManager::ConsentStart() {
    ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    ConsentInformation::Update(request, [this](std::optional<FormError> error) { OnConsentInfoUpdated(std::move(error)); });
}

void AdManager::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) {
        log::errorf("Consent information update failed: {}", error->Message);
        AdServiceManager::Instance().InitAds();
        return;
    }
    ConsentForm::LoadAndShowConsentFormIfRequired([this](std::optional<FormError> formError) {
        if (formError) {
            log::errorf("Consent error: {}", formError->Message);
            log::error("Consent Form Gathering Failed ");
            AdServiceManager::Instance().InitAds();
            return;
        }
        if (ConsentInformation::CanRequestAds()) AdServiceManager::Instance().InitAds();
        refreshPrivacyButton();
    });
}

void AdManager::ShowPrivacyOptionsForm() {
    ConsentForm::ShowPrivacyOptionsForm([this](std::optional<FormError> error) {
        if (error) log::errorf("Error showing privacy options form with error: {}", error->Message);
        // Runs after an error as well; applyConsent() works from the current state, so a call with
        // nothing changed starts or stops nothing.
        applyConsent();
        refreshPrivacyButton();
    });
}

void AdManager::ResetConsentState() { ConsentInformation::Reset(); }

void AdManager::refreshPrivacyButton() {
    GameObject* object = privacyObject_.get();
    if (!object) return;
    if (auto* b = object->GetComponent<Button>())
        b->interactable = ConsentInformation::PrivacyOptionsRequirementStatus() == PrivacyOptionsRequirement::Required;
}

void AdManager::applyConsent() {
    AdServiceManager& ads = AdServiceManager::Instance();
    if (!ConsentInformation::CanRequestAds()) {
        if (ads.initAds) ads.StopAds();
        return;
    }
    // Takes effect from the service's next pick(). Adverts already loaded keep the creative they
    // were given.
    if (HouseAdService* service = HouseAdService::instance())
        service->setPersonalised(ConsentInformation::consent() == AdsConsent::Personalised);
    // Consent given after start (through the privacy options) starts the adverts now.
    if (!ads.initAds && ConsentInformation::status() == ConsentStatus::Obtained) ads.InitAds();
}
