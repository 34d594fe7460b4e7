// Facts of this edition that the program has built in, and that the zol command and the tools
// that make the edition know by the same names.
#pragma once

#include <cstdint>

// The size of the index file appended behind the program; the build checks the two agree.
constexpr std::int32_t IndexFileLength = 2379;

// The program's own executable, opened by this name in the current directory.
constexpr const char* ExecutableName = "Zol-05.Exe";

// The extracted index file in the current directory.
constexpr const char* IndexFileName = "Zol5.Dat";

// The keys of the index file's six sections, in the order of the main menu's items.
constexpr int SectionCount = 6;
constexpr const char* SectionKeys[SectionCount] = {"intro", "arti",  "inter",
                                                   "packs", "asc11", "bb5"};
