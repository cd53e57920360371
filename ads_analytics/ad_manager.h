#pragma once
// Asks for the player's advertising consent when the game starts and only then lets the advert
// service start; the privacy options button lets the player change the choice later and the
// reset button forgets it. A change takes effect at once: adverts stop when consent is
// withdrawn and start when it is given.
#include <optional>

#include "ads_analytics/consent_information.h"
#include "platform/core/game_object.h"
#include "platform/core/single_instance.h"

namespace pf {
class Button;
}

class AdManager : public pf::SingleInstance<AdManager> {
public:
    // Optional; the menu's privacy button is attached each time a menu is built.
    pf::Button* privacyButton = nullptr;
    pf::Button* resetButton = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ConsentStart();
    void OnConsentInfoUpdated(std::optional<FormError> error);
    void ShowPrivacyOptionsForm();
    void ResetConsentState();

    // Binds a privacy button built after start (the menu's, on each visit).
    void attachPrivacyButton(pf::Button& button);

private:
    void wire(pf::Button* privacy, pf::Button* reset);
    void applyConsent();
    void refreshPrivacyButton();
    pf::GameObject::Ref privacyObject_;
};
