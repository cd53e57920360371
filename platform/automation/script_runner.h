#pragma once
// Plays the game from a script of input and inspection commands, one per line ('#' comments).
// The built-in commands are listed in script_commands.cpp; subsystems add theirs with AddCommand.
// Exit codes: 0 all lines ran, 1 an expectation failed (or a command could not be carried out),
// 2 a malformed line.
#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace pf {

class ScriptRunner {
public:
    struct Options {
        float frameTime = 1.0f / 60.0f;
        std::ostream* out = nullptr;  // print output (stdout by default)
        std::ostream* err = nullptr;  // failure messages (stderr by default)
    };
    // Extra commands (e.g. "autoplay"); the handler gets the words after the command and returns
    // an empty string on success or the failure message.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    static void AddCommand(const std::string& name, Command command);
    // How "screenshot FILE" renders; installed by the presentation layer.
    using ScreenshotHandler = std::function<bool(const std::string& path, std::string* error)>;
    static void SetScreenshotHandler(ScreenshotHandler handler);
    static const ScreenshotHandler& CurrentScreenshotHandler();

    // A line, and a whole script, past these sizes is refused as malformed.
    static constexpr std::size_t kMostLineBytes = 64 * 1024;
    static constexpr std::size_t kMostScriptBytes = 16 * 1024 * 1024;

    explicit ScriptRunner(Options options);
    int run(std::istream& script);
    // One line; `lineNumber` is used in messages.
    int runLine(const std::string& line, int lineNumber);
    void advanceFrames(int count);

private:
    std::ostream& out() const;
    std::ostream& err() const;

    Options options_;
};

}  // namespace pf
