// The SAUCE record at the end of a file (and the comment block before it): reading its fields, and
// for ANSI art finding it behind the Ctrl-Z that ends the art.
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

// The SAUCE record that fills the last 128 bytes of a file, read whatever kind of data it
// describes (the converter's art, or another tool's raw cells).
struct SauceAtEnd {
  std::optional<SauceRecord> Record;  // none when the file does not end in a record
  std::size_t TrailerAt = 0;       // where its comment block begins, or the record when it has none
  std::size_t CommentLines = 0;    // the comment lines it announces
  bool CommentsFound = false;      // their COMNT block precedes it
  std::optional<ByteError> Error;  // a record of an unknown version
};

// Reads the record at the end of the file and the comment block it announces, without looking
// at what comes before them.
SauceAtEnd ReadSauceAtEnd(const Bytes& file);

// Why the bytes before a record are not the comment block of the lines it announces.
std::string CommentBlockMismatch(std::size_t lines);

// Finds where the art ends (the first Ctrl-Z, or the end of the file) and reads the SAUCE record
// and comment block behind it. Anything else behind the Ctrl-Z is an error.
SauceResult SplitSauce(const Bytes& file);

}  // namespace Ans
