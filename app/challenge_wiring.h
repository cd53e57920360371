#pragma once
// The challenge board's matches: the board's button on the configuration screen, the match
// length the board chose, and the prize at the end.
namespace pitchflick {
void wireChallengeMatches();
}
