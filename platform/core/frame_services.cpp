#include "platform/core/detail/frame_services.h"

namespace pf::detail {

void drainMainThreadQueue() {}

void endOfFrameServices() {}

}  // namespace pf::detail
