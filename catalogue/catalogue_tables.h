#pragma once
// The built-in comma-separated tables of teams, leagues and cups. One header line; blank lines
// skipped; every comma separates fields (no quoting); the quote character is only deleted from
// the fields that say so; the last list columns split at every "-", keeping empty pieces.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/cup32_teams.h"
#include "catalogue/league_object.h"
#include "catalogue/team_object.h"

namespace catalogue_tables {

// A defect in a built-in table; the message names the table and the line (1 = header).
class TableError : public std::runtime_error {
public:
    TableError(std::string_view table, int line, const std::string& what);
    const std::string& table() const { return table_; }
    int line() const { return line_; }

private:
    std::string table_;
    int line_;
};

std::vector<std::shared_ptr<TeamObject>> parseTeams(std::string_view text, std::string_view tableName = "teams");
std::vector<std::shared_ptr<LeagueObject>> parseLeagues(std::string_view text,
                                                        std::string_view tableName = "leagues");
std::vector<std::shared_ptr<Cup32Teams>> parseCups(std::string_view text, std::string_view tableName = "cups");

// The helpers the columns are read with.
std::string trim(std::string_view text);
std::string_view trimView(std::string_view text);
std::string removeChars(std::string_view text, std::string_view chars);
std::vector<std::string> splitDash(std::string_view text);

}  // namespace catalogue_tables
