#pragma once
// The runner's built-in commands: one function each, listed in one table (script_commands.cpp).
// To add a command, write its function beside its kin and add a row to the table.
#include <string_view>

#include "platform/automation/script_call.h"

namespace pf::automation {

using CommandFunction = int (*)(const ScriptCall& call);

struct BuiltinCommand {
    std::string_view name;
    CommandFunction run;
    // A '#' after this many words belongs to the command's value ("type a#b") instead of starting
    // a comment; 0 when the command takes no free text. A '#' that begins the line is always a comment.
    size_t valueAfterWords = 0;
};

// nullptr when `name` is no built-in command.
const BuiltinCommand* findBuiltinCommand(std::string_view name);

// input_commands.cpp
int sceneCommand(const ScriptCall& call);
int framesCommand(const ScriptCall& call);
int waitCommand(const ScriptCall& call);
int tapCommand(const ScriptCall& call);
int tapAtCommand(const ScriptCall& call);
int releaseCommand(const ScriptCall& call);
int dragCommand(const ScriptCall& call);  // drag and drag-hold
int dragWorldCommand(const ScriptCall& call);
int keyCommand(const ScriptCall& call);
int typeCommand(const ScriptCall& call);
int dropCommand(const ScriptCall& call);
// pref_commands.cpp
int prefCommand(const ScriptCall& call);
// print_commands.cpp
int printCommand(const ScriptCall& call);
int screenshotCommand(const ScriptCall& call);
// expect_commands.cpp
int expectCommand(const ScriptCall& call);
// await_commands.cpp
int awaitCommand(const ScriptCall& call);

}  // namespace pf::automation
