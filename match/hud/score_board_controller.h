#pragma once
// The score board: team logos and names once, then score, clock and (online) the players' tags
// every frame. Both devices of an online match show the host on the left (slot A).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"

namespace pf {
class GameObject;
class SpriteRenderer;
class Texture;
class WorldText;
}  // namespace pf
class GlobalGameManager;
class MatchContext;
class PlayerAI;
class OpponentAI;
struct TeamObject;

class ScoreBoardController : public pf::Component {
public:
    GlobalGameManager* globalGameManager = nullptr;
    PlayerAI* playerAI = nullptr;
    OpponentAI* opponentAI = nullptr;
    pf::SpriteRenderer* teamALogo = nullptr;
    pf::SpriteRenderer* teamBLogo = nullptr;
    pf::WorldText* teamAName = nullptr;
    pf::WorldText* teamBName = nullptr;
    float nameWidth = 0;  // room for a name on the board; 0 leaves names at their size
    pf::WorldText* scoreA = nullptr;
    pf::WorldText* scoreB = nullptr;
    pf::WorldText* timer = nullptr;
    // What the clock's plate shows instead of the clock, when set (the shoot-out's kick count),
    // fitted to `clockWidth` world units. The clock itself runs on as the rules say.
    std::function<std::string()> clockCaption;
    float clockWidth = 0;
    pf::WorldText* player1Name = nullptr;
    pf::WorldText* player2Name = nullptr;
    pf::SpriteRenderer* player1Flag = nullptr;
    pf::SpriteRenderer* player2Flag = nullptr;
    // The tags holding the players' names and flags, hidden offline.
    pf::GameObject* player1Tag = nullptr;
    pf::GameObject* player2Tag = nullptr;

    void updateLogo();
    void updateName();
    void updateScore();
    void updateTimer();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    MatchContext* match_ = nullptr;  // the scene's; outlives the board
    bool onlineGuest() const;
    bool online() const;
    // Teams of the left and right slots.
    std::shared_ptr<TeamObject> slotTeam(bool slotA) const;
    void showPlayers(const std::string& leftName, const std::string& leftCountry, const std::string& rightName,
                     const std::string& rightCountry);

    std::string shownFlag1_, shownFlag2_;
    float clockFontSize_ = 0;
    bool flagsLoaded_ = false;
};
