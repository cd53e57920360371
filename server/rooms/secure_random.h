#pragma once
// Numbers nobody can predict from earlier ones, from the kernel's random source: private-room
// codes are the only key to a room, so they must not follow from the codes a guesser has seen.
#include <cstdint>

namespace pitchflick::rooms {

// Uniform in [0, bound); `bound` > 0. Throws std::runtime_error if the kernel gives nothing.
uint32_t secureRandomBelow(uint32_t bound);

}  // namespace pitchflick::rooms
