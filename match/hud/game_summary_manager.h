#pragma once
// The statistics summary of a finished match, filled when its panel first shows.
#include "platform/core/component.h"

namespace pf {
class SpriteRenderer;
class WorldText;
}  // namespace pf
class GlobalGameManager;
class MatchContext;
class PlayerAI;
class OpponentAI;

class GameSummaryManager : public pf::Component {
public:
    pf::SpriteRenderer* uiP1Flag = nullptr;
    pf::SpriteRenderer* uiP2Flag = nullptr;
    pf::WorldText* uiP1Goals = nullptr;
    pf::WorldText* uiP2Goals = nullptr;
    pf::WorldText* uiP1Shoots = nullptr;
    pf::WorldText* uiP2Shoots = nullptr;
    pf::WorldText* uiP1Pass = nullptr;
    pf::WorldText* uiP2Pass = nullptr;
    pf::WorldText* uiP1ShootsToGate = nullptr;
    pf::WorldText* uiP2ShootsToGate = nullptr;
    PlayerAI* playerAI = nullptr;
    OpponentAI* opponentAI = nullptr;  // side B's team against the CPU
    GlobalGameManager* gameController = nullptr;

    void showSummary();
    void Awake() override;
    void OnEnable() override;

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives the panel
    bool shown_ = false;
};
