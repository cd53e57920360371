/*
 * Answers for a league's name, logo, cups and teams. Name, logo and cups first ask the team
 * changes tracker by leagueId and turn to the record's own fields when it holds no change; teams
 * come from the import manager. The loaded texture and the material are kept in the record, so
 * later calls can reuse them.
 */
#include "catalogue/league_object.h"

#include <algorithm>
#include <exception>

#include "catalogue/catalogue_language.h"
#include "catalogue/data_import_manager.h"
#include "catalogue/name_collation.h"
#include "catalogue/team_object.h"
#include "catalogue/texture_util.h"
#include "platform/log/log.h"

using namespace pf;

std::string LeagueObject::getName(bool fixAra) const {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    if (store.leagueHasNameChange(leagueId)) {
        auto changed = store.getNewLeagueName(leagueId);
        // A recorded change whose name is missing or empty gives an empty name, not the built-in
        // one.
        if (!changed || changed->empty()) return {};
        return fixAra ? displayForm(*changed) : *changed;
    }
    if (currentCatalogueLanguage() != CatalogueLanguage::Arabic) return leagueName.value_or("");
    // No fall-back to the default name here: an empty Arabic name shows as empty.
    std::string ar = arabicName.value_or("");
    return fixAra && !ar.empty() ? displayForm(ar) : ar;
}

std::shared_ptr<Texture> LeagueObject::getLeagueIcon() {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    if (store.leagueHasLogoChange(leagueId)) {
        auto bytes = store.getNewLeagueLogo(leagueId);
        // Missing, empty or undecodable bytes do not end the lookup: it goes on to the leagueIcon
        // path below.
        if (auto decoded = bytes && !bytes->empty() ? TextureUtil::DecodeLogo(*bytes) : nullptr) {
            leagueTexture = decoded;
            return decoded;
        }
    }
    if (!leagueIcon) return nullptr;
    if (leagueTexture) return leagueTexture;
    leagueTexture = TextureUtil::LoadTexture(*leagueIcon);
    return leagueTexture;
}

std::shared_ptr<Material> LeagueObject::GetMaterial() {
    if (leagueMaterial) return leagueMaterial;
    auto icon = getLeagueIcon();
    // Returning before a material is made leaves leagueMaterial unset, so a later call tries
    // again.
    if (!icon) return nullptr;
    leagueMaterial = Material::Create("Unlit/Transparent");
    if (leagueMaterial) leagueMaterial->mainTexture = std::move(icon);
    return leagueMaterial;
}

std::optional<std::vector<std::string>> LeagueObject::getCups() const {
    try {
        auto& store = DataImportManager::Instance().getTeamChangesTracker();
        if (store.leagueHasCupChange(leagueId)) return store.getNewCups(leagueId);
        return cups;
    } catch (const std::exception& e) {
        log::error("Error getting cups for league: " + leagueName.value_or("") + " - " + e.what());
        // A failure gives a present but empty list, distinct from the nullopt that `cups` may
        // hold.
        return std::vector<std::string>{};
    }
}

std::vector<std::shared_ptr<TeamObject>> LeagueObject::getTeams(bool sort) const {
    auto list = DataImportManager::Instance().getTeamsForLeague(leagueId);
    if (!sort) return list;
    // By the name as written, not as shaped for display: shaped Arabic runs in visual order.
    catalogue::sortByName(list, [](const std::shared_ptr<TeamObject>& t) { return t->getName(false); });
    return list;
}
