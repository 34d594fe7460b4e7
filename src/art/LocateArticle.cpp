// The article lookup: a section key and an item number to the bank and offset of the article.
#include <cstring>

#include "art/Art.h"

bool LocateArticle(TextView key, std::int32_t item, ArticleLocation& location) {
  for (int i = 0; i < ArticleLocatorSize; i++) {
    const ArticleLocatorRow& row = ArticleLocator[i];
    const std::size_t keyLength = std::strlen(row.SectionKey);
    if (keyLength != key.Length || std::memcmp(row.SectionKey, key.Chars, keyLength) != 0) continue;
    if (row.Item != item) continue;
    location.Bank = row.Bank;
    location.Offset = row.Offset;
    location.Rows = row.RowsReserved;
    return true;
  }
  return false;
}

const std::uint8_t* ArticleBankBytes(std::uint8_t bank, std::uint16_t offset) {
  if (bank < 1 || bank > ArticleBankCount) return nullptr;
  return ArticleBanks[bank].Rows + offset;
}
