#pragma once
// The SQLite database holds token hashes, feedback and crash reports: only the service's own user
// may read it, whoever set the umask.
#include <string>

namespace pitchflick::cloud {

// Before the database opens: makes its folder 0700 and the file 0600 when missing, and tightens
// existing ones and their -wal, -shm and -journal files (SQLite gives those the file's mode). A
// shared folder (sticky, as /tmp) or one another user owns keeps its mode, with a warning.
void keepDatabasePrivate(const std::string& sqlitePath);

}  // namespace pitchflick::cloud
