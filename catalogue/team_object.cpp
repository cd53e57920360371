/*
 * Works out what a team shows: its name, logo texture, material and sprite, and whether it is in a
 * league. Name and logo lookups ask the player's change store first and fall back to the team's
 * own fields. Loaded, decoded and masked images are kept in the team object, so the getters change
 * its state and a later call may return the same texture.
 */
#include "catalogue/team_object.h"

#include <algorithm>

#include "catalogue/catalogue_language.h"
#include "catalogue/data_import_manager.h"
#include "catalogue/ring_logo_hooks.h"
#include "catalogue/texture_util.h"
#include "platform/log/log.h"

using namespace pf;

namespace {

// A logo that fails to load is replaced by the "default" image; the result is still null when that
// one fails too.
std::shared_ptr<Texture> logoOrDefault(const std::optional<std::string>& icon) {
    if (auto t = TextureUtil::LoadTexture(icon.value_or(""))) return t;
    return TextureUtil::LoadTexture("default");
}

}  // namespace

bool TeamObject::belongsTo(const std::string& shortName) const {
    return leaguesShortName &&
           std::find(leaguesShortName->begin(), leaguesShortName->end(), shortName) != leaguesShortName->end();
}

std::string TeamObject::getName(bool arabicFix) const {
    // An empty name stays empty even when the player stored a new one.
    if (!name || name->empty()) {
        log::info("Name is null");
        return {};
    }
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    if (store.teamHasNameChange(teamId)) {
        auto changed = store.getNewName(teamId);
        // A stored but empty name yields an empty string here, not the team's own name.
        if (!changed || changed->empty()) return {};
        return arabicFix ? displayForm(*changed, true) : *changed;
    }
    // Reached only without a name record, so a player's new name wins in every language.
    if (currentCatalogueLanguage() != CatalogueLanguage::Arabic) return *name;
    if (!arabicName || arabicName->empty()) return *name;
    return arabicFix ? displayForm(*arabicName) : *arabicName;
}

std::shared_ptr<Texture> TeamObject::getTeamIcon(bool applyMask, const Ring* ring) {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    if (store.teamHasLogoChange(teamId)) {
        auto bytes = store.getNewLogo(teamId);
        // A stored logo that does not decode leaves the built-in logo in place.
        if (auto decoded = bytes && !bytes->empty() ? TextureUtil::DecodeLogo(*bytes) : nullptr) {
            // Stored logos are decoded on each call, and teamTexture is replaced even when a ring
            // or mask result is returned.
            teamTexture = decoded;
            if (RingLogoHooks::isFrame(ring)) return RingLogoHooks::frame(decoded, *ring);
            if (!applyMask) return decoded;
            // Masked anew from the stored logo, which may have changed since the last call.
            maskTexture = RingLogoHooks::mask(decoded);
            return maskTexture;
        }
    }
    if (RingLogoHooks::isFrame(ring)) {
        teamTexture = logoOrDefault(teamIcon);
        return RingLogoHooks::frame(teamTexture, *ring);
    }
    // Without a logo name the result is null, whereas the ring branch above falls back to the
    // default image.
    if (!teamIcon) return nullptr;
    if (applyMask && maskTexture) return maskTexture;
    if (!applyMask && teamTexture) return teamTexture;
    // A first masked request reloads the logo by name even if teamTexture is already set.
    teamTexture = logoOrDefault(teamIcon);
    if (!applyMask) return teamTexture;
    maskTexture = RingLogoHooks::mask(teamTexture);
    return maskTexture;
}

std::shared_ptr<Material> TeamObject::getTeamMaterial(bool applyMask) {
    if (!applyMask && teamMaterial) return teamMaterial;
    auto icon = getTeamIcon(applyMask, nullptr);
    if (!icon) return nullptr;
    auto material = Material::Create("Unlit/Transparent");
    if (!material) return nullptr;
    material->mainTexture = std::move(icon);
    // Only the unmasked material is kept; each masked call builds a new one.
    if (!applyMask) teamMaterial = material;
    return material;
}

std::optional<Sprite> TeamObject::GetSprite() {
    // Called for its side effect of filling teamTexture; the returned texture is not needed.
    if (!teamTexture) getTeamIcon(false, nullptr);
    return Sprite::Whole(teamTexture);
}
