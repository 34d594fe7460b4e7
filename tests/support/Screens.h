// What the program should show, from the headless host, and whether a terminal shows it.
#pragma once

#include <string>
#include <vector>

#include "host/headless/Headless.h"
#include "support/Emulator.h"

// The frames the headless host records for the keys, with the program file's copy in a folder of
// its own (the built program when the file is empty).
Headless::RunResult HeadlessFrames(const std::string& keys, const std::string& programBytes = "");

// Key names as the one line of them the headless host takes ("Down Enter Esc").
std::string KeyLine(const std::vector<std::string>& names);

// The frame as a terminal of 24 rows shows it: the row that holds the least left out, the rows
// under it one up, the cursor with them.
Headless::Frame WithoutARow(const Headless::Frame& frame);

// True when the terminal shows the frame: its cells (blinking ones in either phase) and cursor.
bool ShowsFrame(const Emulator& screen, const Headless::Frame& frame);

// Where the terminal differs from the frame, and the frame itself, for a failure message.
std::string FrameMismatch(const Emulator& screen, const Headless::Frame& frame);

// True when the text stands on the terminal's 80x25 cells read as one line, row after row, so that
// a text the program wrapped over a row's end is found too. The text is ASCII.
bool ShowsWrapped(const Emulator& screen, const std::string& text);

// What the terminal shows, row by row, for a failure message.
std::string ScreenText(const Emulator& screen);

// The built program's bytes with its index file replaced by this one (padded with 1Ah).
std::string ProgramWithIndex(const std::string& index);

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const std::string& path);
