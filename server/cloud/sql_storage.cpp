// The storage over SQL: one text per statement for both dialects, a pool of connections, each
// with every statement prepared once when it opens.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "server/cloud/migrations.h"
#include "server/cloud/player_names.h"
#include "server/cloud/sql_connection.h"
#include "server/cloud/storage.h"

namespace pitchflick::cloud {
namespace {

// Pairs the name given to `run` with the text prepared under it.
struct Statement {
    const char* name;
    const char* sql;
};

const Statement kStatements[] = {
    {"create_account", "INSERT INTO users (id, token_hash, created, last_online) VALUES ($1, $2, $3, $3)"},
    {"user_by_token",
     "SELECT id, has_document, name, country, created, last_online, is_banned FROM users WHERE token_hash = $1"},
    {"user_by_id", "SELECT id, has_document, name, country, created, last_online, is_banned FROM users WHERE id = $1"},
    {"write_named",
     "UPDATE users SET has_document = 1, name = $2, name_key = $3, country = $4, last_online = $5 WHERE id = $1 "
     "AND NOT EXISTS (SELECT 1 FROM users o WHERE o.has_document = 1 AND o.name_key = $3 AND o.id <> $1) RETURNING id"},
    {"write_unnamed", "UPDATE users SET has_document = 1, country = $2, last_online = $3 WHERE id = $1 RETURNING id"},
    {"name_taken", "SELECT 1 FROM users WHERE has_document = 1 AND name_key = $1 AND id <> $2 LIMIT 1"},
    // One result per interval after a burst: match_pace is when the player's results would be
    // back to none waiting; a result is taken while that is at most (burst - 1) intervals ahead.
    {"pace_match",
     "UPDATE users SET match_pace = (CASE WHEN match_pace > CAST($2 AS BIGINT) THEN match_pace ELSE CAST($2 AS BIGINT) END) "
     "+ CAST($3 AS BIGINT) WHERE id = $1 AND match_pace <= CAST($2 AS BIGINT) + CAST($4 AS BIGINT) RETURNING match_pace"},
    {"pace_of", "SELECT match_pace FROM users WHERE id = $1"},
    {"set_banned", "UPDATE users SET is_banned = $2 WHERE id = $1 RETURNING id"},
    // Returns a row only when this made the day's row, so a save knows whether its player was on
    // the board before; on a row made at the same moment by another save it waits and returns none.
    {"open_day",
     "INSERT INTO daily_scores (day, user_id, win, lost, draw, played, total_score, goals_for, goals_against) "
     "VALUES ($1, $2, 0, 0, 0, 0, 0, 0, 0) ON CONFLICT (day, user_id) DO NOTHING RETURNING 1"},
    {"add_match",
     "INSERT INTO daily_scores (day, user_id, win, lost, draw, played, total_score, goals_for, goals_against) "
     "VALUES ($1, $2, $3, $4, $5, 1, $6, $7, $8) ON CONFLICT (day, user_id) DO UPDATE SET "
     "win = daily_scores.win + excluded.win, lost = daily_scores.lost + excluded.lost, "
     "draw = daily_scores.draw + excluded.draw, played = daily_scores.played + 1, "
     "total_score = daily_scores.total_score + excluded.total_score, "
     "goals_for = daily_scores.goals_for + excluded.goals_for, "
     "goals_against = daily_scores.goals_against + excluded.goals_against "
     "WHERE daily_scores.played < CAST($9 AS BIGINT) RETURNING win, lost, draw, played, total_score"},
    {"top_of_day",
     "SELECT s.user_id, u.name, u.country, s.win, s.lost, s.draw, s.played, s.total_score FROM daily_scores s "
     "JOIN users u ON u.id = s.user_id WHERE s.day = $1 AND u.is_banned = 0 "
     "ORDER BY s.total_score DESC, s.user_id ASC LIMIT $2"},
    {"score_of_day",
     "SELECT s.win, s.lost, s.draw, s.played, s.total_score FROM daily_scores s JOIN users u ON u.id = s.user_id "
     "WHERE s.day = $1 AND s.user_id = $2 AND u.is_banned = 0"},
    // The players ahead: those on a higher score and those of the same score and a smaller id
    // first character (both from the count tables), those of the same score and first character
    // with a smaller id (a range of the ranking index no longer than that tie group), less the
    // banned players ahead.
    {"count_ahead",
     "SELECT COALESCE((SELECT SUM(players) FROM daily_score_counts WHERE day = $1 AND total_score > $2), 0) + "
     "COALESCE((SELECT SUM(players) FROM daily_lead_counts WHERE day = $1 AND total_score = $2 AND lead < $4), 0) + "
     "(SELECT COUNT(*) FROM daily_scores WHERE day = $1 AND total_score = $2 AND user_id >= $4 AND user_id < $3) - "
     "(SELECT COUNT(*) FROM daily_scores o WHERE o.day = $1 AND o.user_id IN (SELECT id FROM users WHERE is_banned = 1) "
     "AND (o.total_score > $2 OR (o.total_score = $2 AND o.user_id < $3)))"},
    {"bump_score_count",
     "INSERT INTO daily_score_counts (day, total_score, slot, players) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (day, total_score, slot) DO UPDATE SET players = daily_score_counts.players + excluded.players"},
    {"bump_lead_count",
     "INSERT INTO daily_lead_counts (day, total_score, lead, players) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (day, total_score, lead) DO UPDATE SET players = daily_lead_counts.players + excluded.players"},
    {"total_of_day", "SELECT total_score FROM daily_scores WHERE day = $1 AND user_id = $2"},
    {"scores_of_user",
     "SELECT day, win, lost, draw, played, total_score FROM daily_scores WHERE user_id = $1 ORDER BY day"},
    {"add_feedback",
     "INSERT INTO feedback (user_id, sender, country, message, created) "
     "SELECT CAST($1 AS TEXT), CAST($2 AS TEXT), CAST($3 AS TEXT), CAST($4 AS TEXT), CAST($5 AS BIGINT) "
     "WHERE (SELECT COUNT(*) FROM feedback WHERE user_id = $1 AND created >= $6) < $7 RETURNING id"},
    {"mark_delivered", "UPDATE feedback SET delivered = 1 WHERE id = $1"},
    {"list_feedback",
     "SELECT id, user_id, sender, country, message, created, delivered FROM feedback ORDER BY id DESC LIMIT $1"},
    {"add_event",
     "INSERT INTO analytics_events (user_id, name, params, user_properties, event_time, day, received) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7)"},
    {"event_counts",
     "SELECT day, name, COUNT(*) FROM analytics_events WHERE day >= $1 GROUP BY day, name ORDER BY day, name"},
    {"fold_crash",
     "UPDATE crash_reports SET repeats = repeats + 1 WHERE user_id = $1 AND day = $2 AND stack_hash = $3 "
     "AND stack_hash <> '' RETURNING repeats"},
    // A report of the same stack stored at the same moment is folded into it by the index.
    {"add_crash",
     "INSERT INTO crash_reports (user_id, day, stack_hash, report, created, repeats) "
     "SELECT CAST($1 AS TEXT), CAST($2 AS TEXT), CAST($3 AS TEXT), CAST($4 AS TEXT), CAST($5 AS BIGINT), 1 "
     "WHERE (SELECT COUNT(*) FROM crash_reports WHERE user_id = $1 AND day = $2) < $6 "
     "ON CONFLICT (user_id, day, stack_hash) WHERE stack_hash <> '' "
     "DO UPDATE SET repeats = crash_reports.repeats + 1 RETURNING repeats"},
    {"crash_count", "SELECT COUNT(*) FROM crash_reports"},
    {"seed_user",
     "INSERT INTO users (id, token_hash, has_document, name, name_key, country, created, last_online) "
     "VALUES ($1, $2, 1, $3, $6, $4, $5, $5) ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
     "name_key = excluded.name_key, country = excluded.country, has_document = 1"},
    {"seed_score",
     "INSERT INTO daily_scores (day, user_id, win, lost, draw, played, total_score, goals_for, goals_against) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7, 0, 0) ON CONFLICT (day, user_id) DO UPDATE SET win = excluded.win, "
     "lost = excluded.lost, draw = excluded.draw, played = excluded.played, total_score = excluded.total_score"},
    {"ping", "SELECT 1"},
};

using Factory = std::function<std::unique_ptr<SqlConnection>()>;

// Prepared statements belong to one connection, so each new one needs the whole table prepared. If
// one fails to prepare, the exception leaves and the connection is closed with it.
std::unique_ptr<SqlConnection> openPrepared(const Factory& factory) {
    auto c = factory();
    for (const auto& s : kStatements) c->prepare(s.name, s.sql);
    return c;
}

// Hands out connections; one request holds one connection for the statements it runs.
class ConnectionPool {
public:
    // Opens nothing yet; connections are made on demand by acquire.
    ConnectionPool(Factory factory, int max) : factory_(std::move(factory)), max_(max) {}

    // Holds one connection for a scope and gives it back in the destructor, also when a statement
    // throws. Copying is deleted so that a connection cannot be released twice; acquire can still
    // return a Lease because it is built directly in the caller. The pool must outlive its leases.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> c) : pool_(pool), c_(std::move(c)) {}
        ~Lease() { pool_.release(std::move(c_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection* operator->() { return c_.get(); }
        SqlConnection& operator*() { return *c_; }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<SqlConnection> c_;
    };

    // Takes the idle connection returned last, else opens a new one while fewer than max_ exist,
    // else waits. The loop tests again after each wake, since another caller may have been
    // quicker, or a dropped connection may have left room to open one.
    Lease acquire() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(c));
            }
            if (open_ < max_) {
                // The place is counted before the lock is released. With a maximum of 4 and 3
                // open, a second caller arriving during this connect sees 4 and waits instead of
                // opening a fifth. Connecting happens unlocked, so others can still take and
                // return connections meanwhile. If it fails, the place is given back and one
                // waiter is woken to try for it.
                ++open_;
                lock.unlock();
                try {
                    return Lease(*this, openPrepared(factory_));
                } catch (...) {
                    lock.lock();
                    --open_;
                    cv_.notify_one();
                    throw;
                }
            }
            cv_.wait(lock);
        }
    }

private:

    // Either way exactly one chance comes free, an idle connection or a place to open one, so
    // waking one waiter is enough.
    void release(std::unique_ptr<SqlConnection> c) {
        std::lock_guard lock(mutex_);
        if (c && c->healthy())
            idle_.push_back(std::move(c));
        else
            --open_;  // a broken connection is dropped; the next caller opens a fresh one
        cv_.notify_one();
    }

    Factory factory_;
    int max_;
    // Counts connections that are idle, leased or still being opened, not just those in idle_.
    int open_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

// SQLite writes one transaction at a time and each commit waits for the disk. One thread takes
// every write waiting, runs each in a savepoint of one transaction and commits once, so a burst
// of writers shares one flush. A write that fails rolls back to its savepoint alone.
class GroupCommitter {
public:
    // Takes over the connection for good: from here on only the worker thread uses it, so it needs
    // no lock of its own.
    explicit GroupCommitter(std::unique_ptr<SqlConnection> connection)
        : c_(std::move(connection)), worker_([this] { loop(); }) {}
    // The flag is set under the mutex so that the worker cannot miss it between testing and going
    // to sleep. Writes already queued are still carried out, because loop ends only on an empty
    // queue, and the join keeps the members alive until then.
    ~GroupCommitter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        worker_.join();
    }

    // Blocks until the write has been committed or has failed, and rethrows a failure on the
    // caller's own thread. The queue holds a pointer to a Job on this stack, which stays valid
    // because the caller cannot leave before `finished` is set. Never call this from inside a work
    // function: the worker would then wait for itself.
    void run(const std::function<void(SqlConnection&)>& work) {
        Job job{work, {}, false};
        std::unique_lock lock(mutex_);
        queue_.push_back(&job);
        cv_.notify_all();
        done_.wait(lock, [&] { return job.finished; });
        if (job.error) std::rethrow_exception(job.error);
    }

private:
    // The worker fills `error` without the lock, but the caller reads it only after seeing
    // `finished`, which is set and tested under mutex_. An empty `error` means the write was
    // committed.
    struct Job {
        std::function<void(SqlConnection&)> work;
        std::exception_ptr error;
        bool finished;
    };

    // Takes the whole queue at once and works on it unlocked, so writes that arrive during a
    // commit gather for the next round: if 30 callers queue up while one batch is being flushed,
    // they share the next transaction.
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so this is the way out of the
            // thread.
            if (queue_.empty()) return;
            std::vector<Job*> batch;
            batch.swap(queue_);
            lock.unlock();
            commit(batch);
            lock.lock();
            // Set only once commit has returned, so no caller is told of success before COMMIT has
            // run.
            for (auto* job : batch) job->finished = true;
            done_.notify_all();
        }
    }

    // Failures reach different jobs by stage. If BEGIN fails, none of the work runs and the whole
    // batch gets the error. If one job fails, only that job keeps the error and the rest go on. If
    // COMMIT fails, every job gets that error, even those whose own work succeeded. Nothing is
    // thrown on to the worker loop.
    void commit(std::vector<Job*>& batch) {
        try {
            // IMMEDIATE takes SQLite's write lock at the start rather than at the first change, so
            // a busy database shows up here, before a job has run.
            c_->execScript("BEGIN IMMEDIATE");
        } catch (...) {
            for (auto* job : batch) job->error = std::current_exception();
            return;
        }
        for (auto* job : batch) {
            try {
                c_->execScript("SAVEPOINT job");
                job->work(*c_);
                // Folds the job's changes into the outer transaction; they become durable only
                // with the COMMIT below.
                c_->execScript("RELEASE job");
            } catch (...) {
                job->error = std::current_exception();
                try {
                    // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it is
                    // released as well before the next job opens one of the same name.
                    c_->execScript("ROLLBACK TO job; RELEASE job");
                } catch (...) {
                }
            }
        }
        try {
            c_->execScript("COMMIT");
        } catch (...) {
            auto error = std::current_exception();
            for (auto* job : batch) job->error = error;
            try {
                // A failed COMMIT can leave the transaction open, and the next batch could then
                // not begin its own.
                c_->execScript("ROLLBACK");
            } catch (...) {
            }
        }
    }

    std::unique_ptr<SqlConnection> c_;
    std::mutex mutex_;
    // cv_ wakes the worker for new jobs or for stopping; done_ wakes the callers, each of which
    // checks its own job.
    std::condition_variable cv_, done_;
    std::vector<Job*> queue_;
    bool stopping_ = false;
    // Declared last so that the queue, the mutex and the flag exist before the thread starts using
    // them.
    std::thread worker_;
};

// Reads by position the columns of user_by_token and user_by_id, which list them in the same
// order; a change to either statement has to be made in both and here.
UserRecord userFrom(const SqlRow& r) {
    UserRecord u;
    u.id = r.text(0);
    u.hasDocument = r.integer(1) != 0;
    u.name = r.text(2);
    u.country = r.text(3);
    u.created = r.integer(4);
    u.lastOnline = r.integer(5);
    u.banned = r.integer(6) != 0;
    return u;
}

// Reads win, lost, draw, played and total score from five cells in a row. `at` skips the columns
// in front of them: 3 for top_of_day, 1 for scores_of_user.
DayScore scoreFrom(const SqlRow& r, std::size_t at) {
    return {r.integer(at), r.integer(at + 1), r.integer(at + 2), r.integer(at + 3), r.integer(at + 4)};
}

// The first character of an id (UTF-8), as the database's substr(id, 1, 1) gives it.
std::string leadOf(const std::string& id) {
    if (id.empty()) return id;
    const auto b = static_cast<unsigned char>(id[0]);
    // The first byte tells how long the character is: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and
    // 0xF0 gives 4. A stray continuation byte counts as 1, and the min below keeps a cut-off
    // character within the id.
    std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return id.substr(0, std::min(n, id.size()));
}

// Changes to the count tables, gathered and applied in key order: every writer then takes the
// count rows in the same order, so two transactions never wait on each other in a circle. A
// writer takes its score rows first and the count rows last, for the same reason.
class BoardCountChanges {
public:
    // Records that a player's total for the day changed. Going from 10 to 13 takes one player off
    // total 10 and adds one to 13, in both count tables. Without `from` the player was not on the
    // board yet, so only the new total gains one. An empty `from` never equals `to`, so a first
    // match that was lost still counts the player at 0.
    void move(const std::string& day, const std::string& userId, std::optional<std::int64_t> from, std::int64_t to) {
        if (from == to) return;
        const auto lead = leadOf(userId);
        // Splits the count of one total over up to 16 rows, so that writers on the same score meet
        // less often on one row; count_ahead sums them again. The slot depends on the id alone, so
        // a player is taken off the same slot he was added to: an id ending in '7' (byte 55) uses
        // slot 7.
        const std::int64_t slot = userId.empty() ? 0 : static_cast<unsigned char>(userId.back()) % 16;
        if (from) add(day, *from, slot, lead, -1);
        add(day, to, slot, lead, +1);
    }

    // Changes that cancel out are skipped, as when one player leaves a total and another with the
    // same slot arrives there. The gathered changes are not cleared, so call this once per
    // transaction.
    void apply(SqlConnection& c) const {
        for (const auto& [key, change] : changes_) {
            const auto& [day, total] = key;
            for (const auto& [slot, n] : change.slots)
                if (n != 0) c.run("bump_score_count", {day, total, slot, n});
            for (const auto& [lead, n] : change.leads)
                if (n != 0) c.run("bump_lead_count", {day, total, lead, n});
        }
    }

private:
    struct Change {
        std::map<std::int64_t, std::int64_t> slots;
        std::map<std::string, std::int64_t> leads;
    };
    void add(const std::string& day, std::int64_t total, std::int64_t slot, const std::string& lead, std::int64_t n) {
        auto& change = changes_[{day, total}];
        change.slots[slot] += n;
        change.leads[lead] += n;
    }
    std::map<std::pair<std::string, std::int64_t>, Change> changes_;
};

class SqlStorage final : public Storage {
public:
    // The pool connects lazily, so it can be built before init has created the tables its
    // statements refer to.
    SqlStorage(Factory factory, int maxConnections) : pool_(factory, maxConnections) {}

    // Migrates, then prepares the writer of SQLite (statements need the tables).
    void init(const Factory& factory, bool groupCommits) {
        // Uses a connection of its own, closed again at the end of this line.
        migrate(*factory());
        if (groupCommits) committer_ = std::make_unique<GroupCommitter>(openPrepared(factory));
    }

    void createAccount(const std::string& id, const std::string& tokenHash, std::int64_t now) override {
        write([&](SqlConnection& c) { c.run("create_account", {id, tokenHash, now}); });
    }

    // A banned user is returned like any other, with `banned` set, so the caller has to look at
    // that flag.
    std::optional<UserRecord> userByTokenHash(const std::string& tokenHash) override {
        auto c = pool_.acquire();
        auto rows = c->run("user_by_token", {tokenHash});
        if (rows.empty()) return std::nullopt;
        return userFrom(rows[0]);
    }

    std::optional<UserRecord> userById(const std::string& id) override {
        auto c = pool_.acquire();
        auto rows = c->run("user_by_id", {id});
        if (rows.empty()) return std::nullopt;
        return userFrom(rows[0]);
    }

    bool writeDocument(const std::string& id, const std::optional<NewName>& name, const std::string& country,
                       std::int64_t now) override {
        bool written = false;
        try {
            write([&](SqlConnection& c) {
                written = name ? !c.run("write_named", {id, name->name, name->key, country, now}).empty()
                               : !c.run("write_unnamed", {id, country, now}).empty();
            });
        } catch (const SqlError& e) {
            // The unique index caught a rename that raced another to the same name.
            std::string m = e.what();
            if (m.find("[23505]") == std::string::npos && m.find("UNIQUE constraint failed") == std::string::npos) throw;
        }
        return written;
    }

    bool nameTaken(const std::string& nameKey, const std::string& exceptId) override {
        auto c = pool_.acquire();
        return !c->run("name_taken", {nameKey, exceptId}).empty();
    }

    // True whenever the user exists, even if the flag already had this value. The count tables
    // stay as they are, because count_ahead subtracts banned players when it reads.
    bool setBanned(const std::string& id, bool banned) override {
        bool found = false;
        write([&](SqlConnection& c) { found = !c.run("set_banned", {id, std::int64_t{banned ? 1 : 0}}).empty(); });
        return found;
    }

    SavedMatch addMatch(const std::string& userId, const std::string& day, const MatchDelta& m,
                        const MatchPace& pace) override {
        const std::int64_t win = m.win, lost = m.lost, draw = m.draw;
        const std::int64_t points = 3 * win + draw;
        const std::int64_t perDay = pace.perDay > 0 ? pace.perDay : INT64_MAX;
        const bool paced = pace.burst > 0 && pace.intervalMs > 0;
        SavedMatch out;
        // The pace, the score and the board's counts change in one transaction; a refusal
        // part-way rolls back what came before it.
        struct Refused {
            SavedMatch why;
        };
        try {
            write(
                [&](SqlConnection& c) {
                    if (paced && c.run("pace_match", {userId, pace.now, pace.intervalMs,
                                                      (pace.burst - 1) * pace.intervalMs})
                                     .empty()) {
                        SavedMatch refused{SavedMatch::tooSoon, {}, pace.intervalMs};
                        if (auto rows = c.run("pace_of", {userId}); !rows.empty())
                            refused.waitMs = std::max<std::int64_t>(
                                1, rows[0].integer(0) - (pace.burst - 1) * pace.intervalMs - pace.now);
                        throw Refused{refused};
                    }
                    const bool first = !c.run("open_day", {day, userId}).empty();
                    auto rows = c.run("add_match",
                                      {day, userId, win, lost, draw, points, m.playerGoals, m.opponentGoals, perDay});
                    if (rows.empty()) throw Refused{{SavedMatch::dayFull, {}, 0}};
                    out.score = scoreFrom(rows.at(0), 0);
                    BoardCountChanges counts;
                    counts.move(day, userId, first ? std::nullopt : std::optional(out.score.totalScore - points),
                                out.score.totalScore);
                    counts.apply(c);
                },
                true);
        } catch (const Refused& r) {
            return r.why;
        }
        return out;
    }

    // Equal scores are ordered by the smaller user id, the same rule count_ahead uses, so list and
    // rank follow one order.
    std::vector<BoardEntry> topOfDay(const std::string& day, int limit) override {
        auto c = pool_.acquire();
        std::vector<BoardEntry> out;
        for (const auto& r : c->run("top_of_day", {day, std::int64_t{limit}}))
            out.push_back({r.text(0), r.text(1), r.text(2), scoreFrom(r, 3)});
        return out;
    }

    // Returns nothing for a player without a score that day and for a banned one, since
    // score_of_day leaves both out.
    std::optional<RankEntry> rankOfDay(const std::string& day, const std::string& userId) override {
        auto c = pool_.acquire();
        auto rows = c->run("score_of_day", {day, userId});
        if (rows.empty()) return std::nullopt;
        RankEntry e;
        e.score = scoreFrom(rows[0], 0);
        // Counts the players ahead in parts. Take "mia" on 30 points: 4 players have more, 2 have
        // 30 and a first character below "m", 1 has 30 and an id from "m" up to "mia", and 1 of
        // these seven is banned. That makes 4 + 2 + 1 - 1 = 6 ahead, so the rank is 7.
        auto ahead = c->run("count_ahead", {day, e.score.totalScore, userId, leadOf(userId)});
        e.rank = ahead.at(0).integer(0) + 1;
        return e;
    }

    std::vector<SeededDay> scoresOf(const std::string& userId) override {
        auto c = pool_.acquire();
        std::vector<SeededDay> out;
        for (const auto& r : c->run("scores_of_user", {userId})) out.push_back({r.text(0), scoreFrom(r, 1)});
        return out;
    }

    // The limit is tested by the insert statement itself. With maxInWindow 3, a user who already
    // has 3 messages created at or after windowStart gets no new row, and the method returns
    // nothing instead of an id.
    std::optional<std::int64_t> addFeedback(const FeedbackRecord& f, std::int64_t windowStart,
                                            int maxInWindow) override {
        std::optional<std::int64_t> id;
        write([&](SqlConnection& c) {
            auto rows = c.run("add_feedback", {f.userId, f.sender, f.country, f.message, f.created, windowStart,
                                               std::int64_t{maxInWindow}});
            if (!rows.empty()) id = rows[0].integer(0);
        });
        return id;
    }

    void markFeedbackDelivered(std::int64_t id) override {
        write([&](SqlConnection& c) { c.run("mark_delivered", {id}); });
    }

    std::vector<FeedbackRecord> listFeedback(int limit) override {
        auto c = pool_.acquire();
        std::vector<FeedbackRecord> out;
        for (const auto& r : c->run("list_feedback", {std::int64_t{limit}})) {
            FeedbackRecord f;
            f.id = r.integer(0);
            f.userId = r.text(1);
            f.sender = r.text(2);
            f.country = r.text(3);
            f.message = r.text(4);
            f.created = r.integer(5);
            f.delivered = r.integer(6) != 0;
            out.push_back(std::move(f));
        }
        return out;
    }

    // All events are stored or none: an error at one of them undoes those before it.
    void addEvents(const std::vector<AnalyticsEventRecord>& events) override {
        write(
            [&](SqlConnection& c) {
                for (const auto& e : events)
                    c.run("add_event", {e.userId, e.name, e.paramsJson, e.userPropertiesJson, e.eventTime, e.day,
                                        e.received});
            },
            true);
    }

    std::vector<EventCount> eventCounts(const std::string& fromDay) override {
        auto c = pool_.acquire();
        std::vector<EventCount> out;
        for (const auto& r : c->run("event_counts", {fromDay})) out.push_back({r.text(0), r.text(1), r.integer(2)});
        return out;
    }

    CrashIntake addCrash(const std::string& userId, const std::string& day, const std::string& foldKey,
                         const std::string& reportJson, std::int64_t now, int perDay) override {
        CrashIntake outcome = CrashIntake::dayFull;
        write([&](SqlConnection& c) {
            if (!c.run("fold_crash", {userId, day, foldKey}).empty()) {
                outcome = CrashIntake::folded;
                return;
            }
            const std::int64_t limit = perDay > 0 ? perDay : INT64_MAX;
            auto rows = c.run("add_crash", {userId, day, foldKey, reportJson, now, limit});
            if (!rows.empty()) outcome = rows[0].integer(0) > 1 ? CrashIntake::folded : CrashIntake::stored;
        });
        return outcome;
    }

    std::int64_t crashCount() override {
        auto c = pool_.acquire();
        return c->run("crash_count", {}).at(0).integer(0);
    }

    void seedUsers(const std::vector<SeededUser>& users) override {
        write(
            [&](SqlConnection& c) {
                BoardCountChanges counts;
                for (const auto& [u, tokenHash, days] : users) {
                    c.run("seed_user", {u.id, tokenHash, u.name, u.country, u.created, names::folded(u.name)});
                    for (const auto& d : days) {
                        std::optional<std::int64_t> before;
                        if (auto rows = c.run("total_of_day", {d.day, u.id}); !rows.empty()) before = rows[0].integer(0);
                        c.run("seed_score", {d.day, u.id, d.score.win, d.score.lost, d.score.draw, d.score.played,
                                             d.score.totalScore});
                        counts.move(d.day, u.id, before, d.score.totalScore);
                    }
                }
                counts.apply(c);
            },
            true);
    }

    void refreshStatistics() override {
        write([](SqlConnection& c) { c.execScript("ANALYZE"); });
    }

    // Also covers opening a connection, as acquire may have to make one; an SqlError from there or
    // from the query gives false. With all connections in use it waits for one.
    bool ping() override {
        try {
            auto c = pool_.acquire();
            return !c->run("ping", {}).empty();
        } catch (const SqlError&) {
            return false;
        }
    }

private:
    template <class F>
    static void transaction(SqlConnection& c, F&& body) {
        // SQLite takes its write lock at once this way, instead of having to upgrade from a read
        // lock halfway through the body.
        c.execScript(c.dialect() == SqlDialect::sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
        try {
            body();
            c.execScript("COMMIT");
        } catch (...) {
            try {
                // A rollback that fails as well is ignored, so the caller receives the error that
                // started it.
                c.execScript("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }

    // Runs a write: on SQLite through the group committer, elsewhere on a pooled connection,
    // inside a transaction when `atomic`.
    template <class F>
    void write(F&& body, bool atomic = false) {
        // The committer already wraps each job in a savepoint, so `atomic` makes no difference
        // here. It returns only when the job is done, which lets the callers' lambdas capture
        // their locals by reference.
        if (committer_) {
            committer_->run(std::forward<F>(body));
            return;
        }
        auto c = pool_.acquire();
        // Without `atomic` a single statement commits by itself; a body with several that belong
        // together has to pass true.
        if (atomic)
            transaction(*c, [&] { body(*c); });
        else
            body(*c);
    }

    ConnectionPool pool_;
    // Null unless init was asked for group commits; `write` picks its path by this.
    std::unique_ptr<GroupCommitter> committer_;
};

}  // namespace

// rfind with position 0 can match only at the very start, so this is a prefix test that does not
// search the rest of the text.
bool isPostgresAddress(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// Text that is not a PostgreSQL address is taken as the path of a SQLite file. The factories
// capture copies because the pool keeps calling them after `options` may be gone.
std::unique_ptr<Storage> openStorage(const StorageOptions& options) {
    Factory factory;
    if (isPostgresAddress(options.database)) {
        std::string conninfo = options.database;
        factory = [conninfo] { return openPostgres(conninfo); };
    } else {
        std::string path = options.database;
        bool full = options.sqliteFullSync;
        factory = [path, full] { return openSqlite(path, full); };
    }
    auto storage = std::make_unique<SqlStorage>(factory, options.maxConnections);
    // Only SQLite gets the group committer; PostgreSQL writes run side by side on pooled
    // connections.
    storage->init(factory, !isPostgresAddress(options.database));
    return storage;
}

}  // namespace pitchflick::cloud
