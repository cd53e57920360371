#pragma once
// The match speaks JSON; the room service carries its own closed set of values. Objects have no
// room form (payloads are arrays), so they are refused.
#include <nlohmann/json.hpp>

#include "online/room_types.h"

namespace pitchflick::online {

// Throws std::invalid_argument for a JSON object. A decimal that a float holds exactly travels
// as a float, any other as a double (the service's clock needs the precision).
RoomValue toRoomValue(const nlohmann::json& j);
nlohmann::json toJson(const RoomValue& v);

}  // namespace pitchflick::online
