// The SAUCE record at the end of an art file (and the comment block before it): finding it behind
// the Ctrl-Z that ends the art, and reading its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ans/Bytes.h"

namespace Ans {

// The fields of a SAUCE record. Text fields hold the file's bytes (code page 437) without the
// trailing spaces or NULs that pad them.
struct SauceRecord {
  std::string Title;
  std::string Author;
  std::string Group;
  std::string Date;  // "CCYYMMDD", or empty when the field is blank
  std::uint32_t FileSize = 0;
  std::uint8_t DataType = 0;
  std::uint8_t FileType = 0;
  std::uint16_t Width = 0;  // TInfo1: columns
  std::uint16_t Lines = 0;  // TInfo2: rows
  std::uint16_t TInfo3 = 0;
  std::uint16_t TInfo4 = 0;
  std::uint8_t Flags = 0;
  std::vector<std::string> Comments;

  // Bit 0 of the flags: attribute bit 7 is a bright background rather than blink.
  bool IceColours() const { return (Flags & 0x01) != 0; }
};

// The parts of an art file: the art bytes [0, ArtEnd) and the record that may follow them.
struct SauceSplit {
  std::size_t ArtEnd = 0;
  std::optional<SauceRecord> Record;
};

// The outcome of splitting a file: the parts, or the error at the first offending byte.
struct SauceResult {
  SauceSplit Parts;
  std::optional<ByteError> Error;
};

constexpr std::size_t SauceRecordBytes = 128;
constexpr std::size_t SauceCommentLineBytes = 64;
constexpr std::uint8_t EndOfArt = 0x1A;  // SUB, Ctrl-Z

// Finds where the art ends (the first Ctrl-Z, or the end of the file) and reads the SAUCE record
// and comment block behind it. Anything else behind the Ctrl-Z is an error.
SauceResult SplitSauce(const Bytes& file);

}  // namespace Ans
