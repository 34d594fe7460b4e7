// The PC's state and the few calls through which it reaches its host.
#include "platform/Pc.h"

#include <cstdlib>
#include <cstring>

namespace Pc {

// Holds the machine state that the program and its host share, and forwards requests to the
// attached host. Keys come back through a ring: PushKey adds at the tail, PopKey takes from the
// head. With no host, WaitForKey returns at once, even with no key.
Machine Hardware;
volatile std::sig_atomic_t BreakPending = 0;

namespace {
Host* CurrentHost = nullptr;
}

void AttachHost(Host* host) {
  CurrentHost = host;
}

void ResetMachine() {
  std::memset(&Hardware, 0, sizeof Hardware);
  // Only page 0 gets spaces; the rest of ColourText and all of MonoText stay zero.
  for (int offset = 0; offset < ScreenBytes; offset += 2) {
    Hardware.ColourText[offset] = ' ';
    Hardware.ColourText[offset + 1] = 0x07;
  }
  Hardware.VideoMode = 3;
  Hardware.Columns = ScreenColumns;
  Hardware.CursorStart = 0x06;  // the VGA's underline cursor in the colour text modes
  Hardware.CursorEnd = 0x07;
  BreakPending = 0;
}

void WaitForKey() {
  if (CurrentHost != nullptr) CurrentHost->WaitForKey();
}

void CollectTypedKeys() {
  if (CurrentHost != nullptr) CurrentHost->CollectTypedKeys();
}

void Beep() {
  if (CurrentHost != nullptr) CurrentHost->Beep();
}

void ScreenChanged() {
  if (CurrentHost != nullptr) CurrentHost->ScreenChanged();
}

void EndProgram(int exitCode) {
  if (CurrentHost != nullptr) CurrentHost->EndProgram(exitCode);
  // Reached only without a host; _Exit skips atexit handlers and static destructors.
  std::_Exit(exitCode);
}

bool PushKey(KeyStroke key) {
  KeyBuffer& buffer = Hardware.Keyboard;
  if (buffer.Count == KeyBufferSize) return false;
  // The tail is derived, not stored: Head 14 and Count 3 give slot 17 % 16 = 1.
  buffer.Keys[(buffer.Head + buffer.Count) % KeyBufferSize] = key;
  buffer.Count++;
  return true;
}

bool PopKey(KeyStroke& key) {
  KeyBuffer& buffer = Hardware.Keyboard;
  if (buffer.Count == 0) return false;
  key = buffer.Keys[buffer.Head];
  buffer.Head = (buffer.Head + 1) % KeyBufferSize;
  buffer.Count--;
  return true;
}

bool KeyOrBreakWaiting() {
  return Hardware.Keyboard.Count > 0 || BreakPending != 0;
}

void ClearKeyBuffer() {
  // BreakPending is untouched, so a pending break outlives the flush.
  Hardware.Keyboard.Head = 0;
  Hardware.Keyboard.Count = 0;
}

}  // namespace Pc
