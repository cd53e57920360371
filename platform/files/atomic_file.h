#pragma once
// Whole-file writes that survive a crash or kill at any instant: the target holds either the
// old bytes or the new ones, never a mix.
#include <optional>
#include <string>
#include <string_view>

namespace pf::files {

// Writes `bytes` to a temporary file beside `path`, syncs it, renames it over `path` and
// syncs the folder. On failure the temporary file is removed, `path` is untouched, and
// false is returned with the reason in `error` (when given).
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The whole file, or nullopt when it is missing or cannot be read (reason in `error`).
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);

// Renames a damaged file to "<path>.bad-YYYYmmdd-HHMMSS" (with "-2", "-3"... when that name
// is taken; an existing file is never replaced) and returns the new name. Logs nothing:
// the caller knows what the file was and says so in its own words.
std::optional<std::string> moveAside(const std::string& path, std::string* error = nullptr);

// Deletes temporary files that writeFileAtomic left beside `path` when the process was
// killed mid-write. Only for a file that this process alone writes.
void removeStaleTemporaries(const std::string& path);

}  // namespace pf::files
