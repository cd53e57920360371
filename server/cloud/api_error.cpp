/*
 * Reads single fields out of a parsed JSON request and returns them typed, throwing a 400 error
 * that names the field when it is absent or of the wrong kind. The last two functions test strings
 * that have already been read.
 */
#include "server/cloud/api_error.h"

namespace pitchflick::cloud::fields {

// The result refers into parent, so parent must outlive it.
const nlohmann::json& object(const nlohmann::json& parent, const char* key) {
    auto it = parent.find(key);
    if (it == parent.end()) throw invalidArgument(std::string("\"") + key + "\" is required");
    if (!it->is_object()) throw invalidArgument(std::string("\"") + key + "\" must be an object");
    return *it;
}

std::string string(const nlohmann::json& parent, const char* key, std::size_t maxBytes, bool required) {
    auto it = parent.find(key);
    // An explicit null counts as absent here; in the other readers it fails the type check.
    if (it == parent.end() || it->is_null()) {
        if (required) throw invalidArgument(std::string("\"") + key + "\" is required");
        return "";
    }
    if (!it->is_string()) throw invalidArgument(std::string("\"") + key + "\" must be a string");
    const auto& s = it->get_ref<const std::string&>();
    // The limit is in UTF-8 bytes, not characters; codePoints counts the latter.
    if (s.size() > maxBytes)
        throw invalidArgument(std::string("\"") + key + "\" is longer than " + std::to_string(maxBytes) + " bytes");
    return s;
}

bool boolean(const nlohmann::json& parent, const char* key) {
    auto it = parent.find(key);
    if (it == parent.end()) throw invalidArgument(std::string("\"") + key + "\" is required");
    if (!it->is_boolean()) throw invalidArgument(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

std::int64_t integer(const nlohmann::json& parent, const char* key, std::int64_t min, std::int64_t max) {
    auto it = parent.find(key);
    if (it == parent.end()) throw invalidArgument(std::string("\"") + key + "\" is required");
    std::int64_t v;
    // The JSON library parses non-negative numbers as unsigned, so both kinds are handled.
    // Comparing with max before the cast keeps huge values from wrapping to negative ones.
    if (it->is_number_integer() && !it->is_number_unsigned())
        v = it->get<std::int64_t>();
    else if (it->is_number_unsigned() && it->get<std::uint64_t>() <= static_cast<std::uint64_t>(max))
        v = static_cast<std::int64_t>(it->get<std::uint64_t>());
    else
        throw invalidArgument(std::string("\"") + key + "\" must be a whole number");
    if (v < min || v > max)
        throw invalidArgument(std::string("\"") + key + "\" must be from " + std::to_string(min) + " to " +
                              std::to_string(max));
    return v;
}

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped: C3 A9 counts as one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool hasControlCharacters(const std::string& s) {
    // Unsigned, so bytes from 0x80 up do not compare as negative.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace pitchflick::cloud::fields
