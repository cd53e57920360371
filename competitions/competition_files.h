#pragma once
// The save slots of league seasons and cups: "/league-{0}.json" and "/cup-{0}.json" in the
// data folder, slots 0 to 5. Files are replaced atomically, so a crash while saving keeps
// the previous round; a damaged file is moved aside and its slot reads as empty.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/records.h"

namespace competition_files {

inline constexpr int kSlotCount = 6;

bool isSlot(int index);
std::string leaguePath(int index);
std::string cupPath(int index);

// Moves a damaged slot file aside and logs an error line naming the slot.
void setAsideDamaged(const std::string& path, std::string_view kind, int index, std::string_view reason);
void logWriteError(std::string_view errorPrefix, std::string_view reason);
// Temporary files left beside `path` by a save that a crash cut short.
void clearInterruptedWrites(const std::string& path);
// Writes `root` with references by atomic replace; on failure logs `errorPrefix` + the reason.
template <class T>
bool writeSlot(const std::string& path, const T& root, std::string_view errorPrefix) {
    std::string error;
    clearInterruptedWrites(path);
    if (pf::json::saveRecordFile(path, root, &error)) return true;
    logWriteError(errorPrefix, error);
    return false;
}
// Deletes the file when it exists; false (with an error line) when it could not be deleted.
bool removeFile(const std::string& path);

// The record held in a slot file: none when there is none, or when it is damaged (then it
// is set aside). `check` may throw pf::json::FormatError for content that parses but cannot
// be played, which counts as damage too.
template <class T>
std::optional<T> readSlot(const std::string& path, std::string_view kind, int index,
                          const std::function<void(T&)>& check) {
    try {
        auto record = pf::json::loadRecordFile<T>(path);
        if (record && check) check(*record);
        return record;
    } catch (const pf::json::FormatError& e) {
        setAsideDamaged(path, kind, index, e.what());
        return std::nullopt;
    }
}

}  // namespace competition_files
