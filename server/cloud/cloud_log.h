#pragma once
// Structured log lines: one JSON object per line on standard error, with a time, a level, a
// message and the given fields. Secrets (tokens, passwords, mail bodies) are never passed here.
#include <nlohmann/json.hpp>
#include <string>

namespace pitchflick::cloud::log {

enum class Level { debug = 0, info = 1, warn = 2, error = 3, off = 4 };

void setLevel(Level level);
bool parseLevel(const std::string& text, Level& out);
bool enabled(Level level);
void write(Level level, const std::string& message, const nlohmann::json& fields = nlohmann::json::object());

inline void info(const std::string& m, const nlohmann::json& f = nlohmann::json::object()) { write(Level::info, m, f); }
inline void warn(const std::string& m, const nlohmann::json& f = nlohmann::json::object()) { write(Level::warn, m, f); }
inline void error(const std::string& m, const nlohmann::json& f = nlohmann::json::object()) { write(Level::error, m, f); }

}  // namespace pitchflick::cloud::log
