// Whole numbers written in decimal, as the tools read them from the index file, the layout and
// their command lines: digits only, no sign or blank, and at most a given count of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Ans {

// The number the text writes with 1 to mostDigits digits (at most 9); nothing for anything else.
std::optional<int> ParseDecimal(const std::string& text, std::size_t mostDigits);

// The count of decimal digits of a non-negative number (1 for 0).
std::size_t DecimalDigits(int number);

}  // namespace Ans
