/*
 * Carries out the operator's one-shot commands against an open Storage: reading feedback and event
 * counts, switching a user's ban and filling the board with demo players. runOperatorCommand
 * compares the command word branch by branch and returns 0 on success, 1 when the user to ban or
 * unban does not exist, and 2 for wrong usage or an unknown word. Results go to `out` and
 * complaints to `err`. The seed-board branch hands over to seedBoard, which builds players in
 * memory and passes them to the storage in batches.
 */
#include "server/cloud/operator_commands.h"

#include <fmt/format.h>

#include <ostream>
#include <random>

#include "server/cloud/clock.h"
#include "server/cloud/tokens.h"

namespace pitchflick::cloud {

// Ids come from the index alone, so over the SQL storage a second run updates the same players
// instead of adding more. minValue must not exceed maxValue, as uniform_int_distribution requires.
int seedBoard(Storage& storage, int players, int minValue, int maxValue, std::int64_t now, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(minValue, maxValue), lost(5, 14);
    static const char* countries[] = {"ES", "GB", "FR", "DE", "IT", "BR", "AR", "TR", "SA", "EG", "MA", "US", "PT", "NL"};
    // Both bounds are included, so 13 must stay the last index of `countries`; change the two
    // together.
    std::uniform_int_distribution<int> country(0, 13);
    const auto today = utcDay(now);
    std::vector<Storage::SeededUser> batch;
    for (int p = 0; p < players; ++p) {
        UserRecord u;
        u.id = fmt::format("seed{:08d}", p);
        u.name = fmt::format("player_{:06d}", p);
        u.country = countries[country(random)];
        u.created = now;
        std::vector<SeededDay> days;
        for (int back = 0; back < 3; ++back) {
            DayScore s;
            s.win = value(random);
            s.lost = lost(random);
            s.draw = value(random);
            // Three points a win and one a draw: 10 wins, 6 losses and 4 draws give 34 points from
            // 20 played.
            s.totalScore = 3 * s.win + s.draw;
            s.played = s.win + s.lost + s.draw;
            days.push_back({addDays(today, -back), s});
        }
        // Seeded players cannot sign in: their token is one nobody holds.
        batch.push_back({u, tokenHash(newBearerToken()), std::move(days)});
        // Bounds the size of one write: 4500 players go out as 2000, 2000 and 500. The second test
        // flushes the last, shorter batch.
        if (batch.size() == 2000 || p + 1 == players) {
            storage.seedUsers(batch);
            batch.clear();
        }
    }
    // A freshly filled table has no statistics yet, and the planner then picks poor plans.
    storage.refreshStatistics();
    return players;
}

namespace {

// Whole seconds in UTC; the milliseconds are cut off, so 1500 becomes 1970-01-01T00:00:01Z.
std::string isoTime(std::int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

}  // namespace

int runOperatorCommand(const ParsedCommand& c, Storage& storage, std::ostream& out, std::ostream& err) {
    if (c.command == "feedback") {
        if (c.arguments.size() != 1 || c.arguments[0] != "list") {
            err << "usage: pitchflick-cloud feedback list [--limit N]\n";
            return 2;
        }
        auto rows = storage.listFeedback(c.limit);
        for (const auto& f : rows)
            out << fmt::format("#{} {} user={} country={} from=\"{}\" mailed={}\n{}\n\n", f.id, isoTime(f.created),
                               f.userId, f.country.empty() ? "-" : f.country, f.sender, f.delivered ? "yes" : "no",
                               f.message);
        if (rows.empty()) out << "no feedback\n";
        return 0;
    }
    if (c.command == "stats") {
        // The limit counts days and includes today, hence the minus one: a limit of 7 starts six
        // days back.
        auto from = addDays(utcDay(c.config.clock()), -(c.limit - 1));
        out << fmt::format("{:<12} {:<32} {:>10}\n", "day", "event", "count");
        for (const auto& e : storage.eventCounts(from)) out << fmt::format("{:<12} {:<32} {:>10}\n", e.day, e.name, e.count);
        out << fmt::format("crash reports: {}\n", storage.crashCount());
        return 0;
    }
    if (c.command == "seed-board") {
        int n = seedBoard(storage, c.seedPlayers, c.seedMin, c.seedMax, c.config.clock(), std::random_device{}());
        out << fmt::format("seeded {} players for {} and the two days before\n", n, utcDay(c.config.clock()));
        return 0;
    }
    if (c.command == "ban" || c.command == "unban") {
        if (c.arguments.size() != 1) {
            err << "usage: pitchflick-cloud " << c.command << " USER_ID\n";
            return 2;
        }
        if (!storage.setBanned(c.arguments[0], c.command == "ban")) {
            err << "no user " << c.arguments[0] << "\n";
            return 1;
        }
        out << c.arguments[0] << (c.command == "ban" ? " banned\n" : " unbanned\n");
        return 0;
    }
    err << "unknown command " << c.command << "\n";
    return 2;
}

}  // namespace pitchflick::cloud
