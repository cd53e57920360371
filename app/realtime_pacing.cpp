#include "app/realtime_pacing.h"

#include <chrono>
#include <thread>

#include "platform/core/engine.h"

namespace pitchflick {

namespace {

class WallClockPacer : public pf::EngineSystem {
public:
    explicit WallClockPacer(float frameTime)
        : frame_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameTime))) {}

    void endOfFrame() override {
        const auto now = Clock::now();
        if (next_ == Clock::time_point{}) next_ = now;
        next_ += frame_;
        // Far behind (a stall, a slow frame): start afresh instead of racing to catch up.
        if (next_ + 4 * frame_ < now) next_ = now;
        if (next_ > now) std::this_thread::sleep_until(next_);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration frame_;
    Clock::time_point next_{};
};

}  // namespace

void paceFramesToWallClock(float frameTime) {
    static WallClockPacer pacer(frameTime);
    pf::Engine::get().addSystem(&pacer, 1000);
}

}  // namespace pitchflick
