// The index file's extraction: one read and one write per byte, the bar drawn before each byte.
#include "shell/Extraction.h"

#include "edition/Edition.h"
#include "platform/Dos.h"
#include "screen/RunError.h"
#include "screen/Screen.h"

namespace {

// Ends the program with the report when a file operation failed.
void Check(Dos::ErrorCode error, FailurePlace place) {
  if (error != Dos::Ok) RunError(error, place);
}

// The value as a signed 32-bit number, wrapping as the PC's 32-bit arithmetic does.
std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

}  // namespace

void DrawProgressBar(std::int32_t done, std::int32_t total, std::int16_t width, std::uint8_t column,
                     std::uint8_t row) {
  if (width > 74) width = 74;
  // A total of 0 is a division by zero, which the PC reports as run-time error 200.
  if (total == 0) RunError(200, FailurePlace::PercentageOfNoRows);
  const std::int32_t product = Wrap32(static_cast<std::int64_t>(done) * 100);
  const auto percentage =
      static_cast<std::int16_t>(Wrap32(static_cast<std::int64_t>(product) / total));
  const auto filled = static_cast<std::int16_t>((percentage / 100.0) * width);

  MoveCursor(column, row);
  for (int i = 0; i < filled; i++) {
    SetTextColor(15);
    WriteText(":");
  }
  for (int i = 0; i < width - filled; i++) {
    SetTextColor(2);
    WriteText("\xFA");
  }
  SetTextColor(14);
  WriteText(" ");
  WriteText(DecimalText(percentage));
  WriteText("%^.-");
}

void ExtractIndexFile(const char* name, std::int32_t length) {
  Dos::FileHandle executable;
  Dos::FileHandle target;
  Check(Dos::OpenForReading(ExecutableName, executable), FailurePlace::OpenExecutable);
  Check(Dos::CreateForWriting(name, target), FailurePlace::CreateIndexFile);
  std::int32_t size = 0;
  Check(Dos::FileSize(executable, size), FailurePlace::SizeOfExecutable);
  Check(Dos::Seek(executable, Wrap32(static_cast<std::int64_t>(size) - length)),
        FailurePlace::SeekInExecutable);

  MoveCursor(17, 23);
  SetTextColor(14);
  WriteText("-.^extract1ng dat fil3- ");
  for (std::int32_t i = 1; i <= length; i++) {
    DrawProgressBar(i, length, 16, 41, 23);
    std::uint8_t byte = 0;
    Check(Dos::ReadByte(executable, byte), FailurePlace::ReadExecutable);
    Check(Dos::WriteByte(target, byte), FailurePlace::WriteIndexFile);
  }
  Check(Dos::Close(executable), FailurePlace::CloseExecutable);
  Check(Dos::Close(target), FailurePlace::CloseIndexFile);
}
