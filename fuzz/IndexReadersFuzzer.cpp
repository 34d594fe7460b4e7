// The two index readers over any index file, with any section key, entry number and entry count.
// The input: a key byte (below 80h one of the section keys, else the length of a key that follows
// it), the entry number, the entry count, then the index file's bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "edition/Edition.h"
#include "host/headless/Headless.h"
#include "index/IndexReaders.h"
#include "platform/Pc.h"
#include "shell/State.h"

namespace {

constexpr std::uint16_t InvalidNumericFormat = 106;

// The section keys of the menu, and the two end markers that readers look for.
const char* const KnownKeys[] = {"intro", "arti", "inter", "packs", "asc11", "bb5", "EOS", "EOF"};

// Reads the input's header into the state; false when the input is too short for one.
bool ReadHeader(const std::uint8_t*& data, std::size_t& size) {
  if (size < 3) return false;
  const std::uint8_t keyByte = *data++;
  size--;
  if (keyByte < 0x80) {
    State.SectionKey.Assign(KnownKeys[keyByte % (sizeof KnownKeys / sizeof KnownKeys[0])]);
  } else {
    const std::size_t length = keyByte & 0x7F;
    if (size < length + 2) return false;
    State.SectionKey.Assign(reinterpret_cast<const char*>(data), static_cast<int>(length));
    data += length;
    size -= length;
  }
  State.Choice = *data++;
  State.EntryCount = *data++;
  size -= 2;
  return true;
}

// Runs one reader as the program does; a run-time error comes back as its exit code.
int RunReader(void (*reader)()) {
  return Headless::Call(reader, Fuzz::Folder());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Pc::ResetMachine();
  ResetProgramState();
  if (!ReadHeader(data, size)) return 0;
  Fuzz::WriteFolderFile(IndexFileName, data, size);
  BindTextFile(State.IndexFile, IndexFileName);

  // The list reader parses no numbers: it can only return. It must close what it opened.
  if (RunReader(LoadSectionList) != -1) Fuzz::Finding("the section list reader failed");
  if (State.IndexFile.Handle.Slot != -1) {
    Fuzz::Finding("the section list reader left the file open");
  }
  const int entry = RunReader(LoadArticleEntry);
  if (entry != -1 && entry != InvalidNumericFormat) Fuzz::Finding("the entry reader failed");
  if (entry == -1 && State.IndexFile.Handle.Slot != -1) {
    Fuzz::Finding("the entry reader left the file open");
  }
  return 0;
}
