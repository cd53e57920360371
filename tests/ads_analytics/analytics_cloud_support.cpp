/*
 * Reads back what the service stored, for tests to compare with what the game did: each call opens
 * its own read-only connection to cloud.sqlite3, copies the rows out in id order with their JSON
 * columns parsed, and closes it again, so calls share no state.
 */
#include "tests/ads_analytics/analytics_cloud_support.h"

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace cloudgame {

namespace {

void eachRow(const std::filesystem::path& folder, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3* db = nullptr;
    // Read-only mode also means that a missing database is an error here, not a new empty file.
    if (sqlite3_open_v2((folder / "cloud.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the service's database");
    }
    // A lock held by another connection is waited out for up to two seconds.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot read the service's database");
    }
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A NULL column gives a null pointer, which std::string cannot be built from, so it becomes empty
// text.
std::string column(sqlite3_stmt* st, int i) {
    const auto* text = sqlite3_column_text(st, i);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::vector<StoredEvent> storedEvents(const std::filesystem::path& cloudFolder) {
    std::vector<StoredEvent> out;
    eachRow(cloudFolder, "SELECT user_id, name, params, user_properties FROM analytics_events ORDER BY id",
            [&](sqlite3_stmt* st) {
                out.push_back({column(st, 0), column(st, 1), nlohmann::json::parse(column(st, 2)),
                               nlohmann::json::parse(column(st, 3))});
            });
    return out;
}

std::vector<StoredCrash> storedCrashes(const std::filesystem::path& cloudFolder) {
    std::vector<StoredCrash> out;
    eachRow(cloudFolder, "SELECT user_id, report FROM crash_reports ORDER BY id", [&](sqlite3_stmt* st) {
        out.push_back({column(st, 0), nlohmann::json::parse(column(st, 1))});
    });
    return out;
}

}  // namespace cloudgame
