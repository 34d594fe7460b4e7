// The built Zol-05.Exe in a console of its own, as a person's console would run it, read back by
// this test program the way any other program can: a pseudo console (the console without a
// window) starts the reader, the test attaches to it to read its cells (ReadConsoleOutputW) and
// to type into it (WriteConsoleInputW), and the reader's end is waited for.
#pragma once

#include <string>
#include <thread>

#include "host/console/Device.h"

namespace ConsoleTest {

// A key as a Windows console reports it when typed.
struct TypedKey {
  unsigned short VirtualKey;
  unsigned short ScanCode;
  wchar_t Character;
  unsigned long Modifiers;
};

// The keys by the headless host's names: Up, Down, PgUp, PgDn, Home, End, Enter, Esc, and one
// character for itself.
TypedKey KeyNamed(const std::string& name);

class ConsoleSession {
 public:
  // Starts the program in the folder, in a console of the size.
  ConsoleSession(const std::string& folder, int columns = 80, int rows = 25);
  // Ends the program if it still runs, and closes its console.
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // True when the program was started.
  bool Started() const { return process_ != nullptr; }

  // Attaches this test to the program's console (leaving any other it was attached to); false
  // when it cannot.
  bool Attach();
  // Leaves the program's console.
  void Detach();

  // Reads the console's top left 80x25 cells (attached); false when it cannot.
  bool ReadScreen(Console::Cell (&cells)[25][80]);
  // Types a key (attached): pressed and let go.
  bool Type(const TypedKey& key);
  // Writes bytes to the console's input as a terminal would send them (not attached).
  bool SendBytes(const std::string& bytes);
  // Makes the console another size (attached).
  bool Resize(int columns, int rows);
  // The console's input mode (attached; also once the program has ended); false when it cannot.
  bool InputMode(unsigned long& mode);
  // The console's colour table as COLORREFs (attached); false when it cannot.
  bool ColourTable(unsigned long (&colours)[16]);
  // Closes the console (Wine 8 then ends the programs in it with exit code 0, without the
  // console's close event that Windows sends).
  void Close();

  // Waits for the program's end; its exit code, or -1 when it still runs after the time.
  int WaitForExit(int milliseconds);

 private:
  void* process_ = nullptr;
  unsigned long processId_ = 0;
  void* console_ = nullptr;  // the pseudo console
  void* input_ = nullptr;    // what the console reads as typed
  void* output_ = nullptr;   // what the console writes, drained by the thread
  std::thread drain_;
  void* screen_ = nullptr;    // CONOUT$ while attached
  void* keyboard_ = nullptr;  // CONIN$ while attached
};

}  // namespace ConsoleTest
