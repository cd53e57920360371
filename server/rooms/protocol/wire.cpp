#include "server/rooms/protocol/wire.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "server/rooms/protocol/utf8.h"

namespace pitchflick::rooms {

// Writes the msgpack float 32 marker and then the bits, high byte first: 1.0f has the bits
// 0x3f800000, so it goes out as ca 3f 80 00 00.
void Packer::float32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    char out[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                   static_cast<char>(bits >> 8), static_cast<char>(bits)};
    buffer_.write(out, sizeof out);
}

void Packer::float64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    char out[9];
    out[0] = static_cast<char>(0xcb);
    // The shift runs from 56 down to 0, so the most significant byte lands in out[1] and the least
    // in out[8].
    for (int i = 0; i < 8; ++i) out[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
    buffer_.write(out, sizeof out);
}

void packObject(Packer& p, const msgpack::object& o) {
    switch (o.type) {
    // The decoder keeps a 32-bit float widened in via.f64; narrowing it again gives back the same
    // value.
    case msgpack::type::FLOAT32: p.float32(static_cast<float>(o.via.f64)); break;
    case msgpack::type::FLOAT64: p.float64(o.via.f64); break;
    case msgpack::type::ARRAY:
        p.pack_array(o.via.array.size);
        for (uint32_t i = 0; i < o.via.array.size; ++i) packObject(p, o.via.array.ptr[i]);
        break;
    case msgpack::type::MAP:
        p.pack_map(o.via.map.size);
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            packObject(p, o.via.map.ptr[i].key);
            packObject(p, o.via.map.ptr[i].val);
        }
        break;
    // Nil, bools, integers and strings hold no floats, so the stock packer can write them.
    default: p.pack(o);
    }
}

void packValue(Packer& p, const RoomValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) p.pack_nil();
            else if constexpr (std::is_same_v<T, float>) p.float32(x);
            else if constexpr (std::is_same_v<T, double>) p.float64(x);
            else if constexpr (std::is_same_v<T, RoomValue::Array>) {
                p.pack_array(static_cast<uint32_t>(x.size()));
                for (const auto& e : x) packValue(p, e);
            } else p.pack(x);
        },
        v.storage());
}

void packProperties(Packer& p, const RoomProperties& props) {
    p.pack_map(static_cast<uint32_t>(props.size()));
    for (const auto& [k, v] : props) {
        p.pack(k);
        // Nil values are written too, so a change that removes a key still says so to the
        // receiver.
        packValue(p, v);
    }
}

const msgpack::object& DecodedMessage::at(uint32_t i) const {
    if (i >= count) throw std::invalid_argument("message too short");
    return items[i];
}

int64_t DecodedMessage::integer(uint32_t i) const {
    const auto& o = at(i);
    // An unsigned value above INT64_MAX fails this test and falls through to the throw instead of
    // turning negative.
    if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<int64_t>(o.via.u64);
    if (o.type == msgpack::type::NEGATIVE_INTEGER) return o.via.i64;
    throw std::invalid_argument("expected an integer");
}

double DecodedMessage::number(uint32_t i) const {
    const auto& o = at(i);
    // NaN and infinity fail here, match neither integer type below and end in the throw.
    if ((o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64) && std::isfinite(o.via.f64))
        return o.via.f64;
    if (o.type == msgpack::type::POSITIVE_INTEGER || o.type == msgpack::type::NEGATIVE_INTEGER)
        return static_cast<double>(integer(i));
    throw std::invalid_argument("expected a finite number");
}

bool DecodedMessage::boolean(uint32_t i) const {
    const auto& o = at(i);
    if (o.type != msgpack::type::BOOLEAN) throw std::invalid_argument("expected a bool");
    return o.via.boolean;
}

std::string_view DecodedMessage::string(uint32_t i, std::size_t maxBytes) const {
    const auto& o = at(i);
    if (o.type != msgpack::type::STR) throw std::invalid_argument("expected a string");
    if (o.via.str.size > maxBytes) throw std::invalid_argument("string too long");
    std::string_view text(o.via.str.ptr, o.via.str.size);
    if (!isValidUtf8(text)) throw std::invalid_argument("string is not UTF-8");
    return text;
}

DecodedMessage decodeMessage(const char* data, std::size_t size, msgpack::zone* zone) {
    // Bounds applied during parsing, so a hostile length prefix cannot make the parser allocate.
    const msgpack::unpack_limit limit(/*array*/ 1024, /*map*/ 64, /*str*/ 4096, /*bin*/ 0, /*ext*/ 0,
                                      /*depth*/ 6);
    DecodedMessage m;
    std::size_t offset = 0;
    msgpack::object root;
    try {
        if (zone) {
            bool referenced = false;
            root = msgpack::unpack(*zone, data, size, offset, referenced, nullptr, nullptr, limit);
        } else {
            m.handle = msgpack::unpack(data, size, offset, nullptr, nullptr, limit);
            root = m.handle.get();
        }
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("undecodable message: ") + e.what());
    }
    if (offset != size) throw std::invalid_argument("trailing bytes after the message");
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0)
        throw std::invalid_argument("message is not a non-empty array");
    // items points into the zone or the handle's memory, not into root, so it stays valid after
    // root is gone and m is returned.
    m.items = root.via.array.ptr;
    m.count = root.via.array.size;
    const auto& t = m.items[0];
    if (t.type != msgpack::type::POSITIVE_INTEGER || t.via.u64 > 255)
        throw std::invalid_argument("message type is not a small integer");
    m.type = static_cast<uint8_t>(t.via.u64);
    return m;
}

void requireCount(const DecodedMessage& m, uint32_t n) {
    if (m.count != n) throw std::invalid_argument("message has the wrong number of fields");
}

}  // namespace pitchflick::rooms
