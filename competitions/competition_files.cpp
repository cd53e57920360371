/*
 * Holds the parts of the slot store that do not depend on the record type: slot numbers and paths,
 * the "started" preferences, and cleaning up or setting aside files. The templates in the header
 * call these around each read and write.
 */
#include "competitions/competition_files.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/files/atomic_file.h"
#include "platform/files/data_folder.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"

namespace competition_files {

bool isSlot(int index) { return index >= 0 && index < kSlotCount; }

std::string slotPath(const SlotKind& kind, int index) {
    return pf::files::dataPath(fmt::format("/{}-{}.json", kind.fileStem, index));
}

void markStarted(const SlotKind& kind) { pf::PlayerPrefs::SetInt(kind.startedKey, 1); }

void clearStarted(const SlotKind& kind) { pf::PlayerPrefs::DeleteKey(kind.startedKey); }

void setAsideDamaged(const std::string& path, std::string_view kind, int index, std::string_view reason) {
    std::string error;
    // The reason for the damage is logged whether or not the move works; `error` only explains a
    // failed move.
    if (auto moved = pf::files::moveAside(path, &error))
        pf::log::errorf("{} slot {} cannot be read and was moved aside to {}: {}", kind, index, *moved, reason);
    else
        pf::log::errorf("{} slot {} cannot be read ({}) and could not be moved aside: {}", kind, index, reason, error);
}

void logWriteError(std::string_view errorPrefix, std::string_view reason) {
    pf::log::error(std::string(errorPrefix) + std::string(reason));
}

void clearInterruptedWrites(const std::string& path) { pf::files::removeStaleTemporaries(path); }

bool removeFile(const std::string& path) {
    std::error_code ec;
    // With an error_code, remove() does not throw for a file system error, and a file that does
    // not exist is no error, so deleting an empty slot succeeds.
    std::filesystem::remove(path, ec);
    if (!ec) return true;
    pf::log::errorf("Could not delete {}: {}", path, ec.message());
    return false;
}

}  // namespace competition_files
