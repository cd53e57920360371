#pragma once
// Lays the chosen pitch picture on a pitch-shaped sprite of a screen.
#include "platform/core/component.h"

struct FieldObject;

class SoccerFieldBgController : public pf::Component {
public:
    // The field shown; chosen at Start when no scene set it. A scene that builds other parts of
    // the pitch from the same field (the match) chooses it once with chooseField and sets it here.
    const FieldObject* field = nullptr;

    void Start() override;
    // The field index the screen shows: "GameField", or a random field in a tournament.
    static int chooseFieldIndex(int fieldCount);
    // The record of that index among the authored fields; null when there are none.
    static const FieldObject* chooseField();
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
