#pragma once
// Packing and unpacking of room messages. Decoding never trusts the bytes: limits on sizes and
// nesting are applied while parsing, and shape errors come back as std::invalid_argument.
#include <cstddef>
#include <string>
#include <string_view>

#include <msgpack.hpp>

#include "server/rooms/protocol/messages.h"
#include "server/rooms/protocol/room_value.h"

namespace pitchflick::rooms {

// msgpack's own packer writes a float with a whole value as an integer; room values keep
// their type ("gameTimer" is a float, "storeTime" a double), so floats are written here.
class Packer : public msgpack::packer<msgpack::sbuffer> {
public:
    explicit Packer(msgpack::sbuffer& buffer) : msgpack::packer<msgpack::sbuffer>(buffer), buffer_(buffer) {}
    void float32(float f);
    void float64(double d);

private:
    msgpack::sbuffer& buffer_;  // the caller's, outlives the packer
};

void packValue(Packer& p, const RoomValue& v);
void packProperties(Packer& p, const RoomProperties& props);
// Writes a decoded object back as it came, floats included.
void packObject(Packer& p, const msgpack::object& o);

// One decoded message: the handle owns the memory the array points into.
struct DecodedMessage {
    msgpack::object_handle handle;
    const msgpack::object* items = nullptr;
    uint32_t count = 0;
    uint8_t type = 0;

    const msgpack::object& at(uint32_t i) const;  // throws when absent
    int64_t integer(uint32_t i) const;
    double number(uint32_t i) const;
    bool boolean(uint32_t i) const;
    std::string_view string(uint32_t i, std::size_t maxBytes) const;
};

// Throws std::invalid_argument for anything but exactly one msgpack array that starts with a
// small unsigned integer (trailing bytes included). With `zone` the objects live there (a busy
// caller reuses one zone and clears it after each message); otherwise in the handle.
DecodedMessage decodeMessage(const char* data, std::size_t size, msgpack::zone* zone = nullptr);

// Requires exactly `n` items (the type included).
void requireCount(const DecodedMessage& m, uint32_t n);

}  // namespace pitchflick::rooms
