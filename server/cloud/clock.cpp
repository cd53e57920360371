/*
 * Converts between epoch milliseconds and "yyyy-MM-dd" text, with every day taken in UTC.
 */
#include "server/cloud/clock.h"

#include <chrono>
#include <cstdio>

namespace pitchflick::cloud {

using namespace std::chrono;

std::int64_t systemNowMs() { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); }

namespace {

std::string format(const year_month_day& ymd) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

std::optional<year_month_day> parse(const std::string& day) {
    // The shape is checked first, so the stoi calls below see only digits and cannot throw.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (day[i] < '0' || day[i] > '9') return std::nullopt;
    year_month_day ymd{year{std::stoi(day.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(day.substr(5, 2)))},
                       std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(8, 2)))}};
    // Refuses well-formed but impossible dates such as 2023-02-30.
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

}  // namespace

std::string utcDay(std::int64_t ms) {
    // floor rounds towards the past, so -1 ms falls on 1969-12-31.
    auto d = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
    return format(year_month_day(d));
}

std::string addDays(const std::string& day, int n) {
    auto ymd = parse(day);
    // Text that is not a date comes back unchanged.
    if (!ymd) return day;
    // Counting in sys_days carries over month ends: 2024-02-28 plus 2 is 2024-03-01.
    return format(year_month_day(sys_days(*ymd) + days(n)));
}

bool isValidDay(const std::string& day) { return parse(day).has_value(); }

}  // namespace pitchflick::cloud
