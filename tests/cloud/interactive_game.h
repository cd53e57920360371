#pragma once
// A game process fed its script line by line through a pipe, so a test can act between lines
// (stop the service, say) once the game has printed what it waits for. Bounded in time.
#include <string>
#include <sys/types.h>

namespace cloudgame {

class InteractiveGame {
public:
    // `command` runs through /bin/sh with standard error joined to standard output.
    explicit InteractiveGame(const std::string& command);
    ~InteractiveGame();  // kills the game if it is still running
    InteractiveGame(const InteractiveGame&) = delete;
    InteractiveGame& operator=(const InteractiveGame&) = delete;

    void send(const std::string& lines);
    // Reads output until it contains `fragment`; false after `seconds` or at the end of output.
    bool waitFor(const std::string& fragment, double seconds);
    // Ends the script and waits up to `seconds` for the exit code (-1 when it had to be killed).
    int finish(double seconds);
    const std::string& output() const { return output_; }

private:
    bool readSome(int timeoutMs);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string output_;
};

}  // namespace cloudgame
