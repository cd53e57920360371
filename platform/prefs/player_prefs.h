#pragma once
// Small per-player settings (volume, last team, tutorial seen...) kept in "prefs.json" in the
// data folder. Each key holds one 32-bit int, float or string; main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pf {

class PlayerPrefs {
public:
    // Setting a key to another kind replaces the old value.
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    // A missing key, or one holding another kind, reads as `defaultValue`.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store now, dirty or not. False (and an error line) when it could not.
    static bool Save();
    // Called by the engine after every frame and at exit: writes only when something changed.
    static bool FlushIfDirty();
    static bool IsDirty();

    // Reads the store from the data folder, dropping unsaved changes. Runs by itself on first
    // access; call it again after the data folder is chosen. A file that cannot be read or
    // parsed is moved aside with an error line and the game goes on with defaults; when only
    // some entries are bad, the good ones are kept (and the original still goes aside). A file
    // that can be neither read nor moved is never written over: changes then stay in memory.
    static void Load();

    // All entries as {key: value}, for debugging tools.
    static nlohmann::json snapshot();
    static std::string filePath();

    // Forgets everything in memory and uses `folder` instead of the data folder, loading
    // lazily from there. An empty folder goes back to the data folder.
    static void ResetForTests(const std::string& folder);
};

}  // namespace pf
