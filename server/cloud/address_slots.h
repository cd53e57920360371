#pragma once
// How many connections (or requests behind a proxy) each caller address holds at once, so one
// address cannot take every socket the service has.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pitchflick::cloud {

class AddressSlots {
public:
    explicit AddressSlots(int perAddress) : perAddress_(perAddress) {}
    // False when the address already holds its share; 0 per address takes every one.
    bool take(const std::string& address);
    void giveBack(const std::string& address);
    int held(const std::string& address) const;

private:
    const int perAddress_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, int> held_;
};

}  // namespace pitchflick::cloud
