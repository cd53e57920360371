#pragma once
// The in-match formation panel the pause screen opens: one button per formation and a tick on the
// requesting side's current one. A choice is stored and takes effect at the next goal.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class GameObject;
class WorldText;
}  // namespace pf
class GlobalGameManager;
class MatchContext;

class IngameFormation : public pf::Component {
public:
    // The side it changes is the match's formationChangeRequestID (1: side A, 2: side B).
    std::vector<pf::GameObject*> availableFormationButtons;  // "BtnFormation-01" ... "-05"
    pf::GameObject* tickGo = nullptr;
    pf::WorldText* requestByLabel = nullptr;
    int player1Formation = 0, player2Formation = 0;
    GlobalGameManager* gameController = nullptr;

    void fetchFormations();
    void moveTickToPosition(pf::Vector3 pos);
    void saveNewFormationSetting(int id);
    // Formation `index` may be chosen: unlocked by the settings or bought ("shopFormation-N").
    static bool isUnlocked(int index);
    // Index 0..4 of a "BtnFormation-0N" name, -1 for any other.
    static int formationIndexOf(const std::string& objectName);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives the panel
    uint64_t shownFrame_ = 0;
    bool pressedHere_ = false;
};
