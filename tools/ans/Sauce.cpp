// The SAUCE record at the end of an art file (and the comment block before it): finding it behind
// the Ctrl-Z that ends the art, and reading its fields.
#include "ans/Sauce.h"

#include <algorithm>
#include <cstring>

namespace Ans {

namespace {

// Byte offsets of the fields within the 128-byte record.
constexpr std::size_t VersionAt = 5;
constexpr std::size_t TitleAt = 7;
constexpr std::size_t AuthorAt = 42;
constexpr std::size_t GroupAt = 62;
constexpr std::size_t DateAt = 82;
constexpr std::size_t FileSizeAt = 90;
constexpr std::size_t DataTypeAt = 94;
constexpr std::size_t FileTypeAt = 95;
constexpr std::size_t TInfo1At = 96;
constexpr std::size_t TInfo2At = 98;
constexpr std::size_t TInfo3At = 100;
constexpr std::size_t TInfo4At = 102;
constexpr std::size_t CommentsAt = 104;
constexpr std::size_t FlagsAt = 105;
constexpr std::size_t CommentIdBytes = 5;

constexpr std::uint8_t CharacterData = 1;
constexpr std::uint8_t AsciiFile = 0;
constexpr std::uint8_t AnsiFile = 1;

// Whether the bytes at offset spell text.
bool HasTextAt(const Bytes& bytes, std::size_t offset, const char* text) {
  const std::size_t length = std::strlen(text);
  return offset + length <= bytes.size() && std::memcmp(bytes.data() + offset, text, length) == 0;
}

// A text field without the spaces and NULs that pad it on the right.
std::string TrimmedField(const Bytes& bytes, std::size_t offset, std::size_t length) {
  std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                   bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
  const std::size_t end = text.find_last_not_of(std::string(" \0", 2));
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// A little-endian 16-bit field.
std::uint16_t Word(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// A little-endian 32-bit field.
std::uint32_t LongWord(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(Word(bytes, offset)) |
         (static_cast<std::uint32_t>(Word(bytes, offset + 2)) << 16);
}

// A date field is eight digits, or blank for a file that leaves it unset.
bool IsValidDate(const std::string& date) {
  if (date.empty()) return true;
  return date.size() == 8 &&
         std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the fields of the record that starts at offset `at`.
SauceRecord ReadRecordFields(const Bytes& file, std::size_t at) {
  SauceRecord record;
  record.Title = TrimmedField(file, at + TitleAt, 35);
  record.Author = TrimmedField(file, at + AuthorAt, 20);
  record.Group = TrimmedField(file, at + GroupAt, 20);
  record.Date = TrimmedField(file, at + DateAt, 8);
  record.FileSize = LongWord(file, at + FileSizeAt);
  record.DataType = file[at + DataTypeAt];
  record.FileType = file[at + FileTypeAt];
  record.Width = Word(file, at + TInfo1At);
  record.Lines = Word(file, at + TInfo2At);
  record.TInfo3 = Word(file, at + TInfo3At);
  record.TInfo4 = Word(file, at + TInfo4At);
  record.Flags = file[at + FlagsAt];
  return record;
}

// Checks the fields this converter relies on; the error names the offending field's first byte.
std::optional<ByteError> CheckRecordFields(const SauceRecord& record, std::size_t at) {
  if (record.DataType != CharacterData) {
    return ByteError{at + DataTypeAt, "SAUCE data type " + std::to_string(record.DataType) +
                                          " is not character art (1)"};
  }
  if (record.FileType != AsciiFile && record.FileType != AnsiFile) {
    return ByteError{at + FileTypeAt, "SAUCE file type " + std::to_string(record.FileType) +
                                          " is neither ASCII (0) nor ANSi (1)"};
  }
  if (!IsValidDate(record.Date)) {
    return ByteError{at + DateAt, "SAUCE date \"" + record.Date + "\" is not CCYYMMDD"};
  }
  return std::nullopt;
}

// Whether the comment block of the record's announced lines begins at blockAt and ends at
// recordAt; reads its lines into the record when it does.
bool ReadComments(const Bytes& file, std::size_t blockAt, std::size_t recordAt,
                  SauceRecord& record) {
  const std::size_t lines = file[recordAt + CommentsAt];
  if (lines == 0) return true;
  if (!HasTextAt(file, blockAt, "COMNT")) return false;
  for (std::size_t line = 0; line < lines; line++) {
    const std::size_t lineAt = blockAt + CommentIdBytes + line * SauceCommentLineBytes;
    record.Comments.push_back(TrimmedField(file, lineAt, SauceCommentLineBytes));
  }
  return true;
}

// Reads what follows the Ctrl-Z at offset `sub`: a comment block and record filling the rest.
SauceResult ReadTrailer(const Bytes& file, std::size_t sub) {
  SauceResult result;
  result.Parts.ArtEnd = sub;
  const std::size_t trailerAt = sub + 1;
  if (trailerAt == file.size()) return result;
  const SauceAtEnd found = ReadSauceAtEnd(file);
  if (file.size() - trailerAt < SauceRecordBytes || (!found.Record && !found.Error)) {
    result.Error = ByteError{trailerAt, "the bytes after Ctrl-Z are not a SAUCE record"};
    return result;
  }
  if (found.Error) {
    result.Error = found.Error;
    return result;
  }
  if (!found.CommentsFound || found.TrailerAt != trailerAt) {
    result.Error = ByteError{trailerAt, CommentBlockMismatch(found.CommentLines)};
    return result;
  }
  result.Error = CheckRecordFields(*found.Record, file.size() - SauceRecordBytes);
  if (!result.Error) result.Parts.Record = found.Record;
  return result;
}

}  // namespace

std::string CommentBlockMismatch(std::size_t lines) {
  if (lines == 0) return "unexpected bytes between Ctrl-Z and the SAUCE record";
  return "the SAUCE record announces " + std::to_string(lines) +
         " comment lines, but no COMNT block of that size precedes it";
}

SauceAtEnd ReadSauceAtEnd(const Bytes& file) {
  SauceAtEnd found;
  found.TrailerAt = file.size();
  if (file.size() < SauceRecordBytes) return found;
  const std::size_t recordAt = file.size() - SauceRecordBytes;
  if (!HasTextAt(file, recordAt, "SAUCE")) return found;
  if (!HasTextAt(file, recordAt + VersionAt, "00")) {
    found.Error = ByteError{recordAt + VersionAt, "unknown SAUCE version (expected \"00\")"};
    return found;
  }
  SauceRecord record = ReadRecordFields(file, recordAt);
  const std::size_t lines = file[recordAt + CommentsAt];
  found.CommentLines = lines;
  const std::size_t block = lines == 0 ? 0 : CommentIdBytes + lines * SauceCommentLineBytes;
  found.TrailerAt = recordAt;
  if (block <= recordAt) {
    found.CommentsFound = ReadComments(file, recordAt - block, recordAt, record);
    if (found.CommentsFound) found.TrailerAt = recordAt - block;
  }
  found.Record = std::move(record);
  return found;
}

SauceResult SplitSauce(const Bytes& file) {
  const auto sub = std::find(file.begin(), file.end(), EndOfArt);
  if (sub != file.end()) return ReadTrailer(file, static_cast<std::size_t>(sub - file.begin()));
  SauceResult result;
  result.Parts.ArtEnd = file.size();
  // A record without the Ctrl-Z before it would be drawn as text: say what went wrong instead.
  if (file.size() >= SauceRecordBytes &&
      HasTextAt(file, file.size() - SauceRecordBytes, "SAUCE00")) {
    result.Error =
        ByteError{file.size() - SauceRecordBytes, "SAUCE record without a Ctrl-Z before it"};
  }
  return result;
}

}  // namespace Ans
