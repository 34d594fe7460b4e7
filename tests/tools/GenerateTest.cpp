// The string literals the generated code holds its bytes in: read back as the compiler reads
// them, they must give every byte exactly.
#include <gtest/gtest.h>

#include <optional>

#include "ans/Generate.h"

namespace {

// Reads a literal as a C++ compiler does: plain characters, and octal escapes of up to three
// digits taken greedily; nothing for anything else.
std::optional<std::vector<std::uint8_t>> ReadLiteral(const std::string& literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t at = 1; at + 1 < literal.size(); at++) {
    const char c = literal[at];
    if (c == '"' || c == '?' || static_cast<unsigned char>(c) < 0x20 ||
        static_cast<unsigned char>(c) > 0x7E) {
      return std::nullopt;  // would end the literal, start a trigraph, or is not plain text
    }
    if (c != '\\') {
      bytes.push_back(static_cast<std::uint8_t>(c));
      continue;
    }
    int value = 0;
    std::size_t digits = 0;
    while (digits < 3 && at + 1 + digits + 1 < literal.size() && literal[at + 1 + digits] >= '0' &&
           literal[at + 1 + digits] <= '7') {
      value = value * 8 + (literal[at + 1 + digits] - '0');
      digits++;
    }
    if (digits == 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(value));
    at += digits;
  }
  return bytes;
}

// Encodes bytes and reads them back.
std::optional<std::vector<std::uint8_t>> RoundTrip(const std::vector<std::uint8_t>& bytes) {
  return ReadLiteral(Ans::StringLiteral(bytes.data(), bytes.size()));
}

TEST(StringLiteral, EveryByteReadsBack) {
  std::vector<std::uint8_t> all;
  for (int byte = 0; byte < 256; byte++) all.push_back(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(RoundTrip(all), all);
}

TEST(StringLiteral, EscapesDoNotSwallowTheDigitsAfterThem) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {0x00, '1'}, {0x07, '7'}, {0x01, '0', '0'}, {0x00, '8'}, {0xFF, '3'},
      {'\\', '1'}, {'"', '"'},  {'?', '?', '='},  {0x00},      {}};
  for (const std::vector<std::uint8_t>& bytes : cases) {
    EXPECT_EQ(RoundTrip(bytes), bytes) << Ans::StringLiteral(bytes.data(), bytes.size());
  }
}

TEST(StringLiteral, StaysShortForTypicalCells) {
  // A blank cell (NUL on light grey) is the commonest pair in the art: four characters.
  const std::vector<std::uint8_t> blank = {0x00, 0x07, 0x00, 0x07};
  EXPECT_EQ(Ans::StringLiteral(blank.data(), blank.size()), "\"\\0\\7\\0\\7\"");
  const std::vector<std::uint8_t> text = {'z', 0x0E, 'o', 0x0E};
  EXPECT_EQ(Ans::StringLiteral(text.data(), text.size()), "\"z\\16o\\16\"");
}

}  // namespace
