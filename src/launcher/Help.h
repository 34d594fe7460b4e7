// What `zol --help` and `zol --version` print.
#pragma once

#include <cstdio>

namespace Launcher {

// The usage, the keys, the files the reader keeps and its exit codes.
void PrintHelp(std::FILE* out);

// The name and version of the program.
void PrintVersion(std::FILE* out);

}  // namespace Launcher
