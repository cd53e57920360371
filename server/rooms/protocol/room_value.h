#pragma once
// The values that cross the room service: player and room properties and event payloads.
// A closed set of plain types so that both ends agree on what a payload can hold.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <msgpack.hpp>

namespace pitchflick::rooms {

class RoomValue {
public:
    using Array = std::vector<RoomValue>;
    using Storage = std::variant<std::monostate, bool, int64_t, float, double, std::string, Array>;

    RoomValue() = default;
    RoomValue(bool b) : v_(b) {}
    RoomValue(int i) : v_(static_cast<int64_t>(i)) {}
    RoomValue(int64_t i) : v_(i) {}
    RoomValue(float f) : v_(f) {}
    RoomValue(double d) : v_(d) {}
    RoomValue(const char* s) : v_(std::string(s)) {}
    RoomValue(std::string s) : v_(std::move(s)) {}
    RoomValue(Array a) : v_(std::move(a)) {}

    bool isNil() const { return std::holds_alternative<std::monostate>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }

    // Readers throw std::invalid_argument when the value has another shape, so a handler that
    // meets a payload of the wrong shape fails loudly and the message is dropped.
    bool asBool() const;
    int64_t asInt() const;
    int32_t asInt32() const;  // also refuses values outside int32
    float asFloat() const;    // a float, or a double or integer narrowed
    double asDouble() const;  // any number
    const std::string& asString() const;
    const Array& asArray() const;

    const Storage& storage() const { return v_; }
    bool operator==(const RoomValue& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

// Property tables. A nil value in a change removes the key.
using RoomProperties = std::map<std::string, RoomValue>;

struct ValueLimits {
    std::size_t maxDepth = 4;       // arrays inside arrays
    std::size_t maxStringBytes = 1024;
    std::size_t maxKeyBytes = 32;
    std::size_t maxProperties = 32;  // keys in one table
};

// Converts a decoded msgpack object; throws std::invalid_argument naming what is wrong
// (maps inside values, binary or extension types, too deep, too long).
// The same checks as valueFromObject without building the value (the server relays payloads
// without looking inside).
void checkValueShape(const msgpack::object& o, const ValueLimits& limits, std::size_t depth = 0);
RoomValue valueFromObject(const msgpack::object& o, const ValueLimits& limits, std::size_t depth = 0);
RoomProperties propertiesFromObject(const msgpack::object& o, const ValueLimits& limits);

}  // namespace pitchflick::rooms
