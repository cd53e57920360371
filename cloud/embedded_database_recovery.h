#pragma once
// The embedded cloud service keeps its database in the game's data folder; a damaged one must
// not leave the game offline on every start.
#include <string>

namespace pitchflick::gamecloud {

// True when `path` exists and SQLite reads it as no database or a corrupt one. A database that
// is merely busy or unreadable for other reasons is not damaged.
bool isDamagedDatabase(const std::string& path);

// True when `path` holds bytes that do not start as an SQLite database does. Reads only the
// header, so it is cheap enough for every start; an empty file is a new database.
bool lacksDatabaseHeader(const std::string& path);

// Moves the database and its -wal and -shm files aside; returns the new name of the database.
std::string moveDatabaseAside(const std::string& path);

}  // namespace pitchflick::gamecloud
