#pragma once
// What the formation showcase draws that belongs to the match: where each formation puts side
// A's units, and the pitch they stand on. Filled by the program; unset, the diagrams show the
// pitch alone.
#include <functional>

#include "platform/core/math.h"

struct ShopContent {
    // Side A's spot of a unit (0 is the keeper) in the pitch frame.
    static inline std::function<pf::Vector3(int formation, int unit)> formationSpot;
    static inline int unitsPerSide = 5;
    // The playing area in the pitch frame: goal line to goal line, bottom wall to top wall.
    static inline float pitchLeft = -14.5f, pitchRight = 14.5f, pitchBottom = -9.35f, pitchTop = 7.3f;
};
