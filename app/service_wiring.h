#pragma once
// Joins the game's subsystems through the hooks each one offers, once at start-up.
struct MatchServices;

namespace pitchflick {
// The services every match scene of this run gets; they live until the program ends.
MatchServices& matchServices();
void wireServices(bool autoplay);
}  // namespace pitchflick
