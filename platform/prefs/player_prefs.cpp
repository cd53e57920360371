#include "platform/prefs/player_prefs.h"

#include "platform/files/atomic_file.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <variant>

namespace pf {
namespace {

// {"format": 1, "entries": {"key": {"int": 3}, "key2": {"float": 0.5}, "key3": {"string": "x"}}}
// The kind is spelled out because a hand-edited 1 and 1.0 must not swap kinds.
constexpr int kFormat = 1;

using Value = std::variant<std::int32_t, float, std::string>;

struct Store {
    std::mutex mutex;
    std::map<std::string, Value, std::less<>> entries;
    std::string folderOverride;
    bool loaded = false;
    bool dirty = false;
    bool lastWriteFailed = false;
};

Store& store() {
    static Store s;
    return s;
}

std::string pathOf(const Store& s) {
    if (!s.folderOverride.empty()) return s.folderOverride + "/prefs.json";
    return files::dataPath("/prefs.json");
}

// Shortest text that reads back as the same float, so 0.8f is stored as 0.8, not 0.800000011920929.
double floatForJson(float v) {
    if (!std::isfinite(v)) return v;
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    double d = v;
    std::from_chars(text, end, d);
    return d;
}

nlohmann::json entryToJson(const Value& v) {
    switch (v.index()) {
    case 0: return {{"int", std::get<0>(v)}};
    case 1: return {{"float", floatForJson(std::get<1>(v))}};
    default: return {{"string", std::get<2>(v)}};
    }
}

Value entryFromJson(const std::string& key, const nlohmann::json& j) {
    auto bad = [&](std::string_view why) {
        return std::runtime_error("entry \"" + key + "\" " + std::string(why));
    };
    if (!j.is_object() || j.size() != 1) throw bad("is not an object with one kind");
    const auto only = j.begin();
    const std::string& kind = only.key();
    const nlohmann::json& value = only.value();
    if (kind == "int") {
        if (!value.is_number_integer()) throw bad("holds a non-integer int");
        auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            throw bad("holds an int out of range");
        return static_cast<std::int32_t>(n);
    }
    if (kind == "float") {
        // nlohmann writes NaN and infinity as null.
        if (value.is_null()) return std::numeric_limits<float>::quiet_NaN();
        if (!value.is_number()) throw bad("holds a non-number float");
        return static_cast<float>(value.get<double>());
    }
    if (kind == "string") {
        if (!value.is_string()) throw bad("holds a non-string string");
        return value.get<std::string>();
    }
    throw bad("has the unknown kind \"" + kind + "\"");
}

std::map<std::string, Value, std::less<>> parseStore(const std::string& text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(e.what());
    }
    if (!root.is_object()) throw std::runtime_error("the top level is not an object");
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<int>() != kFormat)
        throw std::runtime_error("unknown format");
    auto entries = root.find("entries");
    if (entries == root.end() || !entries->is_object()) throw std::runtime_error("no entries object");
    std::map<std::string, Value, std::less<>> out;
    for (const auto& [key, value] : entries->items()) out.emplace(key, entryFromJson(key, value));
    return out;
}

void loadLocked(Store& s) {
    s.entries.clear();
    s.dirty = false;
    s.loaded = true;
    const std::string path = pathOf(s);
    files::removeStaleTemporaries(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::string error;
    auto text = files::readFile(path, &error);
    if (!text) {
        log::errorf("Preference store could not be read, starting with defaults: {}", error);
        return;
    }
    try {
        s.entries = parseStore(*text);
    } catch (const std::exception& e) {
        std::string moveError;
        if (auto moved = files::moveAside(path, &moveError))
            log::errorf("Preference store could not be read, starting with defaults: {} (moved to {})", e.what(), *moved);
        else
            log::errorf("Preference store could not be read, starting with defaults: {} ({})", e.what(), moveError);
    }
}

Store& loadedStore() {
    Store& s = store();
    if (!s.loaded) loadLocked(s);
    return s;
}

bool writeLocked(Store& s) {
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : s.entries) entries[key] = entryToJson(value);
    nlohmann::json root = {{"format", kFormat}, {"entries", std::move(entries)}};
    std::string text;
    try {
        text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception& e) {
        log::errorf("Preference store could not be written: {}", e.what());
        return false;
    }
    text += '\n';
    std::string error;
    if (!files::writeFileAtomic(pathOf(s), text, &error)) {
        // Kept dirty so the next frame retries; said once, not sixty times a second.
        if (!s.lastWriteFailed) log::errorf("Preference store could not be written: {}", error);
        s.lastWriteFailed = true;
        return false;
    }
    if (s.lastWriteFailed) log::info("Preference store written again");
    s.lastWriteFailed = false;
    s.dirty = false;
    return true;
}

template <class T>
void setValue(std::string_view key, T value) {
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        s.entries.emplace(std::string(key), Value(std::move(value)));
    } else {
        if (const T* old = std::get_if<T>(&it->second); old && *old == value) return;
        it->second = Value(std::move(value));
    }
    s.dirty = true;
}

template <class T, class D>
T getValue(std::string_view key, D&& defaultValue) {
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    auto it = s.entries.find(key);
    if (it != s.entries.end())
        if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T(std::forward<D>(defaultValue));
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { setValue<std::int32_t>(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { setValue<float>(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { setValue<std::string>(key, std::string(value)); }

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t d) { return getValue<std::int32_t>(key, d); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return getValue<float>(key, d); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) { return getValue<std::string>(key, d); }

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(store().mutex);
    return loadedStore().entries.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    if (auto it = s.entries.find(key); it != s.entries.end()) {
        s.entries.erase(it);
        s.dirty = true;
    }
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    if (!s.entries.empty()) s.dirty = true;
    s.entries.clear();
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(store().mutex);
    return writeLocked(loadedStore());
}

bool PlayerPrefs::FlushIfDirty() {
    std::lock_guard lock(store().mutex);
    Store& s = store();
    if (!s.dirty) return true;
    return writeLocked(s);
}

bool PlayerPrefs::IsDirty() {
    std::lock_guard lock(store().mutex);
    return store().dirty;
}

void PlayerPrefs::Load() {
    std::lock_guard lock(store().mutex);
    loadLocked(store());
}

nlohmann::json PlayerPrefs::snapshot() {
    std::lock_guard lock(store().mutex);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : loadedStore().entries) out[key] = entryToJson(value).begin().value();
    return out;
}

std::string PlayerPrefs::filePath() {
    std::lock_guard lock(store().mutex);
    return pathOf(store());
}

void PlayerPrefs::ResetForTests(const std::string& folder) {
    std::lock_guard lock(store().mutex);
    Store& s = store();
    s.entries.clear();
    s.folderOverride = folder;
    s.loaded = false;
    s.dirty = false;
    s.lastWriteFailed = false;
}

}  // namespace pf
