/*
 * Turns the text of a table into a list of records. Each parser hands its minimum column count and
 * a callback to forEachRow, which cuts the text into lines and fields and calls back once per data
 * row; the callback converts the fields by position with the small helpers. The first bad row
 * throws a TableError out of the parser, so a caller gets either the complete list or none of it.
 */
#include "catalogue/catalogue_tables.h"

#include <cctype>
#include <charconv>
#include <fmt/format.h>

#include "platform/text/valid_utf8.h"

namespace catalogue_tables {
namespace {

constexpr std::string_view kWhite = " \t\n\v\f\r";

// The fields are views into the text held by forEachRow, so they are valid only during the
// callback; a record has to copy what it keeps, as the string helpers do.
struct Row {
    int line;
    std::vector<std::string_view> fields;
};

// Rows after the header, blank lines left out, each with its 1-based line number.
template <class Fn>
void forEachRow(std::string_view rawText, std::string_view table, size_t columns, Fn&& fn) {
    // Names reach snapshots, files and fonts; a stray byte becomes U+FFFD here, once.
    const std::string validText = pf::text::validUtf8(rawText);
    // The views need an owner that outlives the loop, which is why the repaired copy is a named
    // local and not a temporary.
    const std::string_view text = validText;
    int line = 0;
    size_t start = 0;
    // The test is "<=" so that the last line is read even without a newline at its end. Text that
    // does end in a newline gives one more, empty line, which the blank check drops. At the end of
    // the text start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(start, end - start);
        ++line;
        start = end + 1;
        if (line == 1) continue;
        // The carriage return counts as white space, so an empty line with a Windows line ending
        // is blank too. Skipped lines have already been counted, which keeps the numbers in error
        // messages equal to those in the file.
        if (content.find_first_not_of(kWhite) == std::string_view::npos) continue;
        Row row{line, {}};
        size_t from = 0;
        while (true) {
            // Adjacent commas give an empty field: "7,,x" becomes "7", "" and "x", and a comma at
            // the end adds an empty last field.
            size_t comma = content.find(',', from);
            row.fields.push_back(content.substr(from, comma == std::string_view::npos ? std::string_view::npos
                                                                                      : comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        // Only too few fields is an error; extra ones are ignored. This check is what lets the
        // callbacks index the fields without testing the size.
        if (row.fields.size() < columns)
            throw TableError(table, line, fmt::format("{} fields where {} are needed", row.fields.size(), columns));
        fn(row);
    }
}

std::int32_t integer(const Row& row, std::string_view table, size_t column, std::string_view what) {
    std::string text = trim(row.fields[column]);
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not accept a plus sign, so it is stepped over here and "+12" reads as 12.
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Rejects an empty field, trailing characters as in "12a", and values outside 32 bits, which
    // from_chars reports through ec. Quotes are not removed first, so a quoted number is rejected
    // as well.
    if (text.empty() || ec != std::errc() || ptr != last)
        throw TableError(table, row.line,
                         fmt::format("column {} ({}) is not a whole number: \"{}\"", column, what, row.fields[column]));
    return value;
}

// Upper and lower case are alike and outer white space is ignored, so " TRUE" is true; an empty
// field or "1" throws.
bool boolean(const Row& row, std::string_view table, size_t column, std::string_view what) {
    std::string text = trim(row.fields[column]);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
    throw TableError(table, row.line,
                     fmt::format("column {} ({}) is not true or false: \"{}\"", column, what, row.fields[column]));
}

std::string unquoted(std::string_view field) { return removeChars(field, "\""); }
std::string unquotedTrimmed(std::string_view field) { return trim(unquoted(field)); }
// Pieces are not trimmed: "A - B" gives "A " and " B". getTeamsForLeague trims both sides when it
// compares them.
std::vector<std::string> dashList(std::string_view field) { return splitDash(removeChars(field, "\n\"")); }

}  // namespace

TableError::TableError(std::string_view table, int line, const std::string& what)
    : std::runtime_error(fmt::format("{} table, line {}: {}", table, line, what)), table_(table), line_(line) {}

// The result points into the caller's text, which must outlive it. Text of white space alone gives
// an empty view.
std::string_view trimView(std::string_view text) {
    size_t b = text.find_first_not_of(kWhite);
    if (b == std::string_view::npos) return {};
    size_t e = text.find_last_not_of(kWhite);
    return text.substr(b, e - b + 1);
}

std::string trim(std::string_view text) { return std::string(trimView(text)); }

std::string removeChars(std::string_view text, std::string_view chars) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (chars.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

// The result has at least one piece: empty text gives one empty string, and "A--B" gives "A", ""
// and "B".
std::vector<std::string> splitDash(std::string_view text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        size_t dash = text.find('-', from);
        if (dash == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, dash - from));
        from = dash + 1;
    }
}

// The price and strength must be whole numbers even if a team does not need them, since one bad
// value stops the whole table. The name is unquoted but keeps its outer spaces.
std::vector<std::shared_ptr<TeamObject>> parseTeams(std::string_view text, std::string_view table) {
    std::vector<std::shared_ptr<TeamObject>> out;
    forEachRow(text, table, 7, [&](const Row& r) {
        auto t = std::make_shared<TeamObject>();
        t->teamId = integer(r, table, 0, "teamId");
        t->name = unquoted(r.fields[1]);
        t->teamPrice = integer(r, table, 2, "teamPrice");
        t->strength = integer(r, table, 3, "strength");
        t->teamIcon = unquoted(r.fields[4]);
        t->arabicName = unquoted(r.fields[5]);
        t->leaguesShortName = dashList(r.fields[6]);
        out.push_back(std::move(t));
    });
    return out;
}

std::vector<std::shared_ptr<LeagueObject>> parseLeagues(std::string_view text, std::string_view table) {
    std::vector<std::shared_ptr<LeagueObject>> out;
    forEachRow(text, table, 9, [&](const Row& r) {
        auto l = std::make_shared<LeagueObject>();
        l->leagueId = integer(r, table, 0, "leagueId");
        l->leagueName = unquotedTrimmed(r.fields[1]);
        l->leagueIcon = unquotedTrimmed(r.fields[2]);
        l->flagIcon = unquotedTrimmed(r.fields[3]);
        l->arabicName = unquotedTrimmed(r.fields[4]);
        l->shortName = removeChars(trim(r.fields[5]), "\n");
        l->default_teams = dashList(r.fields[6]);
        l->cups = dashList(r.fields[7]);
        l->iso = removeChars(r.fields[8], "\n\"");
        out.push_back(std::move(l));
    });
    return out;
}

// The Spanish name comes before the French one in the columns. The table has no column for groups,
// so each parsed cup keeps the record's default of true.
std::vector<std::shared_ptr<Cup32Teams>> parseCups(std::string_view text, std::string_view table) {
    std::vector<std::shared_ptr<Cup32Teams>> out;
    forEachRow(text, table, 10, [&](const Row& r) {
        auto c = std::make_shared<Cup32Teams>();
        c->cupId = integer(r, table, 0, "cupId");
        c->cupName = unquotedTrimmed(r.fields[1]);
        c->arabicName = unquotedTrimmed(r.fields[2]);
        c->spanishName = unquotedTrimmed(r.fields[3]);
        c->frenchName = unquotedTrimmed(r.fields[4]);
        c->portugueseName = unquotedTrimmed(r.fields[5]);
        c->iconName = unquotedTrimmed(r.fields[6]);
        c->shortName = unquotedTrimmed(r.fields[7]);
        c->size = integer(r, table, 8, "size");
        c->groupTwoRounds = boolean(r, table, 9, "groupTwoRounds");
        out.push_back(std::move(c));
    });
    return out;
}

}  // namespace catalogue_tables
