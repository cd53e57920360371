#include "server/cloud/sql_connection.h"

#include <sqlite3.h>

#include <map>
#include <thread>

namespace pitchflick::cloud {

// A NULL cell reads as a shared static empty string, so the returned reference stays valid; an
// index past the row throws from at().
const std::string& SqlRow::text(std::size_t i) const {
    static const std::string empty;
    return cells.at(i) ? *cells[i] : empty;
}

// NULL reads as 0, while text that does not start with a number makes stoll throw.
std::int64_t SqlRow::integer(std::size_t i) const {
    if (!cells.at(i)) return 0;
    return std::stoll(*cells[i]);
}

namespace {

class SqliteConnection final : public SqlConnection {
public:
    SqliteConnection(const std::string& path, bool fullSync) {
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw SqlError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        // WAL lets readers run beside the one writer; NORMAL sync survives a killed process,
        // FULL also survives a power cut at the price of one flush per commit.
        // A file that is no database fails here; the destructor will not run, so close it now.
        try {
            execScript("PRAGMA journal_mode=WAL;");
            execScript(fullSync ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;");
            execScript("PRAGMA foreign_keys=ON;");
        } catch (...) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }
    ~SqliteConnection() override {
        for (auto& [name, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    SqlDialect dialect() const override { return SqlDialect::sqlite; }

    void prepare(const std::string& name, const std::string& sql) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw SqlError("prepare " + name + ": " + sqlite3_errmsg(db_));
        // $N may appear out of order or repeated; SQLite numbers parameters by first appearance.
        std::vector<int> order;
        // For "VALUES ($2, $1, $2)" SQLite numbers $2 as 1 and $1 as 2, so order becomes {2, 1}.
        // The loop stops at the first number not found, so parameters must count up from $1
        // without gaps.
        for (int i = 1;; ++i) {
            int index = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i)).c_str());
            if (index == 0) break;
            order.push_back(index);
        }
        // The old statement of this name is freed only once the new one has compiled, so a failed
        // prepare leaves it usable.
        if (auto it = statements_.find(name); it != statements_.end()) sqlite3_finalize(it->second);
        statements_[name] = stmt;
        positions_[name] = std::move(order);
    }

    std::vector<SqlRow> run(const std::string& name, const std::vector<SqlValue>& params) override {
        auto it = statements_.find(name);
        if (it == statements_.end()) throw SqlError("unknown statement " + name);
        sqlite3_stmt* stmt = it->second;
        const auto& order = positions_[name];
        // Counts distinct $N, not their appearances, and keeps order[i] below in range.
        if (params.size() != order.size()) throw SqlError("wrong parameter count for " + name);
        for (std::size_t i = 0; i < params.size(); ++i) {
            int at = order[i];
            if (std::holds_alternative<std::nullptr_t>(params[i]))
                sqlite3_bind_null(stmt, at);
            else if (auto* v = std::get_if<std::int64_t>(&params[i]))
                sqlite3_bind_int64(stmt, at, *v);
            else {
                const auto& s = std::get<std::string>(params[i]);
                sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        std::vector<SqlRow> rows;
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                SqlRow row;
                int n = sqlite3_column_count(stmt);
                row.cells.reserve(n);
                for (int c = 0; c < n; ++c) {
                    // NULL becomes an empty optional, which keeps it distinct from an empty
                    // string.
                    if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                        row.cells.emplace_back();
                    } else {
                        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                        // The length is asked for after the text conversion, so it counts the
                        // converted bytes and keeps embedded NULs.
                        row.cells.emplace_back(std::string(p, sqlite3_column_bytes(stmt, c)));
                    }
                }
                rows.push_back(std::move(row));
                continue;
            }
            // The message is copied before the reset can replace it. Reset and clearing run after
            // failure as well as success, so the statement can be run again without old values.
            std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (rc != SQLITE_DONE) throw SqlError(name + ": " + error);
            return rows;
        }
    }

    void execScript(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw SqlError(message);
        }
    }

    bool healthy() const override { return true; }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
    std::map<std::string, std::vector<int>> positions_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path, bool fullSync) {
    return std::make_unique<SqliteConnection>(path, fullSync);
}

}  // namespace pitchflick::cloud
