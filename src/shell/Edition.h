// Facts of this edition that the program has built in.
#pragma once

#include <cstdint>

// The size of the index file appended behind the program; the build checks the two agree.
constexpr std::int32_t IndexFileLength = 2379;

// The program's own executable, opened by this name in the current directory.
constexpr const char* ExecutableName = "Zol-05.Exe";

// The extracted index file in the current directory.
constexpr const char* IndexFileName = "Zol5.Dat";
