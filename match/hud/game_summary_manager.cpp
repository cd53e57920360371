#include "match/hud/game_summary_manager.h"

#include <string>

#include "catalogue/data_import_manager.h"
#include "match/global_game_manager.h"
#include "match/match_collaborators.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

void setNumber(WorldText* text, int value) {
    if (text) text->text = std::to_string(value);
}

// A room property that is a whole number, written into `text` when present.
void setFromRoom(WorldText* text, const char* key) {
    if (!text || !MatchServices::room) return;
    auto v = MatchServices::room->roomProperty(key);
    if (v && v->is_number()) text->text = std::to_string(v->get<int>());
}

}  // namespace

void GameSummaryManager::OnEnable() {
    if (shown_) return;
    shown_ = true;
    showSummary();
}

void GameSummaryManager::showSummary() {
    if (!gameController)
        if (GameObject* gc = GameObject::FindWithTag("GameController")) gameController = gc->GetComponent<GlobalGameManager>();
    using G = GlobalGameManager;

    auto& catalogue = DataImportManager::Instance();
    if (playerAI && uiP1Flag) uiP1Flag->texture = catalogue.getTeamById(playerAI->getPlayerATeamId())->getTeamIcon(true, nullptr);
    // Against the CPU side B is the CPU's team; asking the human side for it would draw a new one.
    int sideB = 0;
    if (G::gameMode == 0 && opponentAI) sideB = opponentAI->getPlayerBTeamId();
    else if (playerAI) sideB = playerAI->getPlayerBTeamId(-1);
    if (uiP2Flag && sideB > 0) uiP2Flag->texture = catalogue.getTeamById(sideB)->getTeamIcon(false, nullptr);

    const bool online = gameController ? gameController->isOnline : G::gameMode == 3;
    if (online) {
        setFromRoom(uiP1Pass, "serverPassCount");
        setFromRoom(uiP1Shoots, "serverShootCount");
        setFromRoom(uiP1ShootsToGate, "serverShootToGate");
        setFromRoom(uiP2Pass, "clientPassCount");
        setFromRoom(uiP2Shoots, "clientShootCount");
        setFromRoom(uiP2ShootsToGate, "clientShootToGate");
        const bool host = gameController && gameController->isServer;
        setNumber(uiP1Goals, host ? G::playerGoals : G::opponentGoals);
        setNumber(uiP2Goals, host ? G::opponentGoals : G::playerGoals);
        return;
    }
    setNumber(uiP1Pass, G::playerPasses);
    setNumber(uiP1Goals, G::playerGoals);
    setNumber(uiP1Shoots, G::playerShoots);
    setNumber(uiP1ShootsToGate, G::playerShootToGate);
    setNumber(uiP2Pass, G::opponentPasses);
    setNumber(uiP2Goals, G::opponentGoals);
    setNumber(uiP2Shoots, G::opponentShoots);
    setNumber(uiP2ShootsToGate, G::opponentShootToGate);
}
