#pragma once
// What one source address may hold and try: how many connections at once, and how many wrong
// private-room codes a minute. Shared by every loop of a service and used under its lock.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "server/rooms/token_bucket.h"

namespace pitchflick::rooms {

struct AddressLimits {
    std::size_t maxConnections = 16;      // 0: no cap
    double codeFailuresPerMinute = 30;    // also the burst; 0: no limit
};

class AddressGuard {
public:
    explicit AddressGuard(AddressLimits limits = {}) : limits_(limits) {}

    // Counts a new connection from `address`; false (and nothing counted) when the address
    // already holds its share.
    bool admit(uint32_t address);
    void release(uint32_t address);
    // A wrong code tried from `address` at `now` (seconds); false once the address is past its
    // rate, whichever of its connections tried.
    bool wrongCode(uint32_t address, double now);
    // Forgets addresses with nothing held and nothing owed, so the table stays as small as
    // the set of addresses in use.
    void prune(double now);

    std::size_t connections(uint32_t address) const;
    std::size_t addressesTracked() const { return byAddress_.size(); }

private:
    struct Entry {
        std::size_t connections = 0;
        TokenBucket codes;
        double lastWrongCode = -1;  // < 0: never
    };
    bool owesNothing(const Entry& e, double now) const;

    AddressLimits limits_;
    std::unordered_map<uint32_t, Entry> byAddress_;
};

}  // namespace pitchflick::rooms
