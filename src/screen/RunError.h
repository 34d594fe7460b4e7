// The run-time error report: a failed operation ends the program at once with
// "Runtime error NNN at SSSS:OOOO." at the cursor and the error code as exit code.
#pragma once

#include <cstdint>

// Where a failure happened: a value per failing operation, shown as segment:offset.
enum class FailurePlace : std::uint32_t {
  OpenExecutable = 0x00010012,
  CreateIndexFile = 0x00010025,
  SizeOfExecutable = 0x00010031,
  SeekInExecutable = 0x0001003C,
  ReadExecutable = 0x0001004E,
  WriteIndexFile = 0x0001005A,
  CloseExecutable = 0x00010067,
  CloseIndexFile = 0x00010070,
  DeleteIndexFile = 0x00010102,
  OpenIndexForList = 0x00020011,
  ReadIndexForList = 0x0002002A,
  CloseIndexForList = 0x00020043,
  OpenIndexForEntry = 0x00020051,
  ReadIndexForEntry = 0x00020068,
  HeightNotANumber = 0x0002007D,
  CloseIndexForEntry = 0x00020093,
  PercentageOfNoRows = 0x000300A4,
};

// Writes the report at the cursor in the console's colour and ends the program with the code.
[[noreturn]] void RunError(std::uint16_t code, FailurePlace place);
