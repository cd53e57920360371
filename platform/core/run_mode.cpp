#include "platform/core/run_mode.h"

namespace pf {
namespace {
RunMode& mode() {
    static RunMode m;
    return m;
}
}  // namespace

const RunMode& RunMode::current() { return mode(); }
void RunMode::set(const RunMode& m) { mode() = m; }

}  // namespace pf
