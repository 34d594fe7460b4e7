// The article list: a five-line wheel of a section's entries with the current entry's
// description below it.
#pragma once

#include <cstdint>

#include "screen/Text.h"

// Runs the list over the list picture until Enter or Escape; then LastKey holds the key and
// Choice the current entry, and ListIndex stays on it.
void RunArticleList();

// The text right-aligned in exactly width characters: fill characters on the left, or only the
// first width characters of a longer text.
BoundedText<255> PadLeft(TextView text, std::uint8_t width, char fill);
