#pragma once
// Lets save-file records hold the shared math types. Include it wherever such a record is
// read or written.
#include "platform/core/math.h"
#include "platform/json/records.h"

namespace pf {
PF_RECORD_OUTSIDE(Vector2, x, y)
PF_RECORD_OUTSIDE(Vector3, x, y, z)
PF_RECORD_OUTSIDE(Color, r, g, b, a)
PF_RECORD_OUTSIDE(Rect, x, y, width, height)
}  // namespace pf
