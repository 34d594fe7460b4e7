// The console host's waits, key reading, window checks and ends.
#include "host/console/Host.h"

#include <cstdio>
#include <cstdlib>

#include "host/HostClock.h"
#include "host/console/Keys.h"
#include "platform/Dos.h"
#include "vga/Blink.h"
#include "vga/Palette.h"

namespace Console {

namespace {

// How long the program may draw before the screen is shown without a key wait, and how often it
// is shown from then on (the progress bar at start), as in the terminal.
constexpr int ProgressFrameMilliseconds = 40;
// How often a wait looks at the window's size: a console reports a changed buffer, but not
// always a window made smaller or larger over the same buffer.
constexpr int WindowCheckMilliseconds = 250;
// The most events one read takes.
constexpr int EventsPerRead = 64;
// Reads that CollectTypedKeys makes at most, so that a flood cannot hold it.
constexpr int MostReadsPerCollect = 16;

using HostClock::NowMilliseconds;

// The VGA's 16 colours as 0xRRGGBB, in attribute order.
void VgaColours(std::uint32_t (&colours)[16]) {
  for (int i = 0; i < 16; i++) {
    const Vga::Rgb& colour = Vga::Palette[i];
    colours[i] = (static_cast<std::uint32_t>(colour.Red) << 16) |
                 (static_cast<std::uint32_t>(colour.Green) << 8) | colour.Blue;
  }
}

// True for the keys that only modify others (Shift, Ctrl, Alt, the locks), which do not count
// as the key that closes the window.
bool IsModifierKey(std::uint16_t virtualKey) {
  return (virtualKey >= 0x10 && virtualKey <= 0x12) || virtualKey == 0x14 ||
         (virtualKey >= 0x5B && virtualKey <= 0x5D) || virtualKey == 0x90 || virtualKey == 0x91 ||
         (virtualKey >= 0xA0 && virtualKey <= 0xA5);
}

}  // namespace

ConsoleHost::ConsoleHost(Device& console, TextScreen* text) : console_(console), text_(text) {}

void ConsoleHost::Start(const InputEvent* typed, int count) {
  if (text_ == nullptr) {
    std::uint32_t colours[16];
    VgaColours(colours);
    colours_.Take(console_, colours);
  }
  UpdateWindow();  // after the table, whose writing may change the window
  clockStart_ = NowMilliseconds();
  nextDrawingFrameAt_ = clockStart_ + ProgressFrameMilliseconds;
  Dos::SetPacedRunEdge([](void* host) { static_cast<ConsoleHost*>(host)->PresentWhileDrawing(); },
                       this);
  for (int i = 0; i < count; i++) Take(typed[i]);
}

void ConsoleHost::WaitForKey() {
  ReadInput(0);
  Present();
  while (!Pc::KeyOrBreakWaiting()) {
    ReadInput(NextTimeout());
    UpdateWindow();
    if (windowChanged_ ||
        (blinking_ && !tooSmall_ && Vga::BlinkShownAt(Elapsed()) != blinkShown_)) {
      Present();
    }
  }
  nextDrawingFrameAt_ = NowMilliseconds() + ProgressFrameMilliseconds;  // the drawing begins
}

void ConsoleHost::CollectTypedKeys() {
  for (int reads = 0; reads < MostReadsPerCollect; reads++) {
    const int before = Pc::Hardware.Keyboard.Count;
    ReadInput(0);
    if (Pc::Hardware.Keyboard.Count == before) break;
  }
}

void ConsoleHost::Beep() {
  console_.Beep();
}

void ConsoleHost::ScreenChanged() {
  if (NowMilliseconds() < nextDrawingFrameAt_) return;
  PresentWhileDrawing();
}

void ConsoleHost::PresentWhileDrawing() {
  ReadInput(0);
  UpdateWindow();
  Present();
  nextDrawingFrameAt_ = NowMilliseconds() + ProgressFrameMilliseconds;
}

void ConsoleHost::EndProgram(int exitCode) {
  if (console_.Closing()) HangUp();
  UpdateWindow();
  if (!tooSmall_) {
    // The closing picture stays, with the cursor where the program left it (under the picture).
    const bool shown = text_ != nullptr ? text_->PresentLast(console_)
                                        : cells_.Present(console_, Pc::Hardware.ColourText, true,
                                                         window_.Left, window_.Top);
    if (!shown) HangUp();
  }
  if (console_.ClosesWithProgram()) WaitForClosingKey();
  Finish(exitCode);
}

void ConsoleHost::WaitForClosingKey() {
  // Keys typed before the end (a second Escape) do not close the window.
  InputEvent typed[EventsPerRead];
  for (int reads = 0; reads < MostReadsPerCollect; reads++) {
    if (console_.ReadInput(typed, EventsPerRead, 0) <= 0) break;
  }
  for (;;) {
    InputEvent events[EventsPerRead];
    const int count = console_.ReadInput(events, EventsPerRead, -1);
    if (count < 0 || console_.Closing()) return;
    for (int i = 0; i < count; i++) {
      const KeyEvent& key = events[i].Keystroke;
      if (events[i].Type == InputEvent::Key && key.Down && !IsModifierKey(key.VirtualKey)) return;
    }
  }
}

void ConsoleHost::Finish(int exitCode) {
  colours_.GiveBack(console_);
  console_.Restore();
  if (finish_ != nullptr) finish_(exitCode);
  std::_Exit(exitCode);
}

void ConsoleHost::HangUp() {
  Finish(HangUpExitCode);
}

void ConsoleHost::Present() {
  if (console_.Closing()) HangUp();
  windowChanged_ = false;
  if (tooSmall_) {
    if (!noticeShown_) {
      char text[64];
      std::snprintf(text, sizeof text, "needs %dx%d, this window is %dx%d", Pc::ScreenColumns,
                    Pc::ScreenRows, window_.Columns, window_.Rows);
      if (text_ != nullptr) {
        if (!text_->PresentNotice(console_, window_.Columns, window_.Rows)) HangUp();
      } else {
        cells_.PresentNotice(console_, window_, text);
      }
    }
    noticeShown_ = true;
    repaint_ = true;
    return;
  }
  noticeShown_ = false;
  if (repaint_) {
    // The window's cells around the picture are cleared, as the terminal clears the rest.
    if (text_ != nullptr) {
      text_->Invalidate();
    } else {
      console_.FillCells(Cell{u' ', 0x07}, window_.Left, window_.Top, window_.Columns,
                         window_.Rows);
      cells_.Invalidate();
    }
    repaint_ = false;
  }
  blinking_ = Vga::HasVisibleBlink(Pc::Hardware.ColourText);
  blinkShown_ = Vga::BlinkShownAt(Elapsed());
  const bool shown = text_ != nullptr ? text_->Present(console_, blinkShown_)
                                      : cells_.Present(console_, Pc::Hardware.ColourText,
                                                       blinkShown_, window_.Left, window_.Top);
  if (!shown) HangUp();
}

void ConsoleHost::ReadInput(int timeoutMilliseconds) {
  InputEvent events[EventsPerRead];
  const int count = console_.ReadInput(events, EventsPerRead, timeoutMilliseconds);
  if (count < 0 || console_.Closing()) HangUp();
  // A late answer to the question asked at start is no key.
  int from = 0;
  for (AnswerSpan answer = FindPositionReport(events, count); answer.Found();
       answer = FindPositionReport(events, count, from)) {
    for (int i = from; i < answer.First; i++) Take(events[i]);
    from = answer.End;
  }
  for (int i = from; i < count; i++) Take(events[i]);
}

void ConsoleHost::Take(const InputEvent& event) {
  if (event.Type == InputEvent::Resized) {
    UpdateWindow();
    return;
  }
  if (event.Type != InputEvent::Key || tooSmall_) return;  // unseen, the keys would do harm
  const KeyDown key = TranslateKey(event.Keystroke);
  if (key.Meaning == KeyMeaning::Break) Pc::BreakPending = 1;
  if (key.Meaning != KeyMeaning::Keystroke) return;
  const int times = event.Keystroke.Repeat > 0 ? event.Keystroke.Repeat : 1;
  for (int i = 0; i < times; i++) Pc::PushKey(key.Key);  // a full buffer drops keys
}

void ConsoleHost::UpdateWindow() {
  const WindowArea window = console_.Window();
  if (window == window_) return;
  window_ = window;
  tooSmall_ = window.Columns < Pc::ScreenColumns || window.Rows < Pc::ScreenRows;
  if (text_ != nullptr) text_->SetWindowSize(window.Columns, window.Rows);
  noticeShown_ = false;
  repaint_ = true;
  windowChanged_ = true;
}

int ConsoleHost::NextTimeout() const {
  long long timeout = WindowCheckMilliseconds;
  if (blinking_ && !tooSmall_) {
    const long long phase = Vga::UntilNextPhase(Elapsed(), true, false);
    if (phase >= 0 && phase < timeout) timeout = phase;
  }
  return static_cast<int>(timeout);
}

long long ConsoleHost::Elapsed() const {
  return NowMilliseconds() - clockStart_;
}

}  // namespace Console
