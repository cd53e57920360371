#include "match/team_dressing.h"

#include "catalogue/data_import_manager.h"
#include "catalogue/team_object.h"
#include "match/global_game_manager.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

// The logo fills the disc inside its white rim (disc radius 0.9).
constexpr float kLogoSize = 1.62f;
constexpr int kLogoOrder = 10;  // with the disc, under its rim

std::shared_ptr<TeamObject> teamFor(int teamId) {
    auto& catalogue = DataImportManager::Instance();
    auto team = catalogue.getTeamById(teamId);
    // A lookup that finds no team falls back to a random built-in one.
    if (!team || team->teamId == TeamObject::kPlaceholderId) team = catalogue.getTeamById(Random::Range(1, 32));
    return team;
}

void dress(const std::vector<GameObject*>& units, int teamId, bool sideA) {
    auto team = teamFor(teamId);
    if (!team) return;
    auto icon = team->getTeamIcon(sideA, sideA ? GlobalGameManager::ring.get() : nullptr);
    if (!icon) return;
    for (GameObject* unit : units) {
        Transform* existing = unit->transform().Find("Logo");
        GameObject& logo = existing ? existing->gameObject() : GameObject::Create("Logo", &unit->transform());
        auto* sprite = logo.GetComponent<SpriteRenderer>();
        if (!sprite) sprite = &logo.AddComponent<SpriteRenderer>();
        sprite->texture = icon;
        sprite->size = {kLogoSize, kLogoSize};
        sprite->sortingOrder = kLogoOrder;
        if (auto* disc = unit->GetComponent<ShapeRenderer>()) disc->color = Color::white();
    }
}

std::string nameOf(int teamId) {
    auto team = DataImportManager::Instance().getTeamById(teamId);
    return team ? team->getLatinName() : std::string();
}

}  // namespace

void installTeamDressing() {
    PlayerAI::dressUnitsWith = dress;
    MatchServices::teamAName = [] {
        GameObject* go = GameObject::FindWithTag("playerAI");
        auto* ai = go ? go->GetComponent<PlayerAI>() : nullptr;
        return ai ? nameOf(ai->getPlayerATeamId()) : std::string();
    };
    MatchServices::teamBName = [] {
        if (GlobalGameManager::gameMode != 0) {
            GameObject* go = GameObject::FindWithTag("playerAI");
            auto* ai = go ? go->GetComponent<PlayerAI>() : nullptr;
            if (ai) return nameOf(ai->getPlayerBTeamId(-1));
        }
        GameObject* go = GameObject::FindWithTag("opponentAI");
        auto* cpu = go ? go->GetComponent<OpponentAI>() : nullptr;
        return cpu ? nameOf(cpu->getPlayerBTeamId()) : std::string();
    };
}
