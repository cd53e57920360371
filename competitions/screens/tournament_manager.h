#pragma once
// The tournament ladder screen "Tournament-sc": the bracket of eight teams with its stored
// results, the start button that plays the next ladder match (or pays the prize, or leaves
// after a loss) and the exit button. The ladder itself lives in the preference store.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "competitions/screens/tournament_ladder.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pf {
class AudioSource;
class SpriteRenderer;
class Texture;
class WorldText;
}  // namespace pf

// One slot of the bracket as the screen draws it.
struct LadderSlot {
    pf::GameObject* root = nullptr;
    pf::SpriteRenderer* logo = nullptr;
    pf::WorldText* name = nullptr;
    pf::GameObject* playerMark = nullptr;  // the player's team
    pf::GameObject* veil = nullptr;        // a team that went out
};

class TournamentManager : public pf::Component {
public:
    // Scene names the ladder leads to.
    static constexpr const char* kMatchScene = "Game-v3-sc";
    static constexpr const char* kMenuScene = "Menu-sc";
    // W and L record a match without playing it: for developers (`--dev`) and scripts only,
    // since they would hand anyone the prize for a few key presses.
    static inline bool shortcutsAllowed = false;

    // The level read when the screen opened: 0 = A ... 3 = D.
    static inline int torunamentLevel = 0;

    std::vector<LadderSlot> LevelATeams, LevelBTeams, LevelCTeams, LevelDTeams;
    pf::GameObject* btnStart = nullptr;
    pf::WorldText* btnStartText = nullptr;
    pf::GameObject* btnExit = nullptr;
    pf::AudioSource* tapSound = nullptr;
    // The logos of the authored team list, in its order (no mask, no ring).
    std::vector<std::shared_ptr<pf::Texture>> availableFlags;
    bool canTap = true;
    float buttonAnimationSpeed = 11;
    // The money prize is paid through this; the wallet when unset.
    std::function<void(int)> payPrize;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    nlohmann::json stateSnapshot() const;

private:
    void show();
    void showSlot(LadderSlot& slot, int flag, bool out);
    pf::Routine afterPress(pf::GameObject::Ref object, bool start);
    void continueLadder();

    ladder::LadderView view_;
    int playerFlag_ = -1;
};

void buildTournamentScene();
