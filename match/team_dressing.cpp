#include "match/team_dressing.h"

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "match/content/match_content.h"
#include "match/match_services.h"
#include "match/pitch_builder.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// The unit's picture covers the whole disc, rim included.
constexpr float kLogoSize = 2 * pitch::kUnitRadius;
constexpr int kLogoOrder = 10;  // with the disc, over its ring

std::shared_ptr<TeamObject> teamFor(int teamId) {
    auto& catalogue = DataImportManager::Instance();
    auto team = catalogue.getTeamById(teamId);
    // A lookup that finds no team falls back to a random built-in one.
    if (!team || team->teamId == TeamObject::kPlaceholderId) team = catalogue.getTeamById(Random::Range(1, 32));
    return team;
}

match_content::TeamColours coloursOf(TeamObject& team) {
    auto badge = team.getTeamIcon(false, nullptr);
    return badge ? match_content::badgeColours(*badge) : match_content::TeamColours{Color::white(), Color::white()};
}

// Side A wears its own colours; side B changes when they would look alike.
match_content::TeamColours sideColours(TeamObject& team, bool sideA) {
    auto own = coloursOf(team);
    if (sideA) return own;
    GameObject* go = GameObject::FindWithTag("playerAI");
    auto* ai = go ? go->GetComponent<PlayerAI>() : nullptr;
    auto rival = ai ? DataImportManager::Instance().getTeamById(ai->getPlayerATeamId()) : nullptr;
    return rival ? match_content::awayColours(own, coloursOf(*rival)) : own;
}

void dress(const std::vector<GameObject*>& units, int teamId, bool sideA, const Ring* ring) {
    auto team = teamFor(teamId);
    if (!team) return;
    auto crest = team->getTeamIcon(sideA, ring);
    if (!crest) return;
    auto icon = match_content::unitDiscArt(crest, sideColours(*team, sideA));
    for (GameObject* unit : units) {
        Transform* existing = unit->transform().Find("Logo");
        GameObject& logo = existing ? existing->gameObject() : GameObject::Create("Logo", &unit->transform());
        auto* sprite = logo.GetComponent<SpriteRenderer>();
        if (!sprite) sprite = &logo.AddComponent<SpriteRenderer>();
        sprite->texture = icon;
        sprite->size = {kLogoSize, kLogoSize};
        sprite->sortingOrder = kLogoOrder;
        // The picture is the disc now: its plain shape and rim would only draw underneath.
        if (auto* disc = unit->GetComponent<ShapeRenderer>()) disc->setEnabled(false);
        if (Transform* rim = unit->transform().Find("Rim")) rim->gameObject().SetActive(false);
    }
}

std::string nameOf(int teamId) {
    auto team = DataImportManager::Instance().getTeamById(teamId);
    return team ? team->getLatinName() : std::string();
}

}  // namespace

void installTeamDressing(MatchServices& services) {
    services.dressUnits = dress;
    services.teamName = nameOf;
    services.teamExists = [](int teamId) {
        auto team = DataImportManager::Instance().getTeamById(teamId);
        return team && team->teamId != TeamObject::kPlaceholderId;
    };
}
