/*
 * Turns unit tags into sides and back, and swaps unit names between the two devices' views.
 */
#include "match/match_types.h"

#include "platform/core/game_object.h"

std::optional<Side> sideOfTag(std::string_view tag) {
    if (tag == unit_tags::kPlayer) return Side::A;
    if (tag == unit_tags::kPlayer2 || tag == unit_tags::kOpponent) return Side::B;
    return std::nullopt;
}

std::optional<Side> sideOfUnit(const pf::GameObject& unit) { return sideOfTag(unit.tag()); }

const char* sideName(Side side) { return side == Side::A ? unit_tags::kPlayer : unit_tags::kOpponent; }

// "PlayerUnit-3" becomes "Player2Unit-3" and the reverse; other names return unchanged. The counts
// 11 and 10 are the lengths of the searched texts.
std::string mirroredUnitName(std::string name) {
    if (auto at = name.find("Player2Unit"); at != std::string::npos)
        name.replace(at, 11, "PlayerUnit");
    else if (auto at2 = name.find("PlayerUnit"); at2 != std::string::npos)
        name.replace(at2, 10, "Player2Unit");
    return name;
}
