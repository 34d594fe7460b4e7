// The run-time error report.
#include "screen/RunError.h"

#include "platform/Pc.h"
#include "screen/Screen.h"

namespace {

// Appends the value's last digits in the base, upper case, padded with zeros to count digits.
void AppendDigits(BoundedText<40>& text, std::uint32_t value, std::uint32_t base, int count) {
  char digits[8];
  for (int i = count - 1; i >= 0; i--) {
    digits[i] = "0123456789ABCDEF"[value % base];
    value /= base;
  }
  for (int i = 0; i < count; i++) text.Append(digits[i]);
}

}  // namespace

void RunError(std::uint16_t code, FailurePlace place) {
  const auto where = static_cast<std::uint32_t>(place);
  BoundedText<40> report{};
  report.Assign("Runtime error ");
  AppendDigits(report, code, 10, 3);
  for (const char c : " at ") {
    if (c != '\0') report.Append(c);
  }
  AppendDigits(report, where >> 16, 16, 4);
  report.Append(':');
  AppendDigits(report, where & 0xFFFF, 16, 4);
  report.Append('.');
  WriteLine(report);
  Pc::EndProgram(code);
}
