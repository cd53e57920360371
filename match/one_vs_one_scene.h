#pragma once
// The one-against-one variant "1v1": the match scene with every unit glided onto one fixed spot
// per side, so each side plays a single disc.
void buildOneVsOneScene();
// Registers "1v1" with the scene manager.
void registerOneVsOneScene();
