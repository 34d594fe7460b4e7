// The console host: brings the PC to a Windows console. It shows the PC's screen when the program
// waits for a key (keeping blinking cells blinking meanwhile) in the console's cells or, on a
// console that interprets them, by VT sequences; turns the console's key events into PC
// keystrokes; tells a window smaller than 80x25 so until it is large enough; takes Ctrl-C and
// Ctrl-Break as the break key and the console's closing as a hang-up; and hands the console back
// as it found it. Where the console closes with the program, the closing picture stays until a
// key is pressed.
#pragma once

#include <cstdint>

#include "host/console/CellScreen.h"
#include "host/console/ColourTable.h"
#include "host/console/Device.h"
#include "host/console/OutputChoice.h"
#include "platform/Pc.h"

namespace Console {

// The exit code of a program whose console was closed under it: a hang-up's, as in a terminal.
constexpr int HangUpExitCode = 129;

// The picture drawn by VT sequences (the terminal host's presenter), for the consoles that
// interpret them.
class TextScreen {
 public:
  virtual ~TextScreen() = default;
  // The window's size in cells.
  virtual void SetWindowSize(int columns, int rows) = 0;
  // The console's contents are unknown: the next frame repaints everything.
  virtual void Invalidate() = 0;
  // The bytes that bring the console up to the PC's screen and cursor.
  virtual bool Present(Device& console, bool blinkShown) = 0;
  // The frame a last time, and the console's modes handed back (colours, cursor shown).
  virtual bool PresentLast(Device& console) = 0;
  // The notice of a window too small.
  virtual bool PresentNotice(Device& console, int columns, int rows) = 0;
};

class ConsoleHost final : public Pc::Host {
 public:
  // A host drawing the classic way, or by VT sequences through the text screen when one is given.
  ConsoleHost(Device& console, TextScreen* text = nullptr);

  // Takes the console over: its window's area, the VGA's colours, a cleared window. The events
  // given (what came while the output path was chosen) are taken as typed.
  void Start(const InputEvent* typed = nullptr, int count = 0);

  void WaitForKey() override;
  void CollectTypedKeys() override;
  void Beep() override;
  void ScreenChanged() override;
  [[noreturn]] void EndProgram(int exitCode) override;

  // What ends the process once the console is handed back: std::_Exit unless replaced (a test's
  // finisher leaves by an exception of its own and never returns).
  using Finisher = void (*)(int exitCode);
  void SetFinisher(Finisher finish) { finish_ = finish; }

 private:
  // Shows the PC's screen, or the notice while the window is too small; ends the program as a
  // hang-up when the console has gone.
  void Present();
  // Shows the screen while the program draws without waiting for a key (the progress bar).
  void PresentWhileDrawing();
  // Reads what the console reported, waiting up to the timeout, and acts on it; ends the program
  // as a hang-up when the console has gone or is closing.
  void ReadInput(int timeoutMilliseconds);
  // Acts on one event: a key into the buffer (unless the window is too small to see what it
  // does), a resize noted.
  void Take(const InputEvent& event);
  // Takes the window's area again; when it changed, the picture is drawn anew at the next chance.
  void UpdateWindow();
  // Milliseconds until the wait must look again by itself (the blink's next phase, the window's
  // size); -1 for no end.
  int NextTimeout() const;
  // Milliseconds since the blink clock started.
  long long Elapsed() const;
  // Waits, after the closing picture, for a key pressed or the console closed.
  void WaitForClosingKey();
  // Hands the console back and ends the process with the code.
  [[noreturn]] void Finish(int exitCode);
  // Ends as a hang-up: the console is closing or has gone.
  [[noreturn]] void HangUp();

  Device& console_;
  TextScreen* text_;
  CellScreen cells_;
  ColourTable colours_;  // knows whether the console shows the VGA's colours
  WindowArea window_;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  bool repaint_ = true;               // the window's contents are unknown
  bool windowChanged_ = true;         // the window changed since the screen was last shown
  bool blinking_ = false;             // the shown frame has blinking cells
  bool blinkShown_ = true;            // the blink phase of the shown frame
  long long clockStart_ = 0;          // when the blink clock started
  long long nextDrawingFrameAt_ = 0;  // when the drawing has lasted long enough to be shown
  Finisher finish_ = nullptr;
};

}  // namespace Console
