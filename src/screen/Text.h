// Texts of the magazine: bounded texts with a fixed capacity (a longer text keeps its first
// characters), a view of any text's characters for the console, and decimal numbers as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A text of at most Capacity characters, stored in place. Any byte may be a character, NUL too.
template <std::size_t Capacity>
struct BoundedText {
  static_assert(Capacity >= 1 && Capacity <= 255, "texts hold 1 to 255 characters");
  static constexpr int Limit = static_cast<int>(Capacity);
  std::uint8_t Length;
  char Chars[Capacity];

  // Replaces the text with the first Capacity characters of chars[0..count).
  void Assign(const char* chars, int count) {
    if (count > Limit) count = Limit;
    if (count < 0) count = 0;
    std::memcpy(Chars, chars, static_cast<std::size_t>(count));
    Length = static_cast<std::uint8_t>(count);
  }
  // Replaces the text with a NUL-terminated text, cut to the capacity.
  void Assign(const char* text) { Assign(text, static_cast<int>(std::strlen(text))); }
  // Replaces the text with another bounded text, cut to the capacity.
  template <std::size_t Other>
  void Assign(const BoundedText<Other>& other) {
    Assign(other.Chars, other.Length);
  }
  // Adds one character at the end; a full text stays as it is.
  void Append(char c) {
    if (Length < Limit) Chars[Length++] = c;
  }
  // Writes the text with a NUL behind it into out, which has room for Capacity + 1 characters.
  void CopyTo(char* out) const {
    std::memcpy(out, Chars, Length);
    out[Length] = '\0';
  }
  // True when the text has exactly these characters, no more, no fewer.
  bool Equals(const char* chars, int count) const {
    return Length == count && std::memcmp(Chars, chars, static_cast<std::size_t>(count)) == 0;
  }
  bool Equals(const char* text) const { return Equals(text, static_cast<int>(std::strlen(text))); }
  template <std::size_t Other>
  bool Equals(const BoundedText<Other>& other) const {
    return Equals(other.Chars, other.Length);
  }
};

// The characters of a text, as the console takes them: a pointer and a length of 0 to 255.
struct TextView {
  const char* Chars;
  std::uint8_t Length;

  // A NUL-terminated text; longer ones keep their first 255 characters.
  TextView(const char* text) : Chars(text), Length(CappedLength(std::strlen(text))) {}
  TextView(const char* chars, std::uint8_t length) : Chars(chars), Length(length) {}
  template <std::size_t Capacity>
  TextView(const BoundedText<Capacity>& text) : Chars(text.Chars), Length(text.Length) {}

 private:
  static std::uint8_t CappedLength(std::size_t length) {
    return static_cast<std::uint8_t>(length > 255 ? 255 : length);
  }
};

// A whole number in decimal, "-" ahead of a negative one, right-aligned with blanks in a field of
// width columns (a longer number takes what it needs; width 0 means no field).
BoundedText<20> DecimalText(std::int32_t value, int width = 0);
