/*
 * Answers questions about one cup by laying the player's stored changes over the cup's own record.
 * The getters ask the changes tracker, by cup id, whether a change exists and otherwise use the
 * record's fields or search the catalogue. The record's fields are not rewritten by a change,
 * apart from the icon texture being cached on first use, so removing a change brings the built-in
 * value back.
 */
#include "catalogue/cup32_teams.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/catalogue_language.h"
#include "catalogue/data_import_manager.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"
#include "catalogue/texture_util.h"

using namespace pf;

std::string Cup32Teams::getName(bool fixAra) const {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    // A stored name replaces the names of all languages, and a stored name that is empty or absent
    // shows as empty and does not bring back the record's name.
    if (store.cupHasNameChange(cupId)) {
        auto changed = store.getNewCupName(cupId);
        if (!changed || changed->empty()) return {};
        return fixAra ? displayForm(*changed) : *changed;
    }
    // No fall-back to the English name when the language's own field is empty.
    switch (currentCatalogueLanguage()) {
        case CatalogueLanguage::French: return frenchName.value_or("");
        case CatalogueLanguage::Spanish: return spanishName.value_or("");
        case CatalogueLanguage::Portuguese: return portugueseName.value_or("");
        case CatalogueLanguage::Other: return cupName.value_or("");
        case CatalogueLanguage::Arabic: break;
    }
    std::string ar = arabicName.value_or("");
    return fixAra && !ar.empty() ? displayForm(ar) : ar;
}

std::shared_ptr<Texture> Cup32Teams::getCupIcon() {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    // The player's logo is returned without being put in cupTexture, which holds only the record's
    // own icon. If it gives no texture, the record's icon is used.
    if (store.cupHasLogoChange(cupId))
        if (auto decoded = store.getNewCupLogoTexture(cupId)) return decoded;
    if (!iconName) return nullptr;
    if (cupTexture) return cupTexture;
    cupTexture = TextureUtil::LoadTexture(*iconName);
    // The default picture is cached like a real icon, so a missing icon file is looked for once
    // and not at every call.
    if (!cupTexture) cupTexture = TextureUtil::LoadTexture("default");
    return cupTexture;
}

std::vector<std::shared_ptr<LeagueObject>> Cup32Teams::getLeagues() const {
    auto& catalogue = DataImportManager::Instance();
    auto& store = catalogue.getTeamChangesTracker();
    std::vector<std::shared_ptr<LeagueObject>> out;
    if (store.cupHasLeagueChange(cupId)) {
        // A stored id whose league is gone still yields an entry, because getLeagueById returns a
        // placeholder and never null.
        if (auto ids = store.getNewCupLeagues(cupId))
            for (auto id : *ids) out.push_back(catalogue.getLeagueById(id));
        return out;
    }
    // This list is sorted by league name, so the result is too. The id comparison below is done in
    // 64 bits because a large league id plus the offset could overflow 32.
    for (const auto& league : catalogue.getLeagues()) {
        auto leagueCups = league->getCups();
        if (!leagueCups) continue;
        if (shortName && std::find(leagueCups->begin(), leagueCups->end(), *shortName) != leagueCups->end())
            out.push_back(league);
        // A league cup also finds its league by id, so a league naming it too is listed twice.
        if (cupId == std::int64_t{league->leagueId} + LeagueObject::kLeagueCupOffset) out.push_back(league);
    }
    return out;
}

std::vector<std::shared_ptr<TeamObject>> Cup32Teams::getDefaultTeams(bool /*OrderByStrength*/) const {
    auto& catalogue = DataImportManager::Instance();
    auto& store = catalogue.getTeamChangesTracker();
    std::vector<std::shared_ptr<TeamObject>> out;
    if (store.cupHasDefaultTeamsChange(cupId)) {
        if (auto ids = store.getNewCupDefaultTeams(cupId))
            for (auto id : *ids) out.push_back(catalogue.getTeamById(id));
        return out;
    }
    // Entrants come in catalogue order and the first ones are taken. With a size of 32, 40
    // entrants are cut to the first 32, while 31 entrants give an empty list and not a partial
    // one.
    auto entrants = catalogue.getTeamsWithShortName(shortName);
    // The record's own size: a stored size change does not seed more or fewer teams.
    if (size < 0 || entrants.size() < size_t(size)) return out;
    entrants.resize(size_t(size));
    return entrants;
}

std::int32_t Cup32Teams::getCupSize() const {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    return store.cupHasSizeChange(cupId) ? store.getNewCupSize(cupId) : size;
}

bool Cup32Teams::HasGroups() const {
    auto& store = DataImportManager::Instance().getTeamChangesTracker();
    return store.cupHasGroupChange(cupId) ? store.getNewCupGroups(cupId) : groups;
}
