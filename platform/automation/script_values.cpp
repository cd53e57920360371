/*
 * Converts script words to numbers, and engine objects and preferences to JSON that commands print
 * or compare. Text that cannot be read in full gives nullopt, never a partial number. Printing and
 * comparing share jsonText, so a non-string, non-numeric value is matched in the form it is
 * printed.
 */
#include "platform/automation/script_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/prefs/player_prefs.h"

namespace pf::automation {

std::optional<long long> parseInt(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "12x" stops at the x and fails the end test; a number too large for long long sets ec.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns 1e999 into infinity, so finiteness is tested
    // separately.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool matches(const nlohmann::json& value, const std::string& expected) {
    if (value.is_string()) return value.get<std::string>() == expected;
    if (value.is_number()) {
        auto e = parseNumber(expected);
        if (!e) return false;
        double v = value.get<double>();
        // The tolerance is absolute up to 1 and relative above: 0.1 matches a float widened to
        // 0.100000001, and 1000 allows 0.01 either way.
        return std::fabs(v - *e) <= 1e-5 * std::max(1.0, std::fabs(*e));
    }
    return jsonText(value) == expected;
}

std::string shown(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : jsonText(v); }

std::string jsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
nlohmann::json vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

nlohmann::json describeObject(const GameObject& go) {
    nlohmann::json j;
    j["name"] = go.name();
    j["tag"] = go.tag();
    j["active"] = go.activeInHierarchy();
    j["position"] = vec(go.transform().position());
    j["rotation"] = vec(go.transform().eulerAngles());
    j["scale"] = vec(go.transform().localScale());
    // Components write into the same object after the base fields, so one that reuses a key such
    // as "name" replaces it.
    for (auto& c : go.components())
        c->describe(j);
    return j;
}

std::optional<nlohmann::json> prefValue(const std::string& key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    nlohmann::json all = PlayerPrefs::snapshot();
    auto it = all.find(key);
    if (it == all.end()) return std::nullopt;
    return *it;
}

}  // namespace pf::automation
