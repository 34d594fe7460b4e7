// The edition's artwork as the build generates it from the files in edition/: the five pictures
// and the article banks with the table that locates each article. All of it is constant data.
#pragma once

#include <cstdint>

// A stored picture: a 6-byte header (Width, Height, ByteLength, little-endian 16-bit words), then
// Width x Height cells of two bytes (character, attribute), row by row.
struct ScreenImage {
  const std::uint8_t* Bytes;
};

extern const ScreenImage BootScreen;
extern const ScreenImage MenuScreen;
extern const ScreenImage ListScreen;
extern const ScreenImage ExitScreen;
extern const ScreenImage ViewerScreen;

// The bytes of all pictures: the program shell's four back to back, then the viewer's apart.
extern const std::uint8_t ShellPictures[];
extern const std::uint32_t ShellPicturesSize;
extern const std::uint8_t ViewerPicture[];
extern const std::uint32_t ViewerPictureSize;

// A headerless block of 160-byte rows holding several articles back to back.
struct ArticleBank {
  const std::uint8_t* Rows;
  std::uint16_t RowCount;
};

// Banks numbered from 1; entry 0 is unused.
extern const ArticleBank ArticleBanks[];
extern const int ArticleBankCount;

// One row of the article locator: where an article's first row lies, and how many rows are stored
// for it.
struct ArticleLocatorRow {
  const char* SectionKey;
  std::uint8_t Item;
  std::uint8_t Bank;
  std::uint16_t Offset;  // bytes from the start of the bank, a multiple of 160
  std::uint16_t RowsReserved;
};

// The locator's rows in the order the lookup tries them: by section, then by item.
extern const ArticleLocatorRow ArticleLocator[];
extern const int ArticleLocatorSize;
