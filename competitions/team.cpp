#include "competitions/team.h"

#include "catalogue/data_import_manager.h"

std::shared_ptr<TeamObject> Team::getTeamObject() const { return DataImportManager::Instance().getTeamById(teamId); }

std::string Team::getName() const { return getTeamObject()->getName(true); }

std::string Team::getLatinName() const { return getTeamObject()->getLatinName(); }

std::shared_ptr<pf::Texture> Team::getTeamTexture() const {
    auto record = getTeamObject();
    if (auto icon = record->getTeamIcon(false, nullptr)) return icon;
    // The "Deleted Team" placeholder names no logo; its sprite carries the "default" one.
    auto sprite = record->GetSprite();
    return sprite ? sprite->texture : nullptr;
}

std::optional<Sprite> Team::getTeamSprite() const { return getTeamObject()->GetSprite(); }

std::shared_ptr<pf::Material> Team::getTeamMaterial() const { return getTeamObject()->getTeamMaterial(false); }

std::int32_t Team::getStrength() const {
    // Walks the list itself: the placeholder getTeamById builds loads a logo on every call,
    // and simulations ask for strengths thousands of times.
    for (const auto& t : DataImportManager::Instance().teams)
        if (t->teamId == teamId) return t->strength;
    return 0;
}
