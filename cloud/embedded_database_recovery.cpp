#include "cloud/embedded_database_recovery.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/files/atomic_file.h"

namespace pitchflick::gamecloud {

bool isDamagedDatabase(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool damaged = false;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            damaged = !answer || std::string(answer) != "ok";
        }
    }
    const int primary = sqlite3_errcode(db) & 0xff;
    damaged = damaged || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    sqlite3_finalize(check);
    sqlite3_close(db);
    return damaged;
}

bool lacksDatabaseHeader(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0 || ec) return false;
    static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero: 16 bytes
    char head[sizeof kHeader] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return in.gcount() < static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kHeader, sizeof kHeader) != 0;
}

std::string moveDatabaseAside(const std::string& path) {
    std::error_code ec;
    for (const char* companion : {"-wal", "-shm"})
        if (std::filesystem::exists(path + companion, ec)) pf::files::moveAside(path + companion);
    return pf::files::moveAside(path).value_or("(nowhere)");
}

}  // namespace pitchflick::gamecloud
