#include "server/rooms/protocol/room_value.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <msgpack.hpp>

#include "server/rooms/protocol/utf8.h"

namespace pitchflick::rooms {

namespace {
[[noreturn]] void wrongShape(const char* wanted) {
    throw std::invalid_argument(std::string("room value is not ") + wanted);
}

// A NaN or an infinity would spread through the receiver's physics and clock.
void requireFinite(const msgpack::object& o) {
    if (!std::isfinite(o.via.f64)) throw std::invalid_argument("number is not finite");
}

void requireText(const msgpack::object& o, std::size_t maxBytes) {
    if (o.via.str.size > maxBytes) throw std::invalid_argument("string too long");
    if (!isValidUtf8({o.via.str.ptr, o.via.str.size})) throw std::invalid_argument("string is not UTF-8");
}
}  // namespace

bool RoomValue::asBool() const {
    if (auto b = std::get_if<bool>(&v_)) return *b;
    wrongShape("a bool");
}

int64_t RoomValue::asInt() const {
    if (auto i = std::get_if<int64_t>(&v_)) return *i;
    wrongShape("an integer");
}

// Refuses a number outside the 32-bit range instead of wrapping it: 2147483648 throws.
int32_t RoomValue::asInt32() const {
    int64_t i = asInt();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        wrongShape("a 32-bit integer");
    return static_cast<int32_t>(i);
}

// Goes through asDouble, so it takes the same types, and a double may lose precision.
float RoomValue::asFloat() const { return static_cast<float>(asDouble()); }

// Accepts both float widths and integers, whereas asInt takes no float even if it is whole.
// Integers beyond 2^53 may be rounded.
double RoomValue::asDouble() const {
    if (auto f = std::get_if<float>(&v_)) return *f;
    if (auto d = std::get_if<double>(&v_)) return *d;
    if (auto i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    wrongShape("a number");
}

const std::string& RoomValue::asString() const {
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    wrongShape("a string");
}

const RoomValue::Array& RoomValue::asArray() const {
    if (auto a = std::get_if<Array>(&v_)) return *a;
    wrongShape("an array");
}

void checkValueShape(const msgpack::object& o, const ValueLimits& limits, std::size_t depth) {
    switch (o.type) {
    case msgpack::type::NIL:
    case msgpack::type::BOOLEAN:
    case msgpack::type::NEGATIVE_INTEGER: return;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: requireFinite(o); return;
    case msgpack::type::POSITIVE_INTEGER:
        if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw std::invalid_argument("integer out of range");
        return;
    case msgpack::type::STR: requireText(o, limits.maxStringBytes); return;
    case msgpack::type::ARRAY:
        if (depth + 1 > limits.maxDepth) throw std::invalid_argument("arrays nested too deep");
        for (uint32_t i = 0; i < o.via.array.size; ++i) checkValueShape(o.via.array.ptr[i], limits, depth + 1);
        return;
    case msgpack::type::MAP: throw std::invalid_argument("maps are not values");
    default: throw std::invalid_argument("binary and extension types are not values");
    }
}

RoomValue valueFromObject(const msgpack::object& o, const ValueLimits& limits, std::size_t depth) {
    switch (o.type) {
    case msgpack::type::NIL: return {};
    case msgpack::type::BOOLEAN: return RoomValue(o.via.boolean);
    case msgpack::type::POSITIVE_INTEGER:
        if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw std::invalid_argument("integer out of range");
        return RoomValue(static_cast<int64_t>(o.via.u64));
    case msgpack::type::NEGATIVE_INTEGER: return RoomValue(static_cast<int64_t>(o.via.i64));
    case msgpack::type::FLOAT32: requireFinite(o); return RoomValue(static_cast<float>(o.via.f64));
    case msgpack::type::FLOAT64: requireFinite(o); return RoomValue(o.via.f64);
    case msgpack::type::STR:
        requireText(o, limits.maxStringBytes);
        return RoomValue(std::string(o.via.str.ptr, o.via.str.size));
    case msgpack::type::ARRAY: {
        if (depth + 1 > limits.maxDepth) throw std::invalid_argument("arrays nested too deep");
        RoomValue::Array a;
        a.reserve(o.via.array.size);
        for (uint32_t i = 0; i < o.via.array.size; ++i)
            a.push_back(valueFromObject(o.via.array.ptr[i], limits, depth + 1));
        return RoomValue(std::move(a));
    }
    case msgpack::type::MAP: throw std::invalid_argument("maps are not values");
    default: throw std::invalid_argument("binary and extension types are not values");
    }
}

RoomProperties propertiesFromObject(const msgpack::object& o, const ValueLimits& limits) {
    if (o.type != msgpack::type::MAP) throw std::invalid_argument("properties are not a map");
    if (o.via.map.size > limits.maxProperties) throw std::invalid_argument("too many properties");
    RoomProperties props;
    for (uint32_t i = 0; i < o.via.map.size; ++i) {
        const auto& kv = o.via.map.ptr[i];
        if (kv.key.type != msgpack::type::STR) throw std::invalid_argument("property key is not a string");
        if (kv.key.via.str.size == 0 || kv.key.via.str.size > limits.maxKeyBytes)
            throw std::invalid_argument("property key empty or too long");
        requireText(kv.key, limits.maxKeyBytes);
        props[std::string(kv.key.via.str.ptr, kv.key.via.str.size)] = valueFromObject(kv.val, limits, 1);
    }
    return props;
}

}  // namespace pitchflick::rooms
