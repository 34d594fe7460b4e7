// The terminal key decoder over any bytes, with the lone-Escape timeout passing in between. The
// input: the bytes as typed, where a byte FFh stands for the timeout passing and FFh FFh for the
// byte FFh itself.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "vt/Keys.h"

namespace {

constexpr std::uint8_t TimeoutMark = 0xFF;

// Checks the keys one step gave: a keystroke always has a character or a scan code.
void CheckKeys(const Terminal::DecodedKeys& keys) {
  for (int i = 0; i < keys.Count; i++) {
    if (keys.Keys[i].Char == 0 && keys.Keys[i].Scan == 0) Fuzz::Finding("a key with no code");
  }
}

// Lets the timeout pass: whatever was held back is decided, and nothing stays pending.
void PassTimeout(Terminal::KeyDecoder& decoder) {
  CheckKeys(decoder.Flush());
  if (decoder.Pending()) Fuzz::Finding("bytes still pending after the timeout");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Terminal::KeyDecoder decoder;
  for (std::size_t i = 0; i < size; i++) {
    if (data[i] == TimeoutMark && !(i + 1 < size && data[i + 1] == TimeoutMark)) {
      PassTimeout(decoder);
      continue;
    }
    if (data[i] == TimeoutMark) i++;
    CheckKeys(decoder.Feed(data[i]));
  }
  // Whatever came before, once the timeout has passed a plain key is that key again.
  PassTimeout(decoder);
  const Terminal::DecodedKeys a = decoder.Feed('a');
  if (a.Count != 1 || a.Keys[0].Char != 'a' || a.Keys[0].Scan != 30 || decoder.Pending()) {
    Fuzz::Finding("the decoder did not come back to plain keys");
  }
  return 0;
}
