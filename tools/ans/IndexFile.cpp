// A reader of the edition's index file, for the checks the converter makes against it: which
// sections hold which entries, and the height the index gives each article.
#include "ans/IndexFile.h"

#include <algorithm>
#include <iterator>

#include "ans/Decimal.h"
#include "edition/Edition.h"

namespace Ans {

const IndexSection* IndexFile::Find(const std::string& key) const {
  for (const IndexSection& section : Sections) {
    if (section.Key == key) return &section;
  }
  return nullptr;
}

const std::vector<std::string>& IndexSectionKeys() {
  static const std::vector<std::string> keys(std::begin(SectionKeys), std::end(SectionKeys));
  return keys;
}

namespace {

const std::string EntryMarker = "\x15\x1C";
constexpr int EntryFieldLines = 4;  // title, author, description, height
constexpr std::size_t MaxHeightDigits = 5;

// Splits the file at CR LF; false (with the line) when a line ends otherwise.
bool SplitLines(const Bytes& bytes, std::vector<std::string>& lines, std::size_t& badLine) {
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); at++) {
    const char c = static_cast<char>(bytes[at]);
    if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      at++;
    } else if (c == '\n' || c == '\r') {
      badLine = lines.size() + 1;
      return false;
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    badLine = lines.size() + 1;
    return false;
  }
  return true;
}

// Whether a line is one of the section keys.
bool IsSectionKey(const std::string& line) {
  const std::vector<std::string>& keys = IndexSectionKeys();
  return std::find(keys.begin(), keys.end(), line) != keys.end();
}

// A height line: a decimal number of at most five digits.
std::optional<int> ParseHeight(const std::string& line) {
  return ParseDecimal(line, MaxHeightDigits);
}

// Walks the lines of the file after the banner.
class IndexReader {
 public:
  explicit IndexReader(const std::vector<std::string>& lines) : lines_(lines) {}

  // Reads every section; false with the line and message of the first problem.
  bool Read(IndexResult& result) {
    result.Index.Banner = lines_.empty() ? std::string() : lines_[0];
    if (lines_.empty()) return Fail(result, 1, "the index file is empty");
    std::size_t at = 1;
    while (at < lines_.size() && !lines_[at].empty()) {
      if (!ReadLine(at, result)) return false;
    }
    for (; at < lines_.size(); at++) {
      if (!lines_[at].empty())
        return Fail(result, at + 1, "text after the empty line that ends the index");
    }
    return true;
  }

 private:
  // Reads a key line or a whole entry starting at line index `at`, and moves past it.
  bool ReadLine(std::size_t& at, IndexResult& result) {
    const std::string& line = lines_[at];
    if (line == EntryMarker) return ReadEntry(at, result);
    if (!IsSectionKey(line)) {
      return Fail(result, at + 1, "\"" + line + "\" is neither a section key nor an entry marker");
    }
    if (result.Index.Find(line))
      return Fail(result, at + 1, "section \"" + line + "\" appears twice");
    result.Index.Sections.push_back({line, {}, at + 1});
    at++;
    return true;
  }

  // Reads the marker at line index `at` and the four lines after it.
  bool ReadEntry(std::size_t& at, IndexResult& result) {
    if (result.Index.Sections.empty())
      return Fail(result, at + 1, "an entry before any section key");
    if (at + EntryFieldLines >= lines_.size())
      return Fail(result, at + 1, "the entry is cut short");
    IndexEntry entry;
    entry.Line = at + 1;
    entry.Title = lines_[at + 1];
    entry.Author = lines_[at + 2];
    entry.Description = lines_[at + 3];
    const std::optional<int> height = ParseHeight(lines_[at + 4]);
    if (!height) return Fail(result, at + 5, "\"" + lines_[at + 4] + "\" is not a height");
    entry.Height = *height;
    result.Index.Sections.back().Entries.push_back(entry);
    at += EntryFieldLines + 1;
    return true;
  }

  // Records the problem; always false.
  static bool Fail(IndexResult& result, std::size_t line, const std::string& message) {
    result.ErrorLine = line;
    result.ErrorMessage = message;
    return false;
  }

  const std::vector<std::string>& lines_;
};

}  // namespace

IndexResult ParseIndexFile(const Bytes& bytes) {
  IndexResult result;
  std::vector<std::string> lines;
  std::size_t badLine = 0;
  if (!SplitLines(bytes, lines, badLine)) {
    result.ErrorLine = badLine;
    result.ErrorMessage = "the line does not end in CR LF";
    return result;
  }
  IndexReader(lines).Read(result);
  return result;
}

}  // namespace Ans
