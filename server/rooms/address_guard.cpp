#include "server/rooms/address_guard.h"

namespace pitchflick::rooms {

bool AddressGuard::admit(uint32_t address) {
    Entry& e = byAddress_[address];
    if (limits_.maxConnections > 0 && e.connections >= limits_.maxConnections) return false;
    ++e.connections;
    return true;
}

void AddressGuard::release(uint32_t address) {
    auto it = byAddress_.find(address);
    if (it == byAddress_.end() || it->second.connections == 0) return;
    --it->second.connections;
    if (it->second.connections == 0 && it->second.lastWrongCode < 0) byAddress_.erase(it);
}

bool AddressGuard::wrongCode(uint32_t address, double now) {
    if (limits_.codeFailuresPerMinute <= 0) return true;
    Entry& e = byAddress_[address];
    if (e.lastWrongCode < 0) e.codes = TokenBucket(limits_.codeFailuresPerMinute / 60, limits_.codeFailuresPerMinute, now);
    e.lastWrongCode = now;
    return e.codes.take(1, now);
}

bool AddressGuard::owesNothing(const Entry& e, double now) const {
    if (e.connections > 0) return false;
    if (e.lastWrongCode < 0) return true;
    // By then the bucket has refilled: forgetting it gives the address nothing it would not have.
    return now - e.lastWrongCode >= 60;
}

void AddressGuard::prune(double now) {
    std::erase_if(byAddress_, [&](const auto& kv) { return owesNothing(kv.second, now); });
}

std::size_t AddressGuard::connections(uint32_t address) const {
    auto it = byAddress_.find(address);
    return it == byAddress_.end() ? 0 : it->second.connections;
}

}  // namespace pitchflick::rooms
