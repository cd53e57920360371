#pragma once
// The game's locales and their string tables. Tables for a locale are read on first use from
// "<tables folder>/<code>.json": {"TableName": {"KEY": "text", ...}, ...}.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct Locale {
    std::string code;         // "en", "ar", ...
    std::string displayName;  // "English", "Arabic", ...
    bool operator==(const Locale&) const = default;
};

using StringTable = std::map<std::string, std::string, std::less<>>;

// Callbacks run after the selected locale has changed, on the thread that changed it.
// Add and remove listeners from the main thread only.
class LocaleChangedEvent {
public:
    using Callback = std::function<void(const Locale&)>;
    // Returns an id for remove().
    int add(Callback callback);
    void remove(int id);
    void clear();
    void invoke(const Locale& locale) const;

private:
    std::vector<std::pair<int, Callback>> callbacks_;
    int nextId_ = 1;
};

class Localization {
public:
    // Arabic, English, French, Portuguese, Spanish, Turkish, Indonesian, in that order.
    static const std::vector<Locale>& AvailableLocales();
    static const Locale* FindLocale(std::string_view code);

    static bool IsInitialized();
    // Selects English; the other calls below do this themselves when needed.
    static void Initialize();

    static const Locale* SelectedLocale();
    // The selected locale is written right to left (Arabic); cheap enough to ask every frame.
    static bool IsRightToLeft();
    // Unknown codes are logged and ignored; listeners run only when the locale really changes.
    static void SetSelectedLocale(const Locale& locale);

    // "" when the table or key is missing in the selected locale.
    static std::string GetLocalizedString(std::string_view tableName, std::string_view key);
    // The string as the player reads it (the text layout shapes and orders it when drawn);
    // `fallback` when the table or key is missing.
    static std::string GetDisplayString(std::string_view tableName, std::string_view key,
                                        std::string_view fallback = "");
    static std::optional<StringTable> GetTable(std::string_view tableName);

    static LocaleChangedEvent& onSelectedLocaleChanged();

    // Defaults to assetPath("localization"). Changing it drops the tables read so far.
    static void SetTablesFolder(std::string folder);
    // Back to the state before Initialize(): default folder, no tables, no listeners.
    static void ResetForTests();
};

}  // namespace pf
