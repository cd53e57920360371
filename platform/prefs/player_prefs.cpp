/*
 * Keeps typed key/value preferences in memory and stores them as one JSON file. The public calls
 * lock a single shared Store, and the first one that needs entries loads the file. Changes only
 * mark the store dirty; Save or FlushIfDirty then rewrites the whole file atomically. A file that
 * can't be read in full is moved aside, and if that fails, writing is blocked so the file stays as
 * it was. Keys and string values are converted to valid UTF-8 before they are stored.
 */
#include "platform/prefs/player_prefs.h"

#include <nlohmann/json.hpp>

#include "platform/files/atomic_file.h"
#include "platform/files/data_folder.h"
#include "platform/json/bounded_parse.h"
#include "platform/log/log.h"
#include "platform/text/valid_utf8.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

namespace pf {
namespace {

// {"format": 1, "entries": {"key": {"int": 3}, "key2": {"float": 0.5}, "key3": {"string": "x"}}}
// The kind is spelled out because a hand-edited 1 and 1.0 must not swap kinds.
constexpr int kFormat = 1;

using Value = std::variant<std::int32_t, float, std::string>;

// The state behind all calls, guarded by mutex. Entries mean nothing until loaded is true, and
// dirty means memory holds something the file may lack.
struct Store {
    std::mutex mutex;
    // std::less<> lets find and contains take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> entries;
    std::string folderOverride;
    bool loaded = false;
    bool dirty = false;
    // Limits logging to the first failed file write and the recovery after it.
    bool lastWriteFailed = false;
    // The file is there but could not be read nor moved aside: writing would destroy it.
    bool keepOffFile = false;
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
    // NaN and infinity skip the text round trip and reach the JSON writer unchanged.
    if (!std::isfinite(v)) return v;
    char text[32];
    // For 0.8f this writes "0.8", and from_chars reads that as the double 0.8. Widening the float
    // directly would give 0.800000011920929.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    double d = v;
    std::from_chars(text, end, d);
    return d;
}

nlohmann::json entryToJson(const Value& v) {
    // The indices follow the order of types in Value, so reordering the variant means changing
    // these cases too.
    switch (v.index()) {
    case 0: return {{"int", std::get<0>(v)}};
    case 1: return {{"float", floatForJson(std::get<1>(v))}};
    default: return {{"string", std::get<2>(v)}};
    }
}

Value entryFromJson(const std::string& key, const nlohmann::json& j) {
    // Builds the exception without throwing it; parseStore catches it per entry and keeps its text
    // as the reason.
    auto bad = [&](std::string_view why) {
        return std::runtime_error("entry \"" + key + "\" " + std::string(why));
    };
    // Both {} and an object naming two kinds are refused, so the kind is never ambiguous.
    if (!j.is_object() || j.size() != 1) throw bad("is not an object with one kind");
    const auto only = j.begin();
    const std::string& kind = only.key();
    const nlohmann::json& value = only.value();
    if (kind == "int") {
        // 3.0 is refused here, since the parser gives it a floating-point type.
        if (!value.is_number_integer()) throw bad("holds a non-integer int");
        auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            throw bad("holds an int out of range");
        return static_cast<std::int32_t>(n);
    }
    if (kind == "float") {
        // nlohmann writes NaN and infinity as null.
        if (value.is_null()) return std::numeric_limits<float>::quiet_NaN();
        // Whole numbers pass too: a hand-edited {"float": 1} loads as 1.0f.
        if (!value.is_number()) throw bad("holds a non-number float");
        return static_cast<float>(value.get<double>());
    }
    if (kind == "string") {
        if (!value.is_string()) throw bad("holds a non-string string");
        return text::validUtf8(value.get_ref<const std::string&>());
    }
    throw bad("has the unknown kind \"" + kind + "\"");
}

struct ParsedStore {
    std::map<std::string, Value, std::less<>> entries;
    std::vector<std::string> badEntries;  // the reason for each entry left out
};

// Throws when the file as a whole is not a store; a bad entry only leaves that entry out.
ParsedStore parseStore(const std::string& text) {
    nlohmann::json root;
    try {
        root = json::parseBounded(text);
    } catch (const json::ParseError& e) {
        // Rethrown as the same type as the other whole-file failures below.
        throw std::runtime_error(e.what());
    }
    if (!root.is_object()) throw std::runtime_error("the top level is not an object");
    auto format = root.find("format");
    // The type test comes before get, which throws on a non-number.
    if (format == root.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat)
        throw std::runtime_error("unknown format");
    auto entries = root.find("entries");
    if (entries == root.end() || !entries->is_object()) throw std::runtime_error("no entries object");
    ParsedStore out;
    for (const auto& [key, value] : entries->items()) {
        // The try sits inside the loop so that one bad entry doesn't end the reading of the rest.
        try {
            out.entries.emplace(key, entryFromJson(key, value));
        } catch (const std::runtime_error& e) {
            out.badEntries.emplace_back(e.what());
        }
    }
    return out;
}

// The damaged or unreadable file goes aside, where nothing writes over it. When even that
// fails, the store stays off the file for the rest of the run.
void setAside(Store& s, const std::string& path, const std::string& reason, std::string_view outcome) {
    std::string moveError;
    // On success the original path is free again, so later writes are allowed.
    if (auto moved = files::moveAside(path, &moveError)) {
        log::errorf("Preference store could not be read, {}: {} (moved to {})", outcome, reason, *moved);
        return;
    }
    // Makes writeLocked refuse until loadLocked or ResetForTests clears the flag.
    s.keepOffFile = true;
    log::errorf("Preference store could not be read, {}: {} ({}; changes will not be saved)", outcome, reason,
                moveError);
}

// Replaces memory with what the file holds, dropping unsaved changes. The caller must hold the
// mutex. No failure to read or parse the file is passed on: the store starts empty instead.
void loadLocked(Store& s) {
    s.entries.clear();
    s.dirty = false;
    // Set before reading, so a failed load isn't repeated by each later access.
    s.loaded = true;
    s.keepOffFile = false;
    const std::string path = pathOf(s);
    files::removeStaleTemporaries(path);
    std::error_code ec;
    // exists returns false both for a missing file and for a failed check; only ec tells them
    // apart. A missing file is a normal first start.
    if (!std::filesystem::exists(path, ec)) {
        // A folder we may not look into could still hold a store; never write blind over it.
        if (ec) setAside(s, path, ec.message(), "starting with defaults");
        return;
    }
    std::string error;
    auto text = files::readFile(path, &error);
    if (!text) {
        setAside(s, path, error, "starting with defaults");
        return;
    }
    ParsedStore parsed;
    try {
        parsed = parseStore(*text);
    } catch (const std::exception& e) {
        setAside(s, path, e.what(), "starting with defaults");
        return;
    }
    // Assigned only after the whole parse succeeded, so a throw leaves the entries empty rather
    // than half filled.
    s.entries = std::move(parsed.entries);
    if (parsed.badEntries.empty()) return;
    std::string reasons;
    for (const auto& r : parsed.badEntries) reasons += (reasons.empty() ? "" : "; ") + r;
    // Must run before dirty is set, since it may turn on keepOffFile. With five entries and one
    // bad, four are kept and the message says so.
    setAside(s, path, reasons, fmt::format("keeping its {} good entries", s.entries.size()));
    // Written back at once, without the entries that were left out (the copy aside keeps them).
    s.dirty = !s.keepOffFile;
}

// Call with the mutex held; the reference is only good to use under that lock.
Store& loadedStore() {
    Store& s = store();
    if (!s.loaded) loadLocked(s);
    return s;
}

bool writeLocked(Store& s) {
    if (s.keepOffFile) {
        // Cleared so that FlushIfDirty doesn't come back here each time for a write that can't
        // happen.
        s.dirty = false;
        return false;
    }
    // Made an object explicitly: a default json value is null, and an empty store would then fail
    // parseStore's entries check.
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : s.entries) entries[key] = entryToJson(value);
    nlohmann::json root = {{"format", kFormat}, {"entries", std::move(entries)}};
    std::string text;
    try {
        // The replace handler substitutes invalid UTF-8 instead of throwing.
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
    // Reached only after a successful write, so a failed one leaves the changes marked as unsaved.
    s.dirty = false;
    return true;
}

// Keys and texts come from typed names and scripts; the store holds only valid UTF-8.
std::string_view validKey(std::string_view key, std::string& storage) {
    if (text::isValidUtf8(key)) return key;
    // The returned view points into storage here, so the caller's string must outlive it.
    storage = text::validUtf8(key);
    return storage;
}

// Inserts or replaces one entry. The UTF-8 work is done before the lock is taken.
template <class T>
void setValue(std::string_view rawKey, T value) {
    std::string storage;
    std::string_view key = validKey(rawKey, storage);
    if constexpr (std::is_same_v<T, std::string>) text::makeValidUtf8(value);
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        s.entries.emplace(std::string(key), Value(std::move(value)));
    } else {
        // The same kind and value leaves dirty alone, which saves a file write. A new kind always
        // replaces: SetFloat over an int 3 stores a float even if the value is 3.
        if (const T* old = std::get_if<T>(&it->second); old && *old == value) return;
        it->second = Value(std::move(value));
    }
    s.dirty = true;
}

// Returns the default when the key is missing or holds another kind; nothing is converted, so
// GetFloat on an int entry gives the default. D is separate from T so that a string_view default
// becomes a std::string only when it is used.
template <class T, class D>
T getValue(std::string_view rawKey, D&& defaultValue) {
    std::string storage;
    std::string_view key = validKey(rawKey, storage);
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

// True for a key of any kind, so GetInt can still return its default afterwards.
bool PlayerPrefs::HasKey(std::string_view rawKey) {
    std::string storage;
    std::string_view key = validKey(rawKey, storage);
    std::lock_guard lock(store().mutex);
    return loadedStore().entries.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view rawKey) {
    std::string storage;
    std::string_view key = validKey(rawKey, storage);
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    if (auto it = s.entries.find(key); it != s.entries.end()) {
        s.entries.erase(it);
        // Deleting an absent key causes no write.
        s.dirty = true;
    }
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(store().mutex);
    Store& s = loadedStore();
    // Has to look before the clear, or the store would always seem empty.
    if (!s.entries.empty()) s.dirty = true;
    s.entries.clear();
}

// Writes even when nothing changed, and loads first so that an early Save doesn't replace the file
// with an empty store.
bool PlayerPrefs::Save() {
    std::lock_guard lock(store().mutex);
    return writeLocked(loadedStore());
}

bool PlayerPrefs::FlushIfDirty() {
    std::lock_guard lock(store().mutex);
    // Uses store() without loading: dirty is only set after a load, so an untouched store returns
    // true at once.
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
    // Strips the kind, so an entry {"int": 3} appears as plain 3.
    for (const auto& [key, value] : loadedStore().entries) out[key] = entryToJson(value).begin().value();
    return out;
}

std::string PlayerPrefs::filePath() {
    // The lock covers folderOverride; the entries are not loaded.
    std::lock_guard lock(store().mutex);
    return pathOf(store());
}

// Forgets everything in memory, unsaved changes included, and leaves the files alone. The next
// access that needs entries loads from the given folder.
void PlayerPrefs::ResetForTests(const std::string& folder) {
    std::lock_guard lock(store().mutex);
    Store& s = store();
    s.entries.clear();
    s.folderOverride = folder;
    s.loaded = false;
    s.dirty = false;
    s.lastWriteFailed = false;
    s.keepOffFile = false;
}

}  // namespace pf
