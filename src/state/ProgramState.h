// The program-wide state: every variable the program flow owns and the other parts read or
// write, in one place, below every part that reads it. All of it is zero or empty when the
// program starts.
#pragma once

#include <cstdint>

#include "screen/Text.h"
#include "screen/TextFile.h"

constexpr int MaxEntries = 20;  // the capacity of Titles and Descriptions

struct ProgramState {
  std::uint8_t MenuItem;       // the highlighted main menu item, 1-7
  std::int16_t MenuRow;        // the screen row of its label, 14-20
  BoundedText<255> MenuLabel;  // what blanks the label shown last
  std::uint8_t Choice;         // the menu item, then the entry number chosen in the list
  std::uint8_t LastKey;        // the last key code read by the main menu or the list
  BoundedText<60> SectionKey;
  std::uint8_t EntryCount;                       // entries of the current section
  std::uint8_t ListIndex;                        // the current entry of the list, 1 to EntryCount
  BoundedText<30> Titles[MaxEntries + 1];        // numbered 1-20; slot 0 unused
  BoundedText<78> Descriptions[MaxEntries + 1];  // numbered 1-20; slot 0 unused
  BoundedText<30> ArticleTitle;
  BoundedText<30> ArticleAuthor;
  std::uint8_t ArticleLines;  // the chosen article's height in rows
  TextFile IndexFile;
};

extern ProgramState State;
