#pragma once
// The consent form: a dialog over whatever screen is showing, with the three choices of
// "adsConsent". At first start it asks until the player picks one; as the privacy options form
// it marks the current choice and also offers closing and a reset.
#include <functional>
#include <optional>

#include "ads_analytics/consent_information.h"

namespace pf {
class Button;
}

class ConsentForm {
public:
    using Dismissed = std::function<void(std::optional<FormError>)>;

    // Shows the form when the consent information says one is required, else dismisses at once.
    static void LoadAndShowConsentFormIfRequired(Dismissed onDismissed);
    // The form with the current choice marked, a close button and `resetButton` wired by the caller.
    static void ShowPrivacyOptionsForm(Dismissed onDismissed);
    // Whether a form is on screen.
    static bool isShowing();
    // The reset button of the privacy options form while it is open (null otherwise).
    static pf::Button* resetButton();
    // Runs when the privacy options form is opened, with its reset button.
    static inline std::function<void(pf::Button&)> onResetButtonBuilt;
};
