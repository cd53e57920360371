/*
 * Joins relative names onto one process-wide folder, chosen on first use; replacing it affects
 * only paths built afterwards.
 */
#include "platform/files/assets.h"

#include <cstdlib>

namespace pf {
namespace {
std::string& folder() {
    static std::string f = [] {
        // An empty variable counts as unset.
        if (const char* env = std::getenv("PITCHFLICK_ASSETS"); env && *env) return std::string(env);
        return std::string(PITCHFLICK_SOURCE_ASSETS);
    }();
    return f;
}
}  // namespace

const std::string& assetsFolder() { return folder(); }
void setAssetsFolder(const std::string& f) { folder() = f; }
std::string assetPath(const std::string& relative) {
    // The leading slash serves as the separator, so "/a.png" doesn't produce a double slash.
    if (!relative.empty() && relative.front() == '/') return folder() + relative;
    return folder() + "/" + relative;
}

}  // namespace pf
