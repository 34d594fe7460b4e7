// Whole numbers written in decimal.
#include "ans/Decimal.h"

namespace Ans {

std::optional<int> ParseDecimal(const std::string& text, std::size_t mostDigits) {
  // Nine digits reach at most 999999999, so a 32-bit value cannot overflow below; a larger
  // mostDigits refuses every text.
  if (text.empty() || text.size() > mostDigits || mostDigits > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::size_t DecimalDigits(int number) {
  std::size_t digits = 1;
  // 160 becomes 16, then 1: two divisions, so 3 digits.
  for (; number >= 10; number /= 10) digits++;
  return digits;
}

}  // namespace Ans
