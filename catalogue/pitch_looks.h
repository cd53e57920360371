#pragma once
// The authored pitch looks, drawn procedurally into textures.
//
// Mapping: a look's `fieldRealImage` covers exactly the playing rectangle
// x in [kPitchMinX, kPitchMaxX], y in [kPitchMinY, kPitchMaxY] of the pitch frame. Pixel column 0
// is the left edge (x = kPitchMinX) and pixel row 0 the top edge (y = kPitchMaxY), so a
// SpriteRenderer of size (kPitchWidth, kPitchHeight) with pivot (0, 0) placed at
// (kPitchMinX, kPitchMinY) lays every line where the rules expect it: goal lines on x = +-14.5,
// touch lines on y = kPitchMinY and kPitchMaxY (the lines are painted just inside the edges).
// `fieldIcon` is the same look at preview size.
#include <vector>

#include "catalogue/global_game_settings.h"
#include "platform/core/math.h"

inline constexpr float kPitchMinX = -14.5f;
inline constexpr float kPitchMaxX = 14.5f;
inline constexpr float kPitchMinY = -9.35f;
inline constexpr float kPitchMaxY = 7.3f;
inline constexpr float kPitchWidth = kPitchMaxX - kPitchMinX;
inline constexpr float kPitchHeight = kPitchMaxY - kPitchMinY;
inline constexpr float kPitchCentreY = (kPitchMinY + kPitchMaxY) * 0.5f;

// Goal mouths on both goal lines, and how far the nets reach behind them.
inline constexpr float kGoalMinY = -4.7f;
inline constexpr float kGoalMaxY = 2.7f;
inline constexpr float kGoalCentreY = (kGoalMinY + kGoalMaxY) * 0.5f;
inline constexpr float kGoalDepth = 1.6f;

// Markings, in world units. Boxes are centred on the goal mouth, which is wider than a real
// one, so they are wider than real proportions would make them.
inline constexpr float kLineWidth = 0.12f;
inline constexpr float kCentreCircleRadius = 2.6f;
inline constexpr float kPenaltyAreaDepth = 4.3f;
inline constexpr float kPenaltyAreaHalfWidth = 6.3f;
inline constexpr float kGoalAreaDepth = 1.6f;
inline constexpr float kGoalAreaHalfWidth = 4.9f;
inline constexpr float kPenaltySpotDistance = 3.1f;  // from the goal line
inline constexpr float kPenaltyArcRadius = 2.3f;
inline constexpr float kCornerArcRadius = 0.55f;

// Picture sizes: about 35 pixels per world unit, so the pitch is drawn 1:1 on a 1280x720 canvas.
inline constexpr int kPitchImageWidth = 1024;
inline constexpr int kPitchImageHeight = 588;
inline constexpr int kPitchIconWidth = 256;
inline constexpr int kPitchIconHeight = 147;

// "Classic" (mown stripes), "Night" (floodlit) and "Arcade" (neon tiles, with bumpers), in that order.
std::vector<FieldObject> makePitchLooks();

// The colour of the ground around the painted rectangle for a look (the strip between the
// touch lines and the boards); a look not made here gets a colour read from its picture.
pf::Color pitchSurroundColor(const FieldObject& look);

// The pixel (column, row; fractional) of a picture of width x height under a pitch point.
pf::Vector2 pitchPointToPixel(pf::Vector2 world, int width, int height);
