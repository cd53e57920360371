/*
 * Keeps one process-wide selected locale and serves strings from JSON tables, which are read when
 * a lookup first needs them and then cached by locale code. Lookups lock the shared state, select
 * English if nothing is selected yet, load the tables if the cache lacks them, and return copies.
 * Changing the locale updates the state under the same mutex, then calls the listeners after
 * releasing it. The `...Locked` helpers expect the caller to hold that mutex, which is not
 * recursive.
 */
#include "platform/l10n/localization.h"

#include "platform/files/assets.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace pf {
namespace {

using Tables = std::map<std::string, StringTable, std::less<>>;

struct State {
    std::mutex mutex;
    bool initialized = false;
    // Points into the static list of AvailableLocales(), so it never dangles; null only until
    // initializeLocked() has run.
    const Locale* selected = nullptr;
    std::string folderOverride;
    std::map<std::string, Tables, std::less<>> loaded;  // by locale code
    LocaleChangedEvent listeners;
    // Atomic because IsRightToLeft() reads it without taking the mutex.
    std::atomic<bool> rightToLeft{false};
};

State& state() {
    static State s;
    return s;
}

// Adds one file's strings to `tables`. A file that can't be opened or parsed is logged and leaves
// `tables` as it was, while a bad table or value is skipped and the rest of the file still counts.
void readTablesInto(const std::string& path, Tables& tables) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::errorf("String tables not found: {}", path);
        return;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        log::errorf("String tables {} are not valid JSON: {}", path, e.what());
        return;
    }
    if (!doc.is_object()) {
        log::errorf("String tables {} must be an object of tables", path);
        return;
    }
    for (const auto& [tableName, entries] : doc.items()) {
        if (!entries.is_object()) {
            log::errorf("String tables {}: table {} must be an object of strings", path, tableName);
            continue;
        }
        // Creates the table even when `entries` is empty, so GetTable() then returns an empty
        // table, not nullopt.
        StringTable& table = tables[tableName];
        for (const auto& [key, value] : entries.items()) {
            // A later file wins: if "en.json" has Menu/PLAY as "Play" and "en/menu.json" has it as
            // "Start", the result is "Start".
            if (value.is_string()) table.insert_or_assign(key, value.get<std::string>());
            else log::errorf("String tables {}: {}/{} is not a string", path, tableName, key);
        }
    }
}

// "<code>.json", then every "<code>/*.json" in name order: each screen family keeps its own file,
// and tables of the same name are merged.
Tables readTables(const std::string& folder, const std::string& code) {
    Tables tables;
    readTablesInto(folder + "/" + code + ".json", tables);
    std::error_code ec;
    std::vector<std::filesystem::path> extra;
    // With `ec`, a missing "<code>" folder yields no entries instead of throwing, so that folder
    // is optional.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + code, ec))
        if (entry.path().extension() == ".json") extra.push_back(entry.path());
    // Directory order is unspecified; sorting makes the winner of a duplicate key the same on
    // every machine.
    std::sort(extra.begin(), extra.end());
    for (const auto& path : extra) readTablesInto(path.string(), tables);
    return tables;
}

void initializeLocked(State& s) {
    if (s.initialized) return;
    s.initialized = true;
    // FindLocale() takes no lock, so it can be called here with the mutex held. "en" is in the
    // list, so the result is not null.
    s.selected = Localization::FindLocale("en");
}

// The selected locale's tables, read on first use. Caller holds the mutex.
const Tables& selectedTablesLocked(State& s) {
    initializeLocked(s);
    const std::string& code = s.selected->code;
    auto it = s.loaded.find(code);
    if (it == s.loaded.end()) {
        std::string folder = s.folderOverride.empty() ? assetPath("localization") : s.folderOverride;
        // The result is cached even when reading failed, so a missing file is logged once, not on
        // every lookup, and is not tried again until the cache is cleared.
        it = s.loaded.emplace(code, readTables(folder, code)).first;
    }
    return it->second;
}

}  // namespace

int LocaleChangedEvent::add(Callback callback) {
    callbacks_.emplace_back(nextId_, std::move(callback));
    // Ids start at 1 and are not reused, even after clear(), so an old id can't remove a newer
    // listener.
    return nextId_++;
}

void LocaleChangedEvent::remove(int id) {
    std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
}

void LocaleChangedEvent::clear() { callbacks_.clear(); }

void LocaleChangedEvent::invoke(const Locale& locale) const {
    // A copy, so a callback may add or remove listeners.
    auto callbacks = callbacks_;
    // A listener removed by an earlier callback still runs in this round; one added during it
    // waits for the next change.
    for (auto& [id, fn] : callbacks)
        if (fn) fn(locale);
}

const std::vector<Locale>& Localization::AvailableLocales() {
    static const std::vector<Locale> locales = {
        {"ar", "Arabic"},  {"en", "English"}, {"fr", "French"},     {"pt", "Portuguese"},
        {"es", "Spanish"}, {"tr", "Turkish"}, {"id", "Indonesian"},
    };
    return locales;
}

const Locale* Localization::FindLocale(std::string_view code) {
    const auto& all = AvailableLocales();
    // The match is exact: "EN" or "en-US" finds nothing and gives nullptr.
    auto it = std::find_if(all.begin(), all.end(), [&](const Locale& l) { return l.code == code; });
    return it == all.end() ? nullptr : &*it;
}

bool Localization::IsInitialized() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

void Localization::Initialize() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    initializeLocked(s);
}

const Locale* Localization::SelectedLocale() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    initializeLocked(s);
    return s.selected;
}

void Localization::SetSelectedLocale(const Locale& locale) {
    // Only the code of `locale` is used. The stored pointer comes from the static list, so the
    // caller's object may be a temporary.
    const Locale* target = FindLocale(locale.code);
    if (!target) {
        log::errorf("Unknown locale: {}", locale.code);
        return;
    }
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        initializeLocked(s);
        // Comparing pointers is enough, as both come from the same list. Choosing English in a
        // fresh state also stops here, because initializeLocked() has just selected it.
        if (s.selected == target) return;
        s.selected = target;
        s.rightToLeft = target->code == "ar";
    }
    // Outside the lock: listeners usually read strings straight away.
    s.listeners.invoke(*target);
}

// Returns a copy because SetTablesFolder() can clear the cache as soon as the lock is released.
std::string Localization::GetLocalizedString(std::string_view tableName, std::string_view key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const Tables& tables = selectedTablesLocked(s);
    auto table = tables.find(tableName);
    if (table == tables.end()) return {};
    auto entry = table->second.find(key);
    return entry == table->second.end() ? std::string() : entry->second;
}

std::string Localization::GetDisplayString(std::string_view tableName, std::string_view key,
                                           std::string_view fallback) {
    std::string s = GetLocalizedString(tableName, key);
    // A key that exists with empty text also gets the fallback, since GetLocalizedString() returns
    // the same value for both cases.
    if (s.empty()) return std::string(fallback);
    return s;
}

std::optional<StringTable> Localization::GetTable(std::string_view tableName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const Tables& tables = selectedTablesLocked(s);
    auto table = tables.find(tableName);
    if (table == tables.end()) return std::nullopt;
    return table->second;
}

// Does not initialize anything: before the first selection it gives false, which agrees with the
// English default.
bool Localization::IsRightToLeft() { return state().rightToLeft; }

LocaleChangedEvent& Localization::onSelectedLocaleChanged() { return state().listeners; }

void Localization::SetTablesFolder(std::string folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.folderOverride = std::move(folder);
    // The selected locale stays; its tables are read from the new folder at the next lookup.
    s.loaded.clear();
}

// Clearing `initialized` along with `selected` matters: otherwise initializeLocked() would return
// early and leave a null locale for the next lookup.
void Localization::ResetForTests() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.selected = nullptr;
    s.rightToLeft = false;
    s.folderOverride.clear();
    s.loaded.clear();
    s.listeners.clear();
}

}  // namespace pf
