#pragma once
// Numbers put into string table entries. An entry names its numbers "{0}", "{1}", ... and may
// choose its words by the language's plural rules, so a count reads right in every language
// (Arabic has six forms, French counts 0 as one):
//   "{0} money every {1, plural, one {hour} other {# hours}}"
// Digits stay the Western ones in every language, as elsewhere in the interface.
#include <initializer_list>
#include <string>
#include <string_view>

namespace pf {

// `pattern` with `numbers` put in, for the language `languageCode` ("en", "ar", ...). A pattern
// the formatter cannot read is logged and given back with its plain "{n}" filled in.
std::string formatNumbers(std::string_view pattern, std::initializer_list<long long> numbers,
                          std::string_view languageCode);

// The entry of the selected locale (`fallback` when it is missing) with `numbers` put in.
std::string localizedWithNumbers(std::string_view tableName, std::string_view key,
                                 std::initializer_list<long long> numbers, std::string_view fallback);

}  // namespace pf
