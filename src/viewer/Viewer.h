// The article viewer: the article's author and title over the viewer picture, a 17-row window of
// the article on screen rows 8-24, and the position fields, scrolled by the keys until Escape or
// Enter.
#pragma once

#include <cstdint>

#include "screen/Text.h"

constexpr std::uint16_t WindowRows = 17;

// Shows the article of item in the section until the user leaves with Escape or Enter.
void ViewArticle(std::uint8_t lines, TextView sectionKey, TextView title, TextView author,
                 std::int16_t item);

// Reads key codes until one is not 0: an extended key gives its scan code.
std::uint8_t ReadKeyCode();

// Moves the window's top row for a scroll key; other keys leave it.
void ApplyScrollKey(std::int16_t& top, std::uint8_t key);

// Writes the last shown row, the height and the percentage read.
void ShowPosition(std::int16_t lines, std::int16_t top);

// Copies article rows top to top + rows - 1 to screen rows 8 on, then the two corner marks.
void DrawArticleWindow(std::int16_t top, std::uint16_t rows);

// Forgets the viewer's state, as at the program's start.
void ResetViewer();
