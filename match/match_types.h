#pragma once
// Typed identities of a match. The stored forms (the "GameMode" integer, the object tags) are
// converted here, where the preference store and the tags are read and written, and nowhere else.
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class GameObject;
}

// The values are the integers "GameMode" stores; other stored values pass through unchanged.
enum class GameMode : int { AgainstCpu = 0, TwoPlayers = 1, Online = 3 };

inline GameMode gameModeFromStored(int stored) { return static_cast<GameMode>(stored); }
inline int storedGameMode(GameMode mode) { return static_cast<int>(mode); }

// Side A is the local player's side (it defends negative x offline); side B is the other one.
enum class Side { A, B };

inline Side otherSide(Side s) { return s == Side::A ? Side::B : Side::A; }

// Tags of the three unit sets: side A's, side B's human units, side B's CPU units.
namespace unit_tags {
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayer2 = "Player_2";
inline constexpr const char* kOpponent = "Opponent";
}  // namespace unit_tags

// The side a unit tag belongs to; none for objects that are no unit.
std::optional<Side> sideOfTag(std::string_view tag);
std::optional<Side> sideOfUnit(const pf::GameObject& unit);
// The other device names its own units "PlayerUnit-n"; here they are "Player2Unit-n", and back.
std::string mirroredUnitName(std::string name);
// The old text form of a side, as the match's log lines print it.
const char* sideName(Side side);
