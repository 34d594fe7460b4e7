// Reading the index file as text: buffered bytes, the end of the text, and numbers.
#include "screen/TextFile.h"

namespace {

constexpr std::uint16_t InvalidNumericFormat = 106;

// Fills the read-ahead buffer when it is used up; a failing read ends the program.
void FillBuffer(TextFile& file) {
  if (file.BufferPos < file.BufferEnd || file.Ended) return;
  std::uint16_t got = 0;
  const Dos::ErrorCode error = Dos::ReadBytes(file.Handle, file.Buffer, sizeof file.Buffer, got);
  if (error != Dos::Ok) RunError(error, file.ReadFailure);
  file.BufferPos = 0;
  file.BufferEnd = got;
  if (got == 0) file.Ended = true;
}

// The value of a hexadecimal digit, or -1.
int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number's text taken a byte at a time as it is read: optional sign, then decimal digits or "$"
// and hexadecimal digits, in the signed 32-bit range. Only the value so far is kept, not the text,
// so a run of any length (leading zeros) reads without a buffer.
struct NumberRun {
  int Length = 0;  // bytes taken
  bool Negative = false;
  bool Signed = false;
  int Base = 10;
  int Digits = 0;
  std::int64_t Magnitude = 0;
  bool Valid = true;  // false once the text can no longer be a number in range

  // Takes the run's next byte.
  void Take(std::uint8_t c) {
    const bool first = Length++ == 0;
    if (!Valid) return;
    if (first && (c == '+' || c == '-')) {
      Signed = true;
      Negative = c == '-';
      return;
    }
    if (c == '$' && Digits == 0 && Base == 10 && Length == (Signed ? 2 : 1)) {
      Base = 16;
      return;
    }
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= Base) {
      Valid = false;
      return;
    }
    Digits++;
    // The magnitude may reach 2^31 only for a negative number.
    const std::int64_t limit = Negative ? 2147483648LL : 2147483647LL;
    Magnitude = Magnitude * Base + digit;
    if (Magnitude > limit) Valid = false;
  }

  // The value; false when the run was no number.
  bool Value(std::int32_t& value) const {
    if (!Valid || Digits == 0) return false;
    value = static_cast<std::int32_t>(Negative ? -Magnitude : Magnitude);
    return true;
  }
};

}  // namespace

void BindTextFile(TextFile& file, const char* name) {
  file.Name.Assign(name);
  file.Handle = Dos::FileHandle{};
}

void OpenTextFile(TextFile& file, FailurePlace openPlace, FailurePlace readPlace) {
  char name[80];
  file.Name.CopyTo(name);
  const Dos::ErrorCode error = Dos::OpenForReading(name, file.Handle);
  if (error != Dos::Ok) RunError(error, openPlace);
  file.BufferPos = 0;
  file.BufferEnd = 0;
  file.Ended = false;
  file.ReadFailure = readPlace;
}

void CloseTextFile(TextFile& file, FailurePlace place) {
  const Dos::ErrorCode error = Dos::Close(file.Handle);
  if (error != Dos::Ok) RunError(error, place);
}

int PeekTextByte(TextFile& file) {
  FillBuffer(file);
  if (file.Ended) return -1;
  return file.Buffer[file.BufferPos];
}

void SkipTextByte(TextFile& file) {
  if (file.BufferPos < file.BufferEnd) file.BufferPos++;
}

bool AtEndOfText(TextFile& file) {
  const int byte = PeekTextByte(file);
  return byte < 0 || byte == 0x1A;
}

std::int32_t ReadTextNumber(TextFile& file, FailurePlace place) {
  for (;;) {
    const int byte = PeekTextByte(file);
    if (byte < 0 || byte == 0x1A) return 0;
    if (byte > 32) break;
    SkipTextByte(file);
  }
  NumberRun run;
  for (;;) {
    const int byte = PeekTextByte(file);
    if (byte <= 32) break;  // the end of the file gives -1, a 0x1A is 26: neither is taken
    run.Take(static_cast<std::uint8_t>(byte));
    SkipTextByte(file);
  }
  std::int32_t value = 0;
  if (!run.Value(value)) RunError(InvalidNumericFormat, place);
  return value;
}
