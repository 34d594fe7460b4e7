// The index file as a text file: a name bound once, opened for reading by each reader call, read
// line by line or number by number, and closed again.
#pragma once

#include <cstdint>

#include "platform/Dos.h"
#include "screen/RunError.h"
#include "screen/Text.h"

// A text file: its name, its open handle while a reader reads it, and a small read-ahead buffer.
struct TextFile {
  BoundedText<79> Name;
  Dos::FileHandle Handle;
  std::uint8_t Buffer[128];
  std::uint16_t BufferPos;
  std::uint16_t BufferEnd;
  bool Ended;                // the file has no more bytes
  FailurePlace ReadFailure;  // where a failing read is reported
};

// Binds the file to a name; nothing is opened.
void BindTextFile(TextFile& file, const char* name);

// Opens the bound file for reading at its first byte; a failure ends the program.
void OpenTextFile(TextFile& file, FailurePlace openPlace, FailurePlace readPlace);

// Closes the file; a failure ends the program.
void CloseTextFile(TextFile& file, FailurePlace place);

// True when no text remains: the file has no more bytes, or its next byte is 0x1A.
bool AtEndOfText(TextFile& file);

// Reads the next line, up to the CR that ends it, keeping at most Capacity characters; the rest of
// the line, its CR and one LF behind the CR are skipped. At the end of the text the line is empty.
template <std::size_t Capacity>
void ReadTextLine(TextFile& file, BoundedText<Capacity>& line);

// Reads the next whole number: blanks and control bytes are skipped, then the run of bytes above
// 32 must be a signed 32-bit number ("+", "-", "$" hexadecimal). A run that is not one ends the
// program with code 106. At the end of the text the number is 0.
std::int32_t ReadTextNumber(TextFile& file, FailurePlace place);

// --- implementation details used by the template ---

// The next byte without taking it; -1 at the end of the file.
int PeekTextByte(TextFile& file);

// Takes the byte that PeekTextByte showed.
void SkipTextByte(TextFile& file);

template <std::size_t Capacity>
void ReadTextLine(TextFile& file, BoundedText<Capacity>& line) {
  line.Length = 0;
  for (;;) {
    const int byte = PeekTextByte(file);
    if (byte < 0 || byte == 0x1A) return;
    SkipTextByte(file);
    if (byte == 0x0D) {
      if (PeekTextByte(file) == 0x0A) SkipTextByte(file);
      return;
    }
    line.Append(static_cast<char>(byte));
  }
}
