#include "platform/core/detail/frame_services.h"

#include "platform/prefs/player_prefs.h"

namespace pf::detail {

void drainMainThreadQueue() {}

// Preference changes are made durable at the end of the frame that made them.
void endOfFrameServices() { PlayerPrefs::FlushIfDirty(); }

}  // namespace pf::detail
