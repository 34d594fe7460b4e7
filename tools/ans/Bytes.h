// Files as bytes, places in them as line and column, and the messages that point at those places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Ans {

using Bytes = std::vector<std::uint8_t>;

// A place in a file: lines split at LF and columns counted in bytes, both from 1.
struct TextPosition {
  std::size_t Line = 1;
  std::size_t Column = 1;
};

// A problem found at one byte of a file, before it is given the file's name and position.
struct ByteError {
  std::size_t Offset = 0;
  std::string Message;
};

// A problem reported to the user: where it is ("file", "file:line" or "file:line:column") and what.
struct Diagnostic {
  std::string Where;
  std::string Message;

  // The whole message as printed: "where: message".
  std::string Text() const;
};

// The line and column of the byte at offset.
TextPosition PositionOf(const Bytes& bytes, std::size_t offset);

// A diagnostic for an error at a byte of the named file, with the byte's line and column.
Diagnostic DiagnosticAt(const std::string& file, const Bytes& bytes, const ByteError& error);

// Reads the whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, Bytes& bytes);

// A byte as two hexadecimal digits with a leading "0x", for messages.
std::string HexByte(std::uint8_t byte);

}  // namespace Ans
