// Showing a picture, and finding an article's rows in the banks.
#pragma once

#include <cstdint>

#include "art/Artwork.h"
#include "screen/Text.h"

// Where an article's first row lies: its bank (1-9; 0 for no location) and the byte offset of
// the row within the bank, and how many rows the bank stores for the article.
struct ArticleLocation {
  std::uint8_t Bank;
  std::uint16_t Offset;
  std::uint16_t Rows;
};

// Copies rows 1-25 of the picture (the first 4,000 bytes behind its header) into the VideoBuffer.
void ShowScreenImage(ScreenImage image);

// Finds the article of a section key and item number; false when no locator row matches, and the
// location is left as it was.
bool LocateArticle(TextView key, std::int32_t item, ArticleLocation& location);

// The stored bytes of a bank's rows from byte offset on; nullptr for a bank that does not exist.
const std::uint8_t* ArticleBankBytes(std::uint8_t bank, std::uint16_t offset);
