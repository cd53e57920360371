#pragma once
// The CPU side: line-up of its units, team lookup and formation moves. Its kick is added on top.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class OpponentAI : public pf::Component {
public:
    static inline bool opponentCanShoot = true;
    static inline bool canPerformCrazyMove = true;
    static inline std::vector<pf::GameObject*> myTeam;
    static inline int opponentFormation = 3;
    static inline bool canChangeFormation = true;

    pf::GameObject* gameController = nullptr;
    pf::GameObject* target = nullptr;              // the ball
    pf::GameObject* PlayerBasketCenter = nullptr;  // centre of side A's goal
    int oppTeamId = 0;                             // cached; 0 means none found yet

    void Start() override;
    void Update() override;

    int findPlayerBTeamId();
    int getPlayerBTeamId();

    // Always mirrored to positive x.
    pf::Routine changeFormation(int formationIndex, float speed);
    pf::Routine goToPosition(std::vector<pf::GameObject*> units, pf::Vector3 pos, float speed);
};
