// The terminal host's waits, key reading, signal answers and ends.
#include "host/terminal/Host.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "host/ExitCodes.h"
#include "host/HostClock.h"
#include "host/TextHostPace.h"
#include "host/terminal/FolderHint.h"
#include "host/terminal/Modes.h"
#include "host/terminal/Signals.h"
#include "host/terminal/Size.h"
#include "host/terminal/Writes.h"
#include "platform/Dos.h"
#include "vga/Blink.h"

namespace Terminal {

namespace {

using TextHostPace::MostReadsPerCollect;
using TextHostPace::ProgressFrameMilliseconds;
// How long the end after a signal waits at most for a terminal that does not take the hand-back
// at once: one that has stopped reading must not hold the end (nor must one that is slow to).
constexpr int EndWriteMilliseconds = 300;

using HostClock::NowMilliseconds;

}  // namespace

TerminalHost::TerminalHost(int inputFd, int outputFd, ColourDepth depth,
                           const Capabilities& terminal, const GlyphSet& glyphs)
    : input_(inputFd),
      output_(outputFd),
      keyStrings_(terminal.Keys),
      presenter_(depth, terminal, glyphs),
      decoder_(&keyStrings_) {}

TerminalHost::TerminalHost(int inputFd, int outputFd, ColourDepth depth)
    : TerminalHost(inputFd, outputFd, depth, XtermCapabilities(), Utf8Glyphs()) {}

void TerminalHost::SetClosingNote(std::string_view note) {
  // Broken at blanks into lines of at most the PC's 80 columns, so that a terminal of that width
  // never breaks a word; a word longer than a line stays whole.
  closingNote_.Clear();
  std::size_t column = 0;
  while (!note.empty()) {
    const std::size_t end = note.find_first_of(" \n");
    const std::string_view word = note.substr(0, end);
    if (column > 0 && column + 1 + word.size() > static_cast<std::size_t>(Pc::ScreenColumns)) {
      closingNote_.Append('\n');
      column = 0;
    } else if (column > 0) {
      closingNote_.Append(' ');
      column++;
    }
    closingNote_.Append(word);
    column += word.size();
    if (end == std::string_view::npos) break;
    if (note[end] == '\n') {
      closingNote_.Append('\n');
      column = 0;
    }
    note.remove_prefix(end + 1);
  }
}

bool TerminalHost::Start() {
  if (tcgetattr(input_, &original_) != 0) return false;
  if (!InstallSignalHandlers(input_, original_, std::string_view())) return false;
  terminalOutput_.Open(output_);
  UpdateSize();
  const termios raw = RawModes(original_);
  if (tcsetattr(input_, TCSANOW, &raw) != 0) return false;
  RestartOutput(output_);
  AskForTheLastRow();
  blinkEpoch_ = NowMilliseconds();
  stallWatch_.Start(blinkEpoch_);
  presenter_.Invalidate();
  nextDrawingFrameAt_ = blinkEpoch_ + ProgressFrameMilliseconds;
  Dos::SetPacedRunEdge([](void* host) { static_cast<TerminalHost*>(host)->PresentWhileDrawing(); },
                       this);
  return true;
}

const StartAnswers& TerminalHost::Ask(std::string_view question) {
  answers_.Asked();
  askedAt_ = NowMilliseconds();
  Write(question);
  if (!ReadAnswersUntil(NowMilliseconds() + AnswerDeadlineMilliseconds)) EndAfterSignal(SIGHUP);
  blinkEpoch_ = NowMilliseconds();
  nextDrawingFrameAt_ = blinkEpoch_ + ProgressFrameMilliseconds;  // the drawing begins only now
  return answers_;
}

void TerminalHost::SetColourDepth(ColourDepth depth) {
  presenter_.SetColourDepth(depth);
}

void TerminalHost::SetGlyphs(const GlyphSet& glyphs) {
  presenter_.SetGlyphs(glyphs);
}

void TerminalHost::SetVgaPalette(const ReportedPalette& reported) {
  presenter_.SetVgaPalette(reported);
  PrepareCrashReset();  // its hand-back gives the palette back too
}

void TerminalHost::WaitForKey() {
  HandleSignals();
  Present();
  ReleaseHeldKey();
  pollfd watched[2] = {{input_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  while (!Pc::KeyOrBreakWaiting()) {
    const int ready = poll(watched, 2, NextTimeout(NowMilliseconds()));
    if (ready < 0 && errno != EINTR) EndAfterSignal(SIGHUP);  // no way left to wait on the terminal
    if (ready > 0 && watched[1].revents != 0) DrainSignalWake();
    if (HandleSignals()) Present();
    if (ready > 0 && watched[0].revents != 0) ReadTypedBytes();
    const long long now = NowMilliseconds();
    FlushEscapeIfDue(now);
    ReleaseHeldKey();
    if (blinking_ && !tooSmall_ && BlinkVisibleAt(now) != blinkVisibleShown_) Present();
    WatchForStall(NowMilliseconds());
  }
  nextDrawingFrameAt_ = NowMilliseconds() + ProgressFrameMilliseconds;  // the drawing begins
}

void TerminalHost::CollectTypedKeys() {
  HandleSignals();  // a repaint it asks for comes with the next key wait
  for (int reads = 0; reads < MostReadsPerCollect; reads++) {
    pollfd watched{input_, POLLIN, 0};
    if (poll(&watched, 1, 0) <= 0 || watched.revents == 0) break;
    ReadTypedBytes();
  }
  FlushEscapeIfDue(NowMilliseconds());
}

void TerminalHost::Beep() {
  presenter_.RingBell();
}

void TerminalHost::ScreenChanged() {
  if (NowMilliseconds() < nextDrawingFrameAt_) return;
  PresentWhileDrawing();
}

void TerminalHost::PresentWhileDrawing() {
  HandleSignals();
  Present();
  nextDrawingFrameAt_ = NowMilliseconds() + ProgressFrameMilliseconds;
}

void TerminalHost::EndProgram(int exitCode) {
  if (tooSmall_) {
    // The notice stays; the shell goes on under it.
    Write(presenter_.Sequences().Restore.View());
    Write("\r\n");
  } else {
    Write(presenter_.PresentLast(FrameToShow()));
  }
  Write(sizeBack_.View());
  AwaitAnswersStillDue();
  DiscardAnswersLeft();
  RestoreModes();
  WriteRowNote(false);
  HintAtMissingProgram(exitCode);
  std::_Exit(exitCode);
}

void TerminalHost::AwaitAnswersStillDue() {
  long long deadline = askedAt_ >= 0 ? askedAt_ + AnswersAtTheEndMilliseconds : -1;
  if (stallWatch_.Awaiting()) {
    const long long watchDeadline = stallWatch_.AskedAt() + AnswersAtTheEndMilliseconds;
    if (watchDeadline > deadline) deadline = watchDeadline;
  }
  if (deadline >= 0) ReadAnswersUntil(deadline);
}

bool TerminalHost::AnswersOutstanding() const {
  return (askedAt_ >= 0 && !answers_.Complete()) || stallWatch_.Awaiting();
}

bool TerminalHost::ReadAnswersUntil(long long deadline) {
  pollfd watched{input_, POLLIN, 0};
  while (AnswersOutstanding()) {
    const long long left = deadline - NowMilliseconds();
    if (left <= 0) break;
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && watched.revents != 0 && !ReadInput()) return false;
  }
  return true;
}

void TerminalHost::DiscardAnswersLeft() {
  if (AnswersOutstanding()) tcflush(input_, TCIFLUSH);
}

void TerminalHost::RestoreModes() {
  tcsetattr(input_, TCSANOW, &original_);
  if (closingNote_.Size() > 0) Write(closingNote_.View());
}

TerminalHost::HandBack TerminalHost::HandBackBytes() const {
  HandBack reset;
  reset.Append(presenter_.Sequences().Restore.View());
  reset.Append(presenter_.Sequences().BelowPicture.View());
  reset.Append(sizeBack_.View());
  return reset;
}

void TerminalHost::PrepareCrashReset() {
  SetCrashReset(HandBackBytes().View());
}

void TerminalHost::Present() {
  if (tooSmall_) {
    if (!noticeShown_) Write(presenter_.PresentNotice(columns_, rows_, LeastRows));
    noticeShown_ = true;
    return;
  }
  noticeShown_ = false;
  const ScreenFrame frame = FrameToShow();
  blinking_ = Vga::HasVisibleBlink(frame.Cells);
  blinkVisibleShown_ = BlinkVisibleAt(NowMilliseconds());
  Write(presenter_.Present(frame, blinkVisibleShown_));
}

bool TerminalHost::HandleSignals() {
  if (Pending.End != 0) EndAfterSignal(Pending.End);
  bool repaint = false;
  if (Pending.Stop != 0) {
    Pending.Stop = 0;
    Suspend();
    repaint = true;
  }
  if (Pending.Continue != 0) {  // continued after a stop the program did not see coming
    Pending.Continue = 0;
    Resume();
    repaint = true;
  }
  if (Pending.Resize != 0) {
    Pending.Resize = 0;
    UpdateSize();
    presenter_.Invalidate();  // terminals rewrap or clear on a resize: send everything
    noticeShown_ = false;
    repaint = true;
  }
  return repaint;
}

void TerminalHost::ReadTypedBytes() {
  if (!ReadInput()) EndAfterSignal(SIGHUP);  // end of input or a failing terminal: it has gone
}

bool TerminalHost::ReadInput() {
  char bytes[256];
  const ssize_t count = read(input_, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (count <= 0) return false;
  const long long now = NowMilliseconds();
  for (ssize_t i = 0; i < count; i++) Deliver(decoder_.Feed(static_cast<std::uint8_t>(bytes[i])));
  lastByteAt_ = now;
  stallWatch_.Heard(now);
  return true;
}

void TerminalHost::Deliver(const DecodedKeys& keys) {
  answers_.Note(keys.Answers);
  answers_.NoteColour(keys.Colour);
  if ((keys.Answers & AnsweredAttributes) != 0) stallWatch_.Answered();
  if (tooSmall_) return;  // the user cannot see what the keys would do
  for (int i = 0; i < keys.Count; i++) {
    if (i == 0 && heldCount_ == 0) {
      Pc::PushKey(keys.Keys[i]);  // a full buffer drops keys
    } else if (heldCount_ < HeldCapacity) {
      held_[heldCount_++] = keys.Keys[i];
    }
  }
}

void TerminalHost::ReleaseHeldKey() {
  if (heldCount_ == 0 || Pc::KeyOrBreakWaiting() || tooSmall_) return;
  Pc::PushKey(held_[0]);
  heldCount_--;
  for (int i = 0; i < heldCount_; i++) held_[i] = held_[i + 1];
}

bool TerminalHost::AnswersDue(long long now) const {
  const bool startAnswersDue =
      askedAt_ >= 0 && !answers_.Complete() && now - askedAt_ < AnswersDueMilliseconds;
  const bool watchAnswerDue =
      stallWatch_.Awaiting() && now - stallWatch_.AskedAt() < AnswersDueMilliseconds;
  return startAnswersDue || watchAnswerDue;
}

void TerminalHost::WatchForStall(long long now) {
  switch (stallWatch_.Due(now)) {
    case StallAction::Ask:
      // Not a frame: the watch's own question does not count as output to be taken.
      if (!terminalOutput_.WriteWhileTaken(AttributesQuestion, StalledMilliseconds)) {
        EndAfterSignal(SIGHUP);
      }
      stallWatch_.Asked(now);
      break;
    case StallAction::HangUp:
      EndAfterSignal(SIGHUP);
    case StallAction::None:
      break;
  }
}

int TerminalHost::EscapeTimeout(long long now) const {
  return AnswersDue(now) ? EscapeWhileAnswersDueMilliseconds : EscapeTimeoutMilliseconds;
}

void TerminalHost::FlushEscapeIfDue(long long now) {
  if (decoder_.Pending() && now - lastByteAt_ >= EscapeTimeout(now)) Deliver(decoder_.Flush());
}

int TerminalHost::NextTimeout(long long now) const {
  long long timeout = -1;
  if (decoder_.Pending()) timeout = lastByteAt_ + EscapeTimeout(now) - now;
  const long long watchDue = stallWatch_.NextDueAt();
  if (watchDue >= 0 && (timeout < 0 || watchDue - now < timeout)) timeout = watchDue - now;
  if (blinking_ && !tooSmall_) {
    // The VGA's clock; the terminal shows its own cursor, which needs no phases of ours.
    const long long untilNextPhase = Vga::UntilNextPhase(now - blinkEpoch_, true, false);
    if (timeout < 0 || untilNextPhase < timeout) timeout = untilNextPhase;
  }
  if (timeout == -1) return -1;
  return timeout < 0 ? 0 : static_cast<int>(timeout);
}

bool TerminalHost::BlinkVisibleAt(long long now) const {
  return Vga::BlinkShownAt(now - blinkEpoch_);
}

void TerminalHost::UpdateSize() {
  int columns = 0;
  int rows = 0;
  if (QuerySize(output_, columns, rows)) {
    columns_ = columns;
    rows_ = rows;
    tooSmall_ = !IsLargeEnough(columns, rows);
  } else {
    tooSmall_ = false;  // a terminal that does not tell its size is taken to be large enough
  }
  if (askedColumns_ != 0 && rows_ == Pc::ScreenRows && columns_ == askedColumns_) {
    sizeBack_ = SizeRequest(columns_, LeastRows);  // it grew as asked
    askedColumns_ = 0;
  }
  leavesRowOut_ = !tooSmall_ && LeavesARowOut(columns_, rows_);
  presenter_.SetTerminalSize(columns_, rows_);
  presenter_.SetPictureRows(leavesRowOut_ ? LeastRows : Pc::ScreenRows);
  PrepareCrashReset();  // its scroll region is the terminal's rows
}

void TerminalHost::AskForTheLastRow() {
  if (!leavesRowOut_) return;
  askedColumns_ = columns_;
  Write(SizeRequest(columns_, Pc::ScreenRows).View());
}

ScreenFrame TerminalHost::FrameToShow() {
  if (!leavesRowOut_) return CurrentPcFrame();
  rowWasLeftOut_ = true;
  return fold_.Fold(CurrentPcFrame());
}

void TerminalHost::WriteRowNote(bool afterSignal) {
  if (!rowWasLeftOut_ || sizeBack_.Size() > 0) return;
  static constexpr std::string_view note =
      "This terminal has 24 rows: each of the magazine's screens was shown without the\n"
      "one of its 25 rows that held the least. A terminal of 80x25 shows them whole.\n";
  if (afterSignal) {
    terminalOutput_.Write(note,
                          EndWriteMilliseconds);  // the terminal, which may have stopped reading
  } else {
    std::fwrite(note.data(), 1, note.size(), stderr);
  }
}

void TerminalHost::Suspend() {
  Write(presenter_.Sequences().Restore.View());
  Write(presenter_.Sequences().BelowPicture.View());
  tcsetattr(input_, TCSANOW, &original_);
  StopAsSuspended();
  Pending.Continue = 0;  // the continue that woke the process is answered here
  Resume();
}

void TerminalHost::Resume() {
  const termios raw = RawModes(original_);
  tcsetattr(input_, TCSANOW, &raw);
  RestartOutput(output_);
  stallWatch_.Heard(NowMilliseconds());  // continued by its user, who is there
  UpdateSize();
  AskForTheLastRow();
  presenter_.Invalidate();
  noticeShown_ = false;
}

void TerminalHost::EndAfterSignal(int signal) {
  const HandBack reset = HandBackBytes();
  const long long deadline = NowMilliseconds() + EndWriteMilliseconds;
  terminalOutput_.Write(reset.View(), EndWriteMilliseconds);
  DiscardAnswersLeft();  // no wait for them: nothing on this way out may wait
  tcsetattr(input_, TCSANOW, &original_);
  const long long left = deadline - NowMilliseconds();
  if (closingNote_.Size() > 0 && left > 0)
    terminalOutput_.Write(closingNote_.View(), static_cast<int>(left));
  if (NowMilliseconds() < deadline) WriteRowNote(true);
  std::_Exit(ExitCodeAfterSignal(signal));
}

void TerminalHost::Write(std::string_view bytes) {
  // A terminal that takes nothing for long is a caller gone without a word: ended as a hang-up.
  if (!terminalOutput_.WriteWhileTaken(bytes, StalledMilliseconds)) EndAfterSignal(SIGHUP);
  if (!bytes.empty()) stallWatch_.Sent(NowMilliseconds());
}

}  // namespace Terminal
