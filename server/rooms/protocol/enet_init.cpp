/*
 * Initialises ENet once per process, however many threads call, and remembers the outcome: after a
 * failure, later calls throw again without a retry.
 */
#include "server/rooms/protocol/enet_init.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include <enet/enet.h>

namespace pitchflick::rooms {

void ensureEnetInitialised() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    if (!ok) throw std::runtime_error("cannot initialise the network layer");
}

}  // namespace pitchflick::rooms
