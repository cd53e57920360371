/*
 * Maps a command name to its function through one constant table, whose third column also tells
 * the runner where a '#' stops being a comment.
 */
#include "platform/automation/script_commands.h"

#include <array>

namespace pf::automation {

namespace {

// For "pref" the four words are pref, set, KEY and the kind, so `pref clear # x` still ends in a
// comment.
constexpr std::array kCommands{
    BuiltinCommand{"scene", sceneCommand},
    BuiltinCommand{"frames", framesCommand},
    BuiltinCommand{"wait", waitCommand},
    BuiltinCommand{"tap", tapCommand},
    BuiltinCommand{"tap-at", tapAtCommand},
    BuiltinCommand{"release", releaseCommand},
    BuiltinCommand{"drag", dragCommand},
    BuiltinCommand{"drag-hold", dragCommand},
    BuiltinCommand{"drag-world", dragWorldCommand},
    BuiltinCommand{"key", keyCommand},
    BuiltinCommand{"type", typeCommand, 1},
    BuiltinCommand{"drop", dropCommand, 1},
    BuiltinCommand{"pref", prefCommand, 4},
    BuiltinCommand{"print", printCommand},
    BuiltinCommand{"expect", expectCommand, 1},
    BuiltinCommand{"screenshot", screenshotCommand},
    BuiltinCommand{"await", awaitCommand},
};

}  // namespace

// The match is exact, and the pointer stays valid because the table is static.
const BuiltinCommand* findBuiltinCommand(std::string_view name) {
    for (const auto& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace pf::automation
