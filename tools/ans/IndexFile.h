// A reader of the edition's index file, for the checks the converter makes against it: which
// sections hold which entries, and the height the index gives each article.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ans/Bytes.h"

namespace Ans {

// One entry of a section; its position in the section (from 1) is its item number.
struct IndexEntry {
  std::string Title;
  std::string Author;
  std::string Description;
  int Height = 0;
  std::size_t Line = 0;  // the line of the entry's marker
};

// A section: its key and entries in the file's order.
struct IndexSection {
  std::string Key;
  std::vector<IndexEntry> Entries;
  std::size_t Line = 0;  // the line of the key
};

// The sections of an index file in the file's order.
struct IndexFile {
  std::string Banner;
  std::vector<IndexSection> Sections;

  // The section with this key, or nullptr.
  const IndexSection* Find(const std::string& key) const;
};

// The keys that may open a section.
const std::vector<std::string>& IndexSectionKeys();

// The outcome of reading an index file: its sections, or what is wrong at which line.
struct IndexResult {
  IndexFile Index;
  std::optional<std::size_t> ErrorLine;
  std::string ErrorMessage;
};

// Reads an index file: CR LF lines, a banner, then key lines each followed by the section's
// entries (a line of the bytes 15h 1Ch, then title, author, description and height lines).
// Empty lines may only end the file.
IndexResult ParseIndexFile(const Bytes& bytes);

}  // namespace Ans
