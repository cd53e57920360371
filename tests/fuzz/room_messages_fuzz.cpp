// Datagrams as the room service receives them: any bytes decode into a message or are refused with
// invalid_argument, and every value the service accepts packs back to bytes that decode to the same.
#include "server/rooms/protocol/room_value.h"
#include "server/rooms/protocol/wire.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace pitchflick::rooms;

std::string packed(const RoomValue& v) {
    msgpack::sbuffer buffer;
    Packer p(buffer);
    packValue(p, v);
    return {buffer.data(), buffer.size()};
}

void checkItem(const msgpack::object& o) {
    const ValueLimits limits;
    bool shapeOk = true;
    try {
        checkValueShape(o, limits);
    } catch (const std::invalid_argument&) {
        shapeOk = false;
    }
    RoomValue value;
    try {
        value = valueFromObject(o, limits);
    } catch (const std::invalid_argument&) {
        // The relay check and the reader must agree on what a payload may hold.
        FUZZ_CHECK(!shapeOk);
        return;
    }
    FUZZ_CHECK(shapeOk);
    const std::string bytes = packed(value);
    msgpack::object_handle again = msgpack::unpack(bytes.data(), bytes.size());
    FUZZ_CHECK(packed(valueFromObject(again.get(), limits)) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedMessage m;
    try {
        m = decodeMessage(reinterpret_cast<const char*>(data), size);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    FUZZ_CHECK(m.count >= 1 && m.items);
    for (uint32_t i = 1; i < m.count; ++i) checkItem(m.items[i]);
    return 0;
}
