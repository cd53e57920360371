/*
 * Gives commands their trailing text, their failure codes and a way to run frames; the text is cut
 * from the raw line, not rejoined from the words, so its inner spacing survives.
 */
#include "platform/automation/script_call.h"

#include "platform/core/engine.h"

namespace pf::automation {

std::string ScriptCall::rest(size_t n) const {
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each pass skips blanks, then one word; running out early means there is no text after
        // word n.
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return "";
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    size_t b = line.find_first_not_of(" \t", pos);
    if (b == std::string::npos) return "";
    size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

int ScriptCall::fail(const std::string& message) const {
    err << "script line " << number << ": " << message << "\n";
    return 1;
}

int ScriptCall::malformed(const std::string& message) const {
    err << "script line " << number << ": malformed: " << message << "\n";
    return 2;
}

void ScriptCall::advanceFrames(long long count) const {
    // Quit is tested before each frame, so a long wait ends early.
    for (long long i = 0; i < count && !Engine::get().quitRequested(); ++i) Engine::get().runFrame(frameTime);
}

}  // namespace pf::automation
