#include "server/cloud/migrations.h"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/cloud/cloud_log.h"
#include "server/cloud/player_names.h"

namespace pitchflick::cloud {
namespace {

struct Migration {
    int version;
    const char* sqlite;
    const char* postgresql;  // nullptr: the same text as for SQLite
    void (*after)(SqlConnection&) = nullptr;  // work the database cannot do alone, in the same transaction
};

// Names are compared as players read them (names::folded). Names that were already one name
// that way are kept as they are: the oldest keeps the key, the others have none, so no later
// name can join them while they stay; each is logged for the operator.
void foldExistingNames(SqlConnection& c) {
    c.prepare("fold_names_all", "SELECT id, name FROM users WHERE has_document = 1 ORDER BY created, id");
    c.prepare("fold_names_set", "UPDATE users SET name_key = $2 WHERE id = $1");
    std::unordered_map<std::string, std::string> holders;
    int clashes = 0;
    for (const auto& row : c.run("fold_names_all", {})) {
        const auto& id = row.text(0);
        const auto& name = row.text(1);
        const auto key = names::folded(name);
        auto [held, fresh] = holders.try_emplace(key, id);
        if (fresh) {
            c.run("fold_names_set", {id, key});
            continue;
        }
        ++clashes;
        log::warn("existing name is the same as another once case and forms are folded; kept as it is",
                  {{"user", id}, {"name", name}, {"same as user", held->second}});
    }
    if (clashes > 0) log::warn("names kept that clash once folded", {{"count", clashes}});
    c.execScript("CREATE UNIQUE INDEX users_name_key ON users(name_key) WHERE has_document = 1");
}

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all = {
        {1,
         R"(CREATE TABLE users (
              id TEXT PRIMARY KEY,
              token_hash TEXT NOT NULL UNIQUE,
              has_document INTEGER NOT NULL DEFAULT 0,
              name TEXT NOT NULL DEFAULT '',
              country TEXT NOT NULL DEFAULT '',
              created BIGINT NOT NULL,
              last_online BIGINT NOT NULL,
              is_banned INTEGER NOT NULL DEFAULT 0);
            CREATE INDEX users_name ON users(name) WHERE has_document = 1;
            CREATE INDEX users_banned ON users(id) WHERE is_banned = 1;
            CREATE TABLE daily_scores (
              day TEXT NOT NULL,
              user_id TEXT NOT NULL REFERENCES users(id),
              win INTEGER NOT NULL, lost INTEGER NOT NULL, draw INTEGER NOT NULL,
              played INTEGER NOT NULL, total_score INTEGER NOT NULL,
              goals_for INTEGER NOT NULL, goals_against INTEGER NOT NULL,
              PRIMARY KEY (day, user_id));
            CREATE INDEX daily_scores_rank ON daily_scores(day, total_score DESC, user_id);
            CREATE INDEX daily_scores_user ON daily_scores(user_id, day);)",
         // Ids order byte by byte, as in SQLite, whatever the database's locale.
         R"(CREATE TABLE users (
              id TEXT COLLATE "C" PRIMARY KEY,
              token_hash TEXT NOT NULL UNIQUE,
              has_document INTEGER NOT NULL DEFAULT 0,
              name TEXT NOT NULL DEFAULT '',
              country TEXT NOT NULL DEFAULT '',
              created BIGINT NOT NULL,
              last_online BIGINT NOT NULL,
              is_banned INTEGER NOT NULL DEFAULT 0);
            CREATE INDEX users_name ON users(name) WHERE has_document = 1;
            CREATE INDEX users_banned ON users(id) WHERE is_banned = 1;
            CREATE TABLE daily_scores (
              day TEXT COLLATE "C" NOT NULL,
              user_id TEXT COLLATE "C" NOT NULL REFERENCES users(id),
              win INTEGER NOT NULL, lost INTEGER NOT NULL, draw INTEGER NOT NULL,
              played INTEGER NOT NULL, total_score INTEGER NOT NULL,
              goals_for INTEGER NOT NULL, goals_against INTEGER NOT NULL,
              PRIMARY KEY (day, user_id));
            CREATE INDEX daily_scores_rank ON daily_scores(day, total_score DESC, user_id);
            CREATE INDEX daily_scores_user ON daily_scores(user_id, day);)"},
        {2,
         R"(CREATE TABLE feedback (
              id INTEGER PRIMARY KEY AUTOINCREMENT,
              user_id TEXT NOT NULL, sender TEXT NOT NULL, country TEXT NOT NULL,
              message TEXT NOT NULL, created BIGINT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);
            CREATE INDEX feedback_user ON feedback(user_id, created);
            CREATE TABLE analytics_events (
              id INTEGER PRIMARY KEY AUTOINCREMENT,
              user_id TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,
              user_properties TEXT NOT NULL, event_time BIGINT NOT NULL, day TEXT NOT NULL,
              received BIGINT NOT NULL);
            CREATE INDEX analytics_day_name ON analytics_events(day, name);
            CREATE TABLE crash_reports (
              id INTEGER PRIMARY KEY AUTOINCREMENT,
              user_id TEXT NOT NULL, report TEXT NOT NULL, created BIGINT NOT NULL);)",
         R"(CREATE TABLE feedback (
              id BIGSERIAL PRIMARY KEY,
              user_id TEXT NOT NULL, sender TEXT NOT NULL, country TEXT NOT NULL,
              message TEXT NOT NULL, created BIGINT NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);
            CREATE INDEX feedback_user ON feedback(user_id, created);
            CREATE TABLE analytics_events (
              id BIGSERIAL PRIMARY KEY,
              user_id TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,
              user_properties TEXT NOT NULL, event_time BIGINT NOT NULL, day TEXT NOT NULL,
              received BIGINT NOT NULL);
            CREATE INDEX analytics_day_name ON analytics_events(day, name);
            CREATE TABLE crash_reports (
              id BIGSERIAL PRIMARY KEY,
              user_id TEXT NOT NULL, report TEXT NOT NULL, created BIGINT NOT NULL);)"},
        // Two instances renaming two players to one name at once: the database says no to one.
        {3,
         R"(DROP INDEX users_name;
            CREATE UNIQUE INDEX users_name ON users(name) WHERE has_document = 1;)",
         nullptr},
        // How many players hold each score of a day, in all and by the first character of their
        // id, so a rank is a sum over a few count rows plus a count inside one small tie group.
        // The totals are split over 16 slots (by the id's last character) so that players saving
        // matches at once on the same score do not all queue on one row; only their sum counts.
        {4,
         R"(CREATE TABLE daily_score_counts (
              day TEXT NOT NULL, total_score INTEGER NOT NULL, slot INTEGER NOT NULL, players INTEGER NOT NULL,
              PRIMARY KEY (day, total_score, slot));
            CREATE TABLE daily_lead_counts (
              day TEXT NOT NULL, total_score INTEGER NOT NULL, lead TEXT NOT NULL, players INTEGER NOT NULL,
              PRIMARY KEY (day, total_score, lead));
            INSERT INTO daily_score_counts (day, total_score, slot, players)
              SELECT day, total_score, unicode(substr(user_id, -1)) % 16, COUNT(*) FROM daily_scores
              GROUP BY day, total_score, unicode(substr(user_id, -1)) % 16;
            INSERT INTO daily_lead_counts (day, total_score, lead, players)
              SELECT day, total_score, substr(user_id, 1, 1), COUNT(*) FROM daily_scores
              GROUP BY day, total_score, substr(user_id, 1, 1);)",
         R"(CREATE TABLE daily_score_counts (
              day TEXT COLLATE "C" NOT NULL, total_score INTEGER NOT NULL, slot INTEGER NOT NULL,
              players INTEGER NOT NULL, PRIMARY KEY (day, total_score, slot));
            CREATE TABLE daily_lead_counts (
              day TEXT COLLATE "C" NOT NULL, total_score INTEGER NOT NULL, lead TEXT COLLATE "C" NOT NULL,
              players INTEGER NOT NULL, PRIMARY KEY (day, total_score, lead));
            INSERT INTO daily_score_counts (day, total_score, slot, players)
              SELECT day, total_score, ascii(right(user_id, 1)) % 16, COUNT(*) FROM daily_scores
              GROUP BY day, total_score, ascii(right(user_id, 1)) % 16;
            INSERT INTO daily_lead_counts (day, total_score, lead, players)
              SELECT day, total_score, substr(user_id, 1, 1), COUNT(*) FROM daily_scores
              GROUP BY day, total_score, substr(user_id, 1, 1);)"},
        // Names compared as players read them; the pace of a player's results; crash reports
        // folded per player, day and stack.
        {5,
         R"(DROP INDEX users_name;
            ALTER TABLE users ADD COLUMN name_key TEXT;
            ALTER TABLE users ADD COLUMN match_pace BIGINT NOT NULL DEFAULT 0;
            ALTER TABLE crash_reports ADD COLUMN day TEXT NOT NULL DEFAULT '';
            ALTER TABLE crash_reports ADD COLUMN stack_hash TEXT NOT NULL DEFAULT '';
            ALTER TABLE crash_reports ADD COLUMN repeats INTEGER NOT NULL DEFAULT 1;
            CREATE UNIQUE INDEX crash_reports_fold ON crash_reports(user_id, day, stack_hash) WHERE stack_hash <> '';
            CREATE INDEX crash_reports_user_day ON crash_reports(user_id, day);)",
         nullptr, foldExistingNames},
    };
    return all;
}

}  // namespace

int latestSchemaVersion() { return migrations().back().version; }

void migrate(SqlConnection& c, int upTo) {
    const bool pg = c.dialect() == SqlDialect::postgresql;
    c.execScript(pg ? "BEGIN" : "BEGIN IMMEDIATE");
    try {
        // Instances starting together queue on this lock instead of racing to create tables.
        if (pg) c.execScript("SELECT pg_advisory_xact_lock(7261001)");
        c.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
        c.prepare("migrations_applied", "SELECT version FROM schema_migrations ORDER BY version");
        c.prepare("migration_done", "INSERT INTO schema_migrations (version, applied) VALUES ($1, $2)");
        int current = 0;
        for (const auto& row : c.run("migrations_applied", {})) current = static_cast<int>(row.integer(0));
        if (current > latestSchemaVersion())
            throw SqlError("database schema version " + std::to_string(current) +
                           " is newer than this program knows (" + std::to_string(latestSchemaVersion()) + ")");
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        for (const auto& m : migrations()) {
            if (m.version <= current || m.version > upTo) continue;
            c.execScript(pg && m.postgresql ? m.postgresql : m.sqlite);
            if (m.after) m.after(c);
            c.run("migration_done", {std::int64_t{m.version}, std::int64_t{now}});
        }
        c.execScript("COMMIT");
    } catch (...) {
        try {
            c.execScript("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

}  // namespace pitchflick::cloud
