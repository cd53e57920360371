/*
 * Turns the JSON look of a stadium into a StadiumLook: it starts from the struct's defaults and
 * replaces each field that can be read, passing the default colour as the fallback.
 */
#include "store/stadium_look.h"

#include <algorithm>
#include <exception>
#include <string>

using pf::Color;

namespace {

Color lookColor(const nlohmann::json& look, const char* field, Color fallback) {
    if (!look.contains(field) || !look[field].is_string()) return fallback;
    const std::string s = look[field].get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return fallback;
    // A text with no leading hex digit makes stoul throw, and the fallback is returned.
    try {
        unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        // Six digits get full opacity: "#244678" becomes 0x244678ff, which splits into 36, 70, 120
        // and 255.
        if (s.size() == 7) v = (v << 8) | 0xff;
        return Color::FromBytes(int(v >> 24 & 0xff), int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff));
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

StadiumLook readStadiumLook(const nlohmann::json& look) {
    StadiumLook l;
    if (!look.is_object()) return l;
    l.backdrop = lookColor(look, "backdrop", l.backdrop);
    l.stepLight = lookColor(look, "stepLight", l.stepLight);
    l.stepDark = lookColor(look, "stepDark", l.stepDark);
    l.stepLip = lookColor(look, "stepLip", l.stepLip);
    l.seat = lookColor(look, "seat", l.seat);
    l.homeShirt = lookColor(look, "homeShirt", l.homeShirt);
    l.awayShirt = lookColor(look, "awayShirt", l.awayShirt);
    l.floodlight = lookColor(look, "floodlight", l.floodlight);
    l.firstBoard = std::max(0, look.value("firstBoard", 0));
    l.seed = look.value("seed", 0u);
    return l;
}
