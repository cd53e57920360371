#pragma once
// Collects the log lines written while it exists, for tests that check a message is written.
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/log.h"

class LogCapture {
public:
    LogCapture() { pf::log::addListener(&LogCapture::listen, this); }
    ~LogCapture() { pf::log::removeListener(&LogCapture::listen, this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors, infos;
    std::vector<std::string> lines;  // both levels, in order

    bool loggedError(std::string_view fragment) const { return errorsContaining(fragment) > 0; }
    int errorsContaining(std::string_view fragment) const {
        int n = 0;
        for (const auto& e : errors) n += e.find(fragment) != std::string::npos;
        return n;
    }
    // A line of either level equal to `line`.
    bool has(std::string_view line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    void clear() {
        errors.clear();
        infos.clear();
        lines.clear();
    }

private:
    static void listen(bool isError, std::string_view message, void* user) {
        auto* self = static_cast<LogCapture*>(user);
        (isError ? self->errors : self->infos).emplace_back(message);
        self->lines.emplace_back(message);
    }
};
