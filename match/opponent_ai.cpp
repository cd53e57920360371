#include "match/opponent_ai.h"

#include <string>

#include "match/formation_manager.h"
#include "match/global_game_manager.h"
#include "match/opponent_unit_controller.h"
#include "match/player_ai.h"
#include "platform/prefs/player_prefs.h"

using namespace pf;

void OpponentAI::Start() {
    gameController = GameObject::FindWithTag("GameController");
    target = GameObject::FindWithTag("ball");
    PlayerBasketCenter = GameObject::FindWithTag("PlayerBasketCenter");
    opponentCanShoot = true;
    canPerformCrazyMove = true;
    canChangeFormation = true;
    opponentFormation = PlayerPrefs::GetInt("OpponentFormation", 3);

    myTeam = GameObject::FindGameObjectsWithTag("Opponent");
    int n = 1;
    for (GameObject* unit : myTeam) {
        unit->setName("Opponent-Player-" + std::to_string(n));
        if (auto* c = unit->GetComponent<OpponentUnitController>()) c->unitIndex = n;
        ++n;
    }
    PlayerAI::dressUnits(myTeam, getPlayerBTeamId(), false);

    if (GlobalGameManager::isPenaltyKick) {
        StartRoutine(goToPosition(myTeam, GlobalGameManager::AIDestination, 1));
    } else {
        StartRoutine(changeFormation(opponentFormation, 1));
        canChangeFormation = false;
    }
}

void OpponentAI::Update() {
    if (!GlobalGameManager::opponentsTurn || !opponentCanShoot) return;
    // The kick of the CPU's turn starts here.
}

int OpponentAI::findPlayerBTeamId() {
    if (PlayerPrefs::HasKey("league-id-2") && PlayerPrefs::HasKey("team-id-2"))
        return PlayerPrefs::GetInt("team-id-2");
    if (PlayerPrefs::HasKey("Player2Flag")) PlayerPrefs::DeleteKey("Player2Flag");
    return 1;
}

int OpponentAI::getPlayerBTeamId() {
    if (oppTeamId == 0) oppTeamId = findPlayerBTeamId();
    return oppTeamId;
}

Routine OpponentAI::changeFormation(int formationIndex, float speed) {
    std::vector<Vector3> targets;
    for (size_t i = 0; i < myTeam.size(); ++i) {
        Vector3 p = FormationManager::getPositionInFormation(formationIndex, static_cast<int>(i));
        targets.push_back({-p.x, p.y, FormationManager::fixedZ});
    }
    co_await FormationManager::glideUnits(myTeam, targets, speed);
    canChangeFormation = true;
}

Routine OpponentAI::goToPosition(std::vector<GameObject*> units, Vector3 pos, float speed) {
    if (units.empty()) co_return;
    co_await FormationManager::glideUnit(units.front(), pos, speed);
}
