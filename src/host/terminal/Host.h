// The terminal host: brings the PC to the user's own terminal. It shows the PC's screen when the
// program waits for a key (and keeps blinking cells blinking meanwhile), turns what the terminal
// sends into PC keystrokes, answers the signals of a terminal session (break, suspend, resize,
// hang-up, end, crash) and hands the terminal back as it found it whichever way the program ends.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string_view>

#include "host/terminal/StallWatch.h"
#include "host/terminal/Writes.h"
#include "platform/Pc.h"
#include "vt/Capabilities.h"
#include "vt/Glyphs.h"
#include "vt/Keys.h"
#include "vt/Presenter.h"
#include "vt/RowFold.h"
#include "vt/StartQuestion.h"

namespace Terminal {

class TerminalHost final : public Pc::Host {
 public:
  // A host for a terminal of the capabilities, taking the glyphs given.
  TerminalHost(int inputFd, int outputFd, ColourDepth depth, const Capabilities& terminal,
               const GlyphSet& glyphs);
  // The same for xterm with UTF-8.
  TerminalHost(int inputFd, int outputFd, ColourDepth depth);
  // The decoder points at the host's own key strings, and the presenter cannot be copied.
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // A note the host writes under the picture once it has handed the terminal back (that the
  // terminal's character set lacked glyphs), in lines broken at blanks within 80 columns.
  void SetClosingNote(std::string_view note);

  // Takes the terminal over: the signal handlers, then its modes. False when it cannot (not a
  // terminal, no pipe); the terminal is as it was then.
  bool Start();

  // Asks the terminal, once started, the start-up question (MakeStartQuestion) and waits for its
  // answers, until its device attributes come or the deadline has passed; what it answered. Keys
  // typed meanwhile go to the keyboard buffer; answers that come later are swallowed too.
  const StartAnswers& Ask(std::string_view question);
  // Shows the PC's colours at the depth from the next frame on.
  void SetColourDepth(ColourDepth depth);
  // Shows the PC's characters in the glyphs from the next frame on.
  void SetGlyphs(const GlyphSet& glyphs);
  // Shows the 16 ANSI colours with the VGA's in the terminal's palette from the next frame on,
  // and gives the terminal's own colours back, as it reported them, whichever way the program
  // ends or stops.
  void SetVgaPalette(const ReportedPalette& reported);

  void WaitForKey() override;
  void CollectTypedKeys() override;
  void Beep() override;
  void ScreenChanged() override;
  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  // Shows the PC's screen, or the notice while the terminal is too small.
  void Present();
  // Shows the screen while the program draws without waiting for a key: once the drawing has
  // lasted a while, and where a paced copy of the disk begins and ends.
  void PresentWhileDrawing();
  // Acts on the signals noted since the last look; true when the screen must be shown again.
  bool HandleSignals();
  // Reads what the terminal sent and decodes it into the keyboard buffer; ends the program as a
  // hang-up when the terminal has gone.
  void ReadTypedBytes();
  // The same, but false when the terminal has gone.
  bool ReadInput();
  // Reads what the terminal sends until the start-up question's answers have all come or the
  // deadline has passed; false when the terminal has gone meanwhile.
  bool ReadAnswersUntil(long long deadline);
  // Puts decoded keys into the keyboard buffer (unless the terminal is too small to see them) and
  // notes what the terminal's answers said. Keys that came in the same bytes as the one before
  // them (an Escape that tmux sends together with the next key) are held back and given one at
  // each key wait, so that the program's flush of keys typed ahead does not drop them.
  void Deliver(const DecodedKeys& keys);
  // Gives the program the next key held back, when it has none waiting.
  void ReleaseHeldKey();
  // True while the start-up question's answers may still come (asked, the device attributes not
  // yet come, and not long ago), or the stall watch's answer, from a terminal that reads.
  bool AnswersDue(long long now) const;
  // True while a question's answers are still awaited at all, the start's or the stall watch's.
  bool AnswersOutstanding() const;
  // Asks the terminal whether it is still there, or ends the program as a hang-up when it has
  // not answered, as the stall watch says.
  void WatchForStall(long long now);
  // How long a lone Escape (or a cut-short sequence) waits for what follows: longer while
  // answers are due, whose ESC may come alone.
  int EscapeTimeout(long long now) const;
  // Turns a lone Escape (or a cut-short sequence) into keys once its timeout has passed.
  void FlushEscapeIfDue(long long now);
  // At the end: waits a little, reading, for the answers still due, and discards whatever is
  // left in the terminal's input while they are, so that no answer reaches the shell.
  void AwaitAnswersStillDue();
  void DiscardAnswersLeft();
  // Milliseconds until the next thing the wait must do by itself (Escape timeout, blink phase);
  // -1 for none.
  int NextTimeout(long long now) const;
  // Whether blinking cells show their character at the time.
  bool BlinkVisibleAt(long long now) const;
  // Reads the terminal's size again; notes whether it shows 24 of the PC's rows, and whether it
  // grew to 25 because it was asked to.
  void UpdateSize();
  // Asks a terminal that shows 24 of the PC's rows for a 25th; its resize tells whether it grew.
  void AskForTheLastRow();
  // The frame the terminal shows: the PC's, a row left out where the terminal has 24.
  ScreenFrame FrameToShow();
  // At the end, where a row was left out and the terminal never grew: that 25 rows show it all,
  // on the standard error, or after a signal on the terminal without waiting for it.
  void WriteRowNote(bool afterSignal);
  // Hands the terminal to the shell, stops, and takes it back when continued.
  void Suspend();
  // Takes the terminal back after a stop: raw modes again and a full repaint.
  void Resume();
  // Hands the terminal back with the cursor under the picture and ends with the signal's code;
  // a terminal that does not take what it writes within moments does not hold it.
  [[noreturn]] void EndAfterSignal(int signal);
  // Hands the terminal back after its last picture: modes as they were, then the closing note.
  void RestoreModes();
  // The bytes that hand the terminal back: its colours, modes and palette reset, the cursor under
  // the picture, and the size it had where it grew for the run.
  using HandBack = OutputBuffer<2048>;
  HandBack HandBackBytes() const;
  // What the crash handler writes: the hand-back.
  void PrepareCrashReset();
  // Writes to the terminal; a terminal that has gone, or has taken nothing for long, ends the
  // program as a hang-up.
  void Write(std::string_view bytes);

  int input_;
  int output_;
  UnblockedOutput terminalOutput_;  // the terminal as the host writes to it
  termios original_{};
  KeyStrings keyStrings_;
  Presenter presenter_;
  KeyDecoder decoder_;
  OutputBuffer<256> closingNote_;
  int columns_ = Pc::ScreenColumns;
  int rows_ = Pc::ScreenRows;
  bool tooSmall_ = false;
  bool leavesRowOut_ = false;   // the terminal shows 24 of the PC's rows
  bool rowWasLeftOut_ = false;  // a frame was shown without a row
  int askedColumns_ = 0;        // the width asked for with 25 rows; 0 when nothing is asked
  OutputBuffer<32> sizeBack_;   // the request that gives a terminal that grew its size back
  RowFold fold_;
  bool noticeShown_ = false;
  bool blinking_ = false;             // the shown frame has cells that blink visibly
  bool blinkVisibleShown_ = true;     // the blink phase of the shown frame
  long long blinkEpoch_ = 0;          // when the blink phases started
  long long lastByteAt_ = 0;          // when the last byte came in
  long long nextDrawingFrameAt_ = 0;  // when the drawing has lasted long enough to be shown
  static constexpr int HeldCapacity = 8;
  Pc::KeyStroke held_[HeldCapacity] = {};  // keys held back, the next first
  int heldCount_ = 0;
  StallWatch stallWatch_;   // whether the terminal's far end still reads
  StartAnswers answers_;    // what the terminal answered at start
  long long askedAt_ = -1;  // when the question went out; -1 when it did not
};

}  // namespace Terminal
