#include "server/rooms/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace pitchflick::rooms {

namespace {
uint32_t secureRandomWord() {
    uint32_t word;
    for (;;) {
        ssize_t got = ::getrandom(&word, sizeof word, 0);
        if (got == static_cast<ssize_t>(sizeof word)) return word;
        if (got < 0 && errno != EINTR) throw std::runtime_error("the system's random source failed");
    }
}
}  // namespace

uint32_t secureRandomBelow(uint32_t bound) {
    // Words past the last whole multiple of `bound` are drawn again, so no value is favoured.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        uint32_t w = secureRandomWord();
        if (w < limit) return w % bound;
    }
}

}  // namespace pitchflick::rooms
