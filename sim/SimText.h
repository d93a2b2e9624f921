#pragma once
// Small text helpers of the server: fields of caret records and trimming.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// All fields of text split at delim; "a^^c" gives "a", "", "c"; "" gives one
// empty field.
std::vector<std::string> SplitFields(std::string_view text, char delim);

// Field n (from 1) of text split at delim; empty beyond the last field.
std::string Field(std::string_view text, char delim, int n);

// Fields joined by delim.
std::string JoinFields(const std::vector<std::string> &fields, char delim);

std::string Trimmed(std::string_view text);

// The whole number the text holds (blanks around it allowed; at most 15
// digits, no sign); nothing for any other text.
std::optional<std::int64_t> WholeNumber(std::string_view text);

// The text with every "^" replaced by a blank, so that it can stand as one
// piece of a caret record.
std::string PieceSafe(std::string_view text);

} // namespace sim
