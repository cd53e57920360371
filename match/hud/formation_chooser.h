#pragma once
// The pause page's formation control: one chooser per human side, stacked and centred on the
// page. A chooser is its side's "P1-newFormationButton" / "P2-newFormationButton" plate (a tap
// opens the formation panel) with the formation's name between two arrows
// ("P1-formationLeft" / "P1-formationRight", likewise for P2) that step through the unlocked
// formations. Publishes "formationChooser".
#include <nlohmann/json_fwd.hpp>

#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pf {
class GameObject;
class WorldText;
}  // namespace pf
class IngameFormation;
class MatchContext;

class FormationChooser : public pf::Component {
public:
    struct Row {
        pf::GameObject* plate = nullptr;  // the side's formation button; hidden when the side has none
        pf::WorldText* name = nullptr;    // the formation in use
        pf::Vector2 size;                 // the plate with its arrows, world units
    };
    std::array<Row, 2> rows;                 // side A, side B
    pf::GameObject* caption = nullptr;       // "FORMATION" above the rows
    IngameFormation* formation = nullptr;    // stores a choice as the panel does
    float centreY = 0;                       // of the stack, in the page's space
    float rowHeight = 1.3f, rowGap = 0.2f, captionHeight = 0.5f;  // world units

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Puts the caption and the shown rows one under the other, centred on the page.
    void layout();
    // Side 1 or 2 to the previous (-1) or next (+1) unlocked formation, where the side may change it.
    void step(int side, int direction);
    nlohmann::json stateSnapshot() const;

private:
    bool mayChange(int side) const;
    int formationOf(int side) const;
    void showNames();

    MatchContext* match_ = nullptr;  // the scene's; outlives the page
};
