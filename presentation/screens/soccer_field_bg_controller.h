#pragma once
// Lays the chosen pitch picture on a pitch-shaped sprite of a screen.
#include "platform/core/component.h"

class SoccerFieldBgController : public pf::Component {
public:
    void Start() override;
    // The field index the screen shows: "GameField", or a random field in a tournament.
    static int chooseFieldIndex(int fieldCount);
};

// Two buttons switch between the ranking panel and the fixtures panel; ranking first.
namespace pf {
class Button;
class GameObject;
}  // namespace pf

class TabController : public pf::Component {
public:
    pf::Button* rankingButton = nullptr;
    pf::Button* fixturesButton = nullptr;
    pf::GameObject* rankingPanel = nullptr;
    pf::GameObject* fixturesPanel = nullptr;

    void Start() override;
    void showRanking();
    void showFixtures();
};
