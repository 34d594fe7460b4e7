// Writing the edition as C++: Pictures.cpp and Banks.cpp, which define what src/art/Artwork.h
// declares. The bytes go out as string literals, one per stored row, which the compiler reads
// many times faster than lists of numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ans/Edition.h"

namespace Ans {

// Bytes as one C++ string literal (without the terminating NUL the compiler adds): printable
// ASCII as itself, everything else as the shortest octal escape that cannot run into the next
// character.
std::string StringLiteral(const std::uint8_t* bytes, std::size_t size);

// The text of Pictures.cpp: the shell's four pictures back to back, the viewer's apart, each with
// its 6-byte header, and the ScreenImage constants. The edition is one LoadEdition filled, with
// its five pictures.
std::string PicturesSource(const Edition& edition);

// The text of Banks.cpp: one array per bank, the bank table and the article locator (empty tables
// when the layout has no banks).
std::string BanksSource(const Edition& edition);

// Writes Pictures.cpp and Banks.cpp into the folder (made if missing). Each file is written under
// a temporary name and renamed when complete, so no half-written file is left behind; false with
// the reason otherwise.
bool WriteGeneratedSources(const Edition& edition, const std::string& folder, std::string& error);

}  // namespace Ans
