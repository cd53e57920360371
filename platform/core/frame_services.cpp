#include "platform/core/detail/frame_services.h"

#include "platform/prefs/player_prefs.h"
#include "platform/threads/main_thread_queue.h"

namespace pf::detail {

void drainMainThreadQueue() { MainThreadQueue::drain(); }

// Preference changes are made durable at the end of the frame that made them.
void endOfFrameServices() { PlayerPrefs::FlushIfDirty(); }

}  // namespace pf::detail
