#pragma once
// The fixed table of unit spots for the five formations, and the glides that bring units there.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace pf {
class GameObject;
}

class FormationManager {
public:
    static constexpr float fixedZ = -0.5f;
    static constexpr float yFixer = -0.75f;
    static constexpr int formationCount = 5;
    static constexpr int unitsPerSide = 5;

    // Side A's spot (negative x) of a unit; unit 0 is the keeper. (0, 0, 0) outside the table.
    static pf::Vector3 getPositionInFormation(int formationIndex, int unitIndex);

    // Glides every unit from where it stands to its target along the smoothstep curve, with the
    // colliders off; t grows by frame time x speed. Ends with the colliders back on.
    static pf::Routine glideUnits(std::vector<pf::GameObject*> units, std::vector<pf::Vector3> targets,
                                  float speed);
    // The single-unit move of the penalty spots: only x and y change.
    static pf::Routine glideUnit(pf::GameObject* unit, pf::Vector3 target, float speed);
};
