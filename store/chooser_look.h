#pragma once
// The stadium and ring choosers as the set-up screens show them: a small card with the picture
// between two arrows, a padlock over goods not owned, and the name underneath. Each sits on a
// canvas of its own, in `at` of the 1280x720 reference canvas.
#include "platform/core/math.h"

class StadiumSelector;
class RingSelector;

StadiumSelector& buildStadiumSelector(pf::Rect at);
RingSelector& buildRingSelector(pf::Rect at);
