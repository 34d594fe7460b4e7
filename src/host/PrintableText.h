// Text from outside the program (the environment, the command line) made fit to be written to a
// terminal: printable ASCII only, every other byte a '?', so that no control code or escape
// sequence a caller put into it reaches the terminal (a locale's name that sets the window's
// title, say).
#pragma once

#include <cstddef>

namespace PrintableText {

// Copies the text into out (capacity bytes, ended by a NUL), each byte that is not printable
// ASCII as '?'; a text that does not fit is cut. A null text is empty.
inline const char* Copy(const char* text, char* out, std::size_t capacity) {
  std::size_t length = 0;
  for (; text != nullptr && text[length] != '\0' && length + 1 < capacity; length++) {
    const auto byte = static_cast<unsigned char>(text[length]);
    out[length] = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
  }
  if (capacity > 0) out[length] = '\0';
  return out;
}

}  // namespace PrintableText
