#pragma once
// Engine-internal: the per-frame duties of other platform modules, called by the frame loop.
namespace pf::detail {
void beginInputFrame();
void dispatchWorldPointer();
void drainMainThreadQueue();
void endOfFrameServices();
}  // namespace pf::detail
