/*
 * Converts values between the match's JSON and the room service's form, walking arrays recursively
 * in both directions.
 */
#include "online/play/value_conversion.h"

#include <stdexcept>

namespace pitchflick::online {

RoomValue toRoomValue(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return RoomValue{};
    case nlohmann::json::value_t::boolean: return RoomValue(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return RoomValue(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        const auto u = j.get<uint64_t>();
        // The room value is signed: 9223372036854775807 still fits, one more throws rather than
        // wrapping to a negative number.
        if (u > static_cast<uint64_t>(INT64_MAX)) throw std::invalid_argument("integer too large for the room service");
        return RoomValue(static_cast<int64_t>(u));
    }
    case nlohmann::json::value_t::number_float: {
        const double d = j.get<double>();
        const float f = static_cast<float>(d);
        // Narrowing and widening again shows whether anything is lost: 0.5 comes back equal and
        // goes as a float, 0.1 does not and stays a double.
        if (static_cast<double>(f) == d) return RoomValue(f);
        return RoomValue(d);
    }
    case nlohmann::json::value_t::string: return RoomValue(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        RoomValue::Array a;
        a.reserve(j.size());
        // One refused element, however deep, throws out of the whole conversion, so no partial
        // array is returned.
        for (const auto& e : j) a.push_back(toRoomValue(e));
        return RoomValue(std::move(a));
    }
    default: throw std::invalid_argument("the room service carries no JSON objects");
    }
}

nlohmann::json toJson(const RoomValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            // The empty value becomes JSON null, the reverse of the null case above.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, RoomValue::Array>) {
                nlohmann::json a = nlohmann::json::array();
                for (const auto& e : x) a.push_back(toJson(e));
                return a;
            } else {
                return x;
            }
        },
        v.storage());
}

}  // namespace pitchflick::online
