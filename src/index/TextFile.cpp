// Reading the index file as text: buffered bytes, the end of the text, and numbers.
#include "index/TextFile.h"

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

// Parses a number's text: optional sign, then decimal digits or "$" and hexadecimal digits, in
// the signed 32-bit range. False when the text is none.
bool ParseNumber(const BoundedText<255>& text, std::int32_t& value) {
  int i = 0;
  bool negative = false;
  if (i < text.Length && (text.Chars[i] == '+' || text.Chars[i] == '-')) {
    negative = text.Chars[i] == '-';
    i++;
  }
  int base = 10;
  if (i < text.Length && text.Chars[i] == '$') {
    base = 16;
    i++;
  }
  if (i == text.Length) return false;
  // The magnitude may reach 2^31 only for a negative number.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (; i < text.Length; i++) {
    const int digit = HexDigit(static_cast<std::uint8_t>(text.Chars[i]));
    if (digit < 0 || digit >= base) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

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
  BoundedText<255> text{};
  bool tooLong = false;
  for (;;) {
    const int byte = PeekTextByte(file);
    if (byte <= 32) break;  // the end of the file gives -1, a 0x1A is 26: neither is taken
    if (text.Length == 255) tooLong = true;
    text.Append(static_cast<char>(byte));
    SkipTextByte(file);
  }
  std::int32_t value = 0;
  if (tooLong || !ParseNumber(text, value)) RunError(InvalidNumericFormat, place);
  return value;
}
