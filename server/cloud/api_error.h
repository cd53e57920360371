#pragma once
// An answer other than success: an HTTP status, a status word and a message for the caller.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace pitchflick::cloud {

struct ApiError : std::runtime_error {
    ApiError(int http, std::string status, const std::string& message)
        : std::runtime_error(message), http(http), status(std::move(status)) {}
    int http;
    std::string status;
    int retryAfterSeconds = 0;  // for 429: when trying again may succeed; 0 when unknown
};

inline ApiError invalidArgument(const std::string& m) { return {400, "INVALID_ARGUMENT", m}; }
inline ApiError unauthenticated(const std::string& m) { return {401, "UNAUTHENTICATED", m}; }
inline ApiError permissionDenied(const std::string& m) { return {403, "PERMISSION_DENIED", m}; }
inline ApiError notFound(const std::string& m) { return {404, "NOT_FOUND", m}; }
inline ApiError alreadyExists(const std::string& m) { return {409, "ALREADY_EXISTS", m}; }
inline ApiError exhausted(const std::string& m, int retryAfterSeconds = 0) {
    ApiError e{429, "RESOURCE_EXHAUSTED", m};
    e.retryAfterSeconds = retryAfterSeconds;
    return e;
}
inline ApiError tooLarge(const std::string& m) { return {413, "RESOURCE_EXHAUSTED", m}; }

// Field checks for request objects; each throws invalidArgument naming the field.
namespace fields {
const nlohmann::json& object(const nlohmann::json& parent, const char* key);
std::string string(const nlohmann::json& parent, const char* key, std::size_t maxBytes, bool required = true);
bool boolean(const nlohmann::json& parent, const char* key);
std::int64_t integer(const nlohmann::json& parent, const char* key, std::int64_t min, std::int64_t max);
std::size_t codePoints(const std::string& utf8);
bool hasControlCharacters(const std::string& s);
}  // namespace fields

}  // namespace pitchflick::cloud
