/*
 * Implements SqlConnection over libpq, with one PGconn owned by each object and closed in its
 * destructor. A statement is prepared under a name and later run by that name, its parameters sent
 * as text. Cells are copied into SqlRow before the PGresult is cleared, so the rows handed back do
 * not depend on libpq memory. Each result passes through check, which turns a failure into
 * SqlError.
 */
#include "server/cloud/sql_connection.h"

#include <libpq-fe.h>

#include <set>

namespace pitchflick::cloud {
namespace {

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& conninfo) {
        conn_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message may echo parts of the address but never the password.
            std::string message = PQerrorMessage(conn_);
            // libpq hands back a connection object even when connecting fails, and the destructor
            // does not run for a constructor that throws, so it is freed here, after its message
            // was copied.
            PQfinish(conn_);
            throw SqlError("cannot connect to PostgreSQL: " + message);
        }
        execScript("SET client_min_messages TO warning");
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    SqlDialect dialect() const override { return SqlDialect::postgresql; }

    void prepare(const std::string& name, const std::string& sql) override {
        // No parameter types are given, so the server infers each one from the statement's text.
        PGresult* res = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
        check(res, "prepare " + name);
        PQclear(res);
    }

    std::vector<SqlRow> run(const std::string& name, const std::vector<SqlValue>& params) override {
        // `texts` owns the strings and `values` points into them. Both get their full size up
        // front, so no string moves before the call below has read it.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (std::holds_alternative<std::nullptr_t>(params[i])) {
                // A null pointer is sent as SQL NULL, which differs from an empty string.
                values[i] = nullptr;
                continue;
            }
            if (auto* v = std::get_if<std::int64_t>(&params[i]))
                texts[i] = std::to_string(*v);
            else
                texts[i] = std::get<std::string>(params[i]);
            values[i] = texts[i].c_str();
        }
        PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                       nullptr, 0);
        check(res, name);
        std::vector<SqlRow> rows;
        int n = PQntuples(res), columns = PQnfields(res);
        rows.reserve(n);
        for (int r = 0; r < n; ++r) {
            SqlRow row;
            row.cells.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                // PQgetvalue gives an empty string for NULL too, so NULL must be asked for
                // separately; it becomes an empty optional.
                if (PQgetisnull(res, r, c))
                    row.cells.emplace_back();
                else
                    row.cells.emplace_back(std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
            }
            rows.push_back(std::move(row));
        }
        PQclear(res);
        return rows;
    }

    void execScript(const std::string& sql) override {
        PGresult* res = PQexec(conn_, sql.c_str());
        check(res, "script");
        PQclear(res);
    }

    bool healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

private:
    // Clears a failed result itself before throwing, so callers clear only after check has
    // returned. A null result, as libpq gives when it runs out of memory, counts as a failure and
    // takes its message from the connection.
    void check(PGresult* res, const std::string& what) {
        auto status = PQresultStatus(res);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        PQclear(res);
        std::string code = state ? state : "";
        throw SqlError(what + ": " + (code.empty() ? "" : "[" + code + "] ") + message);
    }

    PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& conninfo) {
    return std::make_unique<PostgresConnection>(conninfo);
}

}  // namespace pitchflick::cloud
