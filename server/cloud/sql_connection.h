#pragma once
// One database connection with named prepared statements. The SQLite and PostgreSQL drivers
// implement it; everything above speaks only through `prepare` and `run`, so no value sent by a
// client is ever part of SQL text.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pitchflick::cloud {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct SqlRow {
    std::vector<std::optional<std::string>> cells;
    const std::string& text(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
};

enum class SqlDialect { sqlite, postgresql };

struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect dialect() const = 0;
    // Statements use $1, $2 … placeholders in both dialects.
    virtual void prepare(const std::string& name, const std::string& sql) = 0;
    virtual std::vector<SqlRow> run(const std::string& name, const std::vector<SqlValue>& params) = 0;
    // Fixed schema text only (migrations, transaction control); never carries outside input.
    virtual void execScript(const std::string& sql) = 0;
    // False once the connection is unusable; the pool then drops and replaces it.
    virtual bool healthy() const = 0;
};

std::unique_ptr<SqlConnection> openSqlite(const std::string& path, bool fullSync);
std::unique_ptr<SqlConnection> openPostgres(const std::string& conninfo);

}  // namespace pitchflick::cloud
