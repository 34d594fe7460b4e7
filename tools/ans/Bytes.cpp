// Files as bytes, places in them as line and column, and the messages that point at those places.
#include "ans/Bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Ans {

std::string Diagnostic::Text() const {
  return Where + ": " + Message;
}

TextPosition PositionOf(const Bytes& bytes, std::size_t offset) {
  TextPosition position;
  for (std::size_t i = 0; i < offset && i < bytes.size(); i++) {
    if (bytes[i] == '\n') {
      position.Line++;
      position.Column = 1;
    } else {
      position.Column++;
    }
  }
  return position;
}

Diagnostic DiagnosticAt(const std::string& file, const Bytes& bytes, const ByteError& error) {
  const TextPosition position = PositionOf(bytes, error.Offset);
  return {file + ":" + std::to_string(position.Line) + ":" + std::to_string(position.Column),
          error.Message};
}

bool ReadFileBytes(const std::string& path, Bytes& bytes) {
  // A folder opens as a stream on some systems and then reads as empty: refuse it up front.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string HexByte(std::uint8_t byte) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  text += digits[byte >> 4];
  text += digits[byte & 0x0F];
  return text;
}

}  // namespace Ans
