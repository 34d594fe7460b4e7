// Unpacking the index file that travels behind the program, with a progress bar on row 23.
#pragma once

#include <cstdint>

// Copies the last length bytes of the program's own executable into a new file of that name.
void ExtractIndexFile(const char* name, std::int32_t length);

// Draws a bar of width cells for done of total, then the percentage, from (column, row) on.
void DrawProgressBar(std::int32_t done, std::int32_t total, std::int16_t width, std::uint8_t column,
                     std::uint8_t row);
