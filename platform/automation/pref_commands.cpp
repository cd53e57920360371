// "pref set|delete|clear": changing the preference store from a script.
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/automation/script_commands.h"
#include "platform/automation/script_values.h"
#include "platform/prefs/player_prefs.h"

namespace pf::automation {

// Word counts are matched exactly for "clear" and "delete", so a stray extra word is reported as
// malformed instead of being ignored.
int prefCommand(const ScriptCall& call) {
    const auto& w = call.words;
    if (w.size() == 2 && w[1] == "clear") {
        PlayerPrefs::DeleteAll();
        return 0;
    }
    if (w.size() == 3 && w[1] == "delete") {
        PlayerPrefs::DeleteKey(w[2]);
        return 0;
    }
    if (w.size() >= 4 && w[1] == "set") {
        const std::string& kind = w[3];
        // Taken from the raw line, so blanks and '#' inside a string survive: `pref set k string a
        // #b` stores "a  #b". With no fifth word the value is empty, which only the string kind
        // accepts.
        std::string value = call.rest(4);
        if (kind == "int") {
            auto v = parseInt(value);
            // parseInt yields 64 bits, so the range is checked before narrowing: 2147483648 is
            // refused, not wrapped.
            if (!v || *v < INT32_MIN || *v > INT32_MAX) return call.malformed("not a 32-bit integer: " + value);
            PlayerPrefs::SetInt(w[2], static_cast<int32_t>(*v));
        } else if (kind == "float") {
            auto v = parseNumber(value);
            if (!v) return call.malformed("not a number: " + value);
            // 1e39 is a finite double but lies beyond the largest float, about 3.4e38, and
            // converting it would be undefined.
            if (std::fabs(*v) > std::numeric_limits<float>::max())
                return call.malformed("out of the float range: " + value);
            PlayerPrefs::SetFloat(w[2], static_cast<float>(*v));
        } else if (kind == "string") {
            PlayerPrefs::SetString(w[2], value);
        } else {
            return call.malformed("pref set KEY int|float|string VALUE");
        }
        return 0;
    }
    return call.malformed("pref set KEY int|float|string VALUE | pref delete KEY | pref clear");
}

}  // namespace pf::automation
