/*
 * Derives the angle from total game time, not from accumulated steps.
 */
#include "match/rotator.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

void Rotator::Update() { transform().setLocalEulerAngles({0, 180, pf::Time::time() * speed * dir}); }
