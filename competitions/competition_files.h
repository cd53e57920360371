#pragma once
// The save slots of league seasons and cups: "/league-{0}.json" and "/cup-{0}.json" in the
// data folder, slots 0 to 5. One store serves both kinds. Files are replaced atomically, so a
// crash while saving keeps the previous round; a damaged file is moved aside and its slot reads
// as empty.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/records.h"

namespace competition_files {

inline constexpr int kSlotCount = 6;

bool isSlot(int index);

// What tells the two kinds of slot apart.
struct SlotKind {
    const char* fileStem;     // "league" -> "/league-{0}.json"
    const char* kind;         // "League", in error lines
    const char* errorPrefix;  // "Error saving league: "
    const char* startedKey;   // preference set while a saved one exists
};
inline constexpr SlotKind kLeagueSlots{"league", "League", "Error saving league: ", "league-started"};
inline constexpr SlotKind kCupSlots{"cup", "Cup", "Error saving cup: ", "cup-started"};

std::string slotPath(const SlotKind& kind, int index);
inline std::string leaguePath(int index) { return slotPath(kLeagueSlots, index); }
inline std::string cupPath(int index) { return slotPath(kCupSlots, index); }

// Moves a damaged slot file aside and logs an error line naming the slot.
void setAsideDamaged(const std::string& path, std::string_view kind, int index, std::string_view reason);
void logWriteError(std::string_view errorPrefix, std::string_view reason);
// Temporary files left beside `path` by a save that a crash cut short.
void clearInterruptedWrites(const std::string& path);
// Deletes the file when it exists; false (with an error line) when it could not be deleted.
bool removeFile(const std::string& path);
void markStarted(const SlotKind& kind);
void clearStarted(const SlotKind& kind);

// Writes `root` with references by atomic replace; on failure logs `errorPrefix` + the reason.
template <class T>
bool writeSlot(const std::string& path, const T& root, std::string_view errorPrefix) {
    std::string error;
    clearInterruptedWrites(path);
    if (pf::json::saveRecordFile(path, root, &error)) return true;
    logWriteError(errorPrefix, error);
    return false;
}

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

// The slots of one kind of competition record.
template <class T>
class SlotStore {
public:
    using Check = std::function<void(T&, int slot)>;
    // `check` vets a record read from a slot (see readSlot).
    SlotStore(const SlotKind& kind, Check check) : kind_(kind), check_(std::move(check)) {}

    std::string path(int index) const { return slotPath(kind_, index); }

    // None for an empty, damaged or out-of-range slot.
    std::shared_ptr<T> read(int index) const {
        if (!isSlot(index)) return nullptr;
        auto record = readSlot<T>(path(index), kind_.kind, index, [&](T& r) {
            if (check_) check_(r, index);
        });
        return record ? std::make_shared<T>(std::move(*record)) : nullptr;
    }

    // Slots 0 to 5 in order, empty ones skipped.
    std::vector<std::shared_ptr<T>> readAll() const {
        std::vector<std::shared_ptr<T>> out;
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (auto r = read(slot)) out.push_back(std::move(r));
        return out;
    }

    // False, with an error line, when `index` is no slot or the file could not be written.
    bool write(int index, const T& record) const {
        if (!isSlot(index)) {
            logWriteError(kind_.errorPrefix, std::to_string(index) + " is not a save slot");
            return false;
        }
        if (!writeSlot(path(index), record, kind_.errorPrefix)) return false;
        markStarted(kind_);
        return true;
    }

    void remove(int index) const {
        clearStarted(kind_);
        removeFile(path(index));
    }

private:
    SlotKind kind_;
    Check check_;
};

}  // namespace competition_files
