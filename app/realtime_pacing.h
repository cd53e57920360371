#pragma once
// `--realtime`: headless frames wait for the wall clock, so a second of game time takes a
// second and two copies of the game can play each other through a room service.
namespace pitchflick {

// `frameTime`: seconds of one headless frame.
void paceFramesToWallClock(float frameTime);

}  // namespace pitchflick
