#include "match/hud/game_summary_manager.h"

#include <string>

#include "catalogue/data_import_manager.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/opponent_ai.h"
#include "match/player_ai.h"
#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"

using namespace pf;

namespace {

void setNumber(WorldText* text, int value) {
    if (text) text->text = std::to_string(value);
}

// A room property that is a number, written into `text` when present.
void setFromRoom(MatchRoom* room, WorldText* text, const char* key) {
    // Without a room or a numeric value the text keeps what it already shows.
    if (!text || !room) return;
    auto v = room->roomProperty(key);
    if (v && v->is_number()) text->text = std::to_string(v->get<int>());
}

}  // namespace

void GameSummaryManager::Awake() { match_ = &MatchContext::require(); }

void GameSummaryManager::OnEnable() {
    // Later openings keep the figures of the first one.
    if (shown_) return;
    shown_ = true;
    showSummary();
}

void GameSummaryManager::showSummary() {
    if (!gameController)
        if (GameObject* gc = GameObject::FindWithTag("GameController")) gameController = gc->GetComponent<GlobalGameManager>();
    const MatchState& s = match_->state;
    MatchRoom* room = match_->services().room;

    auto& catalogue = DataImportManager::Instance();
    const int sideA = playerAI ? playerAI->getPlayerATeamId() : 0;
    // Against the CPU side B is the CPU's team; asking the human side for it would draw a new one.
    int sideB = 0;
    if (s.gameMode == GameMode::AgainstCpu && opponentAI) sideB = opponentAI->getPlayerBTeamId();
    else if (playerAI) sideB = playerAI->getPlayerBTeamId(-1);
    const bool online = gameController ? s.isOnline : s.gameMode == GameMode::Online;
    // Online the first column is the host's: on the guest that is side B, so each logo stands
    // beside its own team's numbers.
    const bool guest = online && !(gameController && s.isServer);
    const int p1Team = guest ? sideB : sideA, p2Team = guest ? sideA : sideB;
    if (uiP1Flag && p1Team > 0) uiP1Flag->texture = catalogue.getTeamById(p1Team)->getTeamIcon(p1Team == sideA, nullptr);
    if (uiP2Flag && p2Team > 0) uiP2Flag->texture = catalogue.getTeamById(p2Team)->getTeamIcon(p2Team == sideA, nullptr);
    if (online) {
        setFromRoom(room, uiP1Pass, "serverPassCount");
        setFromRoom(room, uiP1Shoots, "serverShootCount");
        setFromRoom(room, uiP1ShootsToGate, "serverShootToGate");
        setFromRoom(room, uiP2Pass, "clientPassCount");
        setFromRoom(room, uiP2Shoots, "clientShootCount");
        setFromRoom(room, uiP2ShootsToGate, "clientShootToGate");
        const bool host = gameController && s.isServer;
        setNumber(uiP1Goals, host ? s.playerGoals : s.opponentGoals);
        setNumber(uiP2Goals, host ? s.opponentGoals : s.playerGoals);
        return;
    }
    setNumber(uiP1Pass, s.playerPasses);
    setNumber(uiP1Goals, s.playerGoals);
    setNumber(uiP1Shoots, s.playerShoots);
    setNumber(uiP1ShootsToGate, s.playerShootToGate);
    setNumber(uiP2Pass, s.opponentPasses);
    setNumber(uiP2Goals, s.opponentGoals);
    setNumber(uiP2Shoots, s.opponentShoots);
    setNumber(uiP2ShootsToGate, s.opponentShootToGate);
}
