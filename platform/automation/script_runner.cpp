#include "platform/automation/script_runner.h"

#include <iostream>
#include <sstream>

#include "platform/automation/script_call.h"
#include "platform/automation/script_commands.h"
#include "platform/core/engine.h"
#include "platform/text/valid_utf8.h"

namespace pf {

namespace {

std::map<std::string, ScriptRunner::Command>& extraCommands() {
    static std::map<std::string, ScriptRunner::Command> c;
    return c;
}
ScriptRunner::ScreenshotHandler& screenshotHandler() {
    static ScriptRunner::ScreenshotHandler h;
    return h;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// '#' starts a comment, except inside the trailing value of a command that takes free text.
std::string withoutComment(const std::string& line) {
    auto hash = line.find('#');
    if (hash == std::string::npos) return line;
    if (hash != line.find_first_not_of(" \t")) {
        auto before = words(line.substr(0, hash));
        if (!before.empty()) {
            const auto* c = automation::findBuiltinCommand(before[0]);
            if (c && c->valueAfterWords > 0 && before.size() >= c->valueAfterWords) return line;
        }
    }
    return line.substr(0, hash);
}

enum class LineRead { Line, End, TooLong, ScriptTooLong };

// std::getline would grow a line without end (a script of /dev/zero), so lines and the whole
// script are read against their caps. `total` counts the script's bytes so far.
LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t& total) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (++total > ScriptRunner::kMostScriptBytes) return LineRead::ScriptTooLong;
        if (c == '\n') return LineRead::Line;
        if (line.size() >= ScriptRunner::kMostLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

void ScriptRunner::AddCommand(const std::string& name, Command command) { extraCommands()[name] = std::move(command); }
void ScriptRunner::SetScreenshotHandler(ScreenshotHandler handler) { screenshotHandler() = std::move(handler); }
const ScriptRunner::ScreenshotHandler& ScriptRunner::CurrentScreenshotHandler() { return screenshotHandler(); }

ScriptRunner::ScriptRunner(Options options) : options_(options) {}

std::ostream& ScriptRunner::out() const { return options_.out ? *options_.out : std::cout; }
std::ostream& ScriptRunner::err() const { return options_.err ? *options_.err : std::cerr; }

void ScriptRunner::advanceFrames(int count) {
    for (int i = 0; i < count && !Engine::get().quitRequested(); ++i) Engine::get().runFrame(options_.frameTime);
}

int ScriptRunner::run(std::istream& script) {
    std::string line;
    int number = 0;
    std::size_t total = 0;
    for (;;) {
        const LineRead read = readBoundedLine(script, line, total);
        if (read == LineRead::End) break;
        ++number;
        if (read == LineRead::TooLong) {
            err() << "script line " << number << ": malformed: longer than " << kMostLineBytes / 1024
                  << " KiB; a script line holds one command\n";
            return 2;
        }
        if (read == LineRead::ScriptTooLong) {
            err() << "script line " << number << ": malformed: the script passes " << kMostScriptBytes / (1024 * 1024)
                  << " MiB\n";
            return 2;
        }
        int rc = runLine(line, number);
        // What a line printed is seen at once by whoever feeds the script through a pipe.
        out().flush();
        if (rc != 0) return rc;
        if (Engine::get().quitRequested()) break;
    }
    return 0;
}

int ScriptRunner::runLine(const std::string& rawLine, int n) {
    auto w = words(withoutComment(rawLine));
    if (w.empty()) return 0;
    automation::ScriptCall call{rawLine, w, n, options_.frameTime, out(), err()};
    // Whatever a command or the frames it runs throw, the script fails with a message and the
    // game (and its unsaved state) goes on to a tidy exit.
    try {
        if (const auto* builtin = automation::findBuiltinCommand(w[0])) return builtin->run(call);
        if (auto it = extraCommands().find(w[0]); it != extraCommands().end()) {
            std::string message = it->second(std::vector<std::string>(w.begin() + 1, w.end()));
            if (!message.empty()) return call.fail(message);
            return 0;
        }
    } catch (const std::exception& e) {
        return call.fail(w[0] + " failed: " + text::validUtf8(e.what()));
    }
    return call.malformed("unknown command " + w[0]);
}

}  // namespace pf
