#pragma once
// Online play in the program: the lobby and matchmaking scenes, the room as the match sees it,
// and the match's receiving side.
struct MatchServices;

namespace pitchflick::online {

// Registers "Login-sc" and "MatchMaking-sc" and fills the match's online hooks. `services`
// outlives every scene.
void installOnlinePlay(MatchServices& services);
// After startRoomService: joins its client for the rest of the run.
void startOnlineSession();
void stopOnlineSession();

}  // namespace pitchflick::online
