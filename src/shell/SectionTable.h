// The main menu's seven items: the row and label of each, and the magazine section it opens.
#pragma once

#include <cstdint>

struct SectionTableRow {
  std::int16_t Row;        // the screen row of the item's label (13 + item)
  const char* Label;       // exactly seven characters
  const char* SectionKey;  // the section's key line in the index file; nullptr: ends the program
  std::uint8_t EntryCount;
};

constexpr int MenuItems = 7;
constexpr std::uint8_t ExitItem = 7;

// Items numbered 1-7; slot 0 unused.
extern const SectionTableRow SectionTable[MenuItems + 1];
