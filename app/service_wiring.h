#pragma once
// Joins the game's subsystems through the hooks each one offers, once at start-up.
namespace pitchflick {
void wireServices(bool autoplay);
}
