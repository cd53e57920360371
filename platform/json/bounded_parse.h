#pragma once
// Parsing the game's own files with a nesting limit. The files the game writes nest a handful of
// levels; a file nested thousands deep is damage, and would exhaust the stack of any recursive
// reader or writer that walks it.
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pf::json {

inline constexpr int kMaxNesting = 64;

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document in `text`; ParseError with the reason when it is not JSON or nests deeper than
// `maxNesting` arrays and objects.
nlohmann::json parseBounded(std::string_view text, int maxNesting = kMaxNesting);

}  // namespace pf::json
