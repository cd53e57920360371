/*
 * Keeps a flag picture in step with the country held in the player preferences. With `playerFlag`
 * set, Start shows the stored country and Update polls the preference each frame; the edit button
 * blanks the preference, the local copy and the picture together.
 */
#include "catalogue/flag_controller.h"

#include "catalogue/texture_util.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

namespace {
constexpr const char* kCountryKey = "userCountry";
}

Image* FlagController::target() {
    if (auto* i = image.get()) return i;
    return gameObject().GetComponent<Image>();
}

void FlagController::displayFlag(std::string_view country) {
    auto flag = TextureUtil::LoadFlag(country);
    if (auto* i = target()) i->texture = std::move(flag);
}

void FlagController::Start() {
    if (playerFlag) {
        playerCountry = PlayerPrefs::GetString(kCountryKey);
        displayFlag(playerCountry);
    }
    if (editable && editButton) {
        editButton->onClick.AddListener([this, alive = gameObject().ref()] {
            // The listener may outlive this object, so it checks before touching any member.
            if (!alive) return;
            PlayerPrefs::SetString(kCountryKey, "");
            // With the copy emptied too, storing the same country again counts as a change in
            // Update.
            playerCountry.clear();
            displayFlag("");
        });
    }
}

void FlagController::Update() {
    if (!playerFlag) return;
    // A country cleared elsewhere keeps the flag shown until a new one is known.
    std::string country = PlayerPrefs::GetString(kCountryKey);
    if (country != playerCountry && !country.empty()) {
        playerCountry = country;
        displayFlag(playerCountry);
    }
}
