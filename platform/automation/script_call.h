#pragma once
// One script line as a built-in command sees it, with the runner's ways to answer.
// Every command returns 0 when it held, fail() (1) when it could not be carried out or an
// expectation did not hold, malformed() (2) when the line itself is wrong.
#include <ostream>
#include <string>
#include <vector>

namespace pf::automation {

struct ScriptCall {
    const std::string& line;               // as written: trailing values may hold '#'
    const std::vector<std::string>& words;  // words[0] is the command
    int number;                             // line number, for messages
    float frameTime;                        // seconds of one frame
    std::ostream& out;                      // print output
    std::ostream& err;                      // failure messages

    // The text after the first `n` words, blanks trimmed.
    std::string rest(size_t n) const;
    int fail(const std::string& message) const;
    int malformed(const std::string& message) const;
    // Runs frames until `count` have passed or the game asked to quit.
    void advanceFrames(long long count) const;
};

}  // namespace pf::automation
