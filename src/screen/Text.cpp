// Decimal numbers as text.
#include "screen/Text.h"

BoundedText<20> DecimalText(std::int32_t value, int width) {
  char digits[12];
  int count = 0;
  // Work on the magnitude as a wider unsigned value so that the most negative number has one.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[count++] = '-';

  BoundedText<20> text{};
  for (int pad = width - count; pad > 0; pad--) text.Append(' ');
  while (count > 0) text.Append(digits[--count]);
  return text;
}
