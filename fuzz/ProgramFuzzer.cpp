// The whole program through the headless host: any index file behind the program and any keys.
// The input: the number of key bytes, the key bytes, then the index file (padded with 1Ah to the
// length the program copies). Each key byte picks a key with its low five bits (7Fh is the break
// key); bit 7 types it together with the key before.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzFolder.h"
#include "edition/Edition.h"
#include "host/headless/Headless.h"

namespace {

constexpr std::size_t MostKeys = 64;  // keeps each run short
constexpr int RuntimeErrorBadNumber = 106;
constexpr int RuntimeErrorDivisionByZero = 200;
constexpr int BreakExitCode = 255;

// The keys a byte's low five bits pick: the ones the program acts on, more often than others,
// and last the empty word the BIOS stores for Ctrl-Break.
const Pc::KeyStroke KeyTable[32] = {
    {0, 72},  {0, 80},  {13, 28}, {27, 1},  {0, 73},  {0, 81},  {0, 71},  {0, 79},
    {0, 72},  {0, 80},  {13, 28}, {27, 1},  {'H', 0}, {'P', 0}, {'I', 0}, {'Q', 0},
    {'G', 0}, {'O', 0}, {0, 75},  {0, 77},  {32, 57}, {'a', 0}, {0, 59},  {0, 68},
    {0, 80},  {13, 28}, {0, 80},  {13, 28}, {0, 81},  {0, 79},  {27, 1},  {0, 0},
};
constexpr std::uint8_t BreakByte = 0x7F;  // the break key, rarely

// The key groups the key bytes stand for.
std::vector<Headless::KeyGroup> KeyGroups(const std::uint8_t* keys, std::size_t count) {
  std::vector<Headless::KeyGroup> groups;
  for (std::size_t i = 0; i < count; i++) {
    const std::uint8_t byte = keys[i];
    const Pc::KeyStroke key = byte == BreakByte ? Pc::KeyStroke{0x03, 0x46} : KeyTable[byte & 0x1F];
    if ((byte & 0x80) != 0 && !groups.empty()) {
      groups.back().push_back(key);
    } else {
      groups.push_back({key});
    }
  }
  return groups;
}

// Writes Zol-05.Exe: a few program bytes, then the index padded to the length the program copies.
void WriteProgram(const std::uint8_t* index, std::size_t size) {
  std::vector<std::uint8_t> program = {'M', 'Z'};
  program.insert(program.end(), index, index + size);
  const auto length = static_cast<std::size_t>(IndexFileLength);
  if (size < length) program.insert(program.end(), length - size, 0x1A);
  Fuzz::WriteFolderFile(ExecutableName, program.data(), program.size());
}

// Checks how the run ended: only the ends an index file and keys can cause.
void CheckEnd(const Headless::RunResult& result, std::size_t groups) {
  if (result.RanOutOfKeys) {
    if (result.Frames.size() != groups + 1) Fuzz::Finding("a key wait went unrecorded");
    return;
  }
  switch (result.ExitCode) {
    case 0:
      if (Fuzz::FolderHas(IndexFileName)) Fuzz::Finding("the index file stayed after the end");
      return;
    case RuntimeErrorBadNumber:
    case RuntimeErrorDivisionByZero:
    case BreakExitCode:
      return;
    default:
      Fuzz::Finding("the program ended in a way no index file or key should cause");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t keyCount = data[0];
  if (keyCount > size - 1) keyCount = size - 1;
  if (keyCount > MostKeys) keyCount = MostKeys;
  const std::vector<Headless::KeyGroup> groups = KeyGroups(data + 1, keyCount);
  const std::size_t indexStart = 1 + (data[0] < size - 1 ? data[0] : size - 1);

  Fuzz::RemoveFolderFile(IndexFileName);
  WriteProgram(data + indexStart, size - indexStart);
  CheckEnd(Headless::Run(groups, Fuzz::Folder()), groups.size());
  return 0;
}
