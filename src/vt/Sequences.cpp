// The host's take-over and hand-back strings from the terminal's capabilities.
#include "vt/Sequences.h"

#include "platform/Pc.h"
#include "vt/ControlStrings.h"

namespace Terminal {

namespace {

// Appends the scroll region of the whole terminal.
template <std::size_t Capacity>
void AppendWholeRegion(OutputBuffer<Capacity>& out, const Capabilities& terminal,
                       int terminalRows) {
  char text[ControlString::Capacity];
  const int length = FormatScrollRegion(terminal, 0, terminalRows - 1, terminalRows, text);
  out.Append(text, static_cast<std::size_t>(length));
}

// Appends the modes the host runs the terminal in (taking it over) or those a shell expects
// (handing it back): colours reset, the whole terminal's scroll region, then line wrap, the
// cursor and keypad transmit off, hidden and on, or the other way round.
template <std::size_t Capacity>
void AppendModes(OutputBuffer<Capacity>& out, const Capabilities& terminal, int terminalRows,
                 bool takingOver) {
  out.Append(terminal.AttributesOff.View());
  AppendWholeRegion(out, terminal, terminalRows);
  out.Append((takingOver ? terminal.WrapOff : terminal.WrapOn).View());
  out.Append((takingOver ? terminal.HideCursor : terminal.ShowCursor).View());
  out.Append((takingOver ? terminal.KeypadOn : terminal.KeypadOff).View());
}

}  // namespace

HostSequences MakeHostSequences(const Capabilities& terminal, int terminalRows) {
  HostSequences sequences;
  AppendModes(sequences.TakeOver, terminal, terminalRows, true);
  sequences.TakeOver.Append(terminal.LineDrawingEnable.View());
  sequences.TakeOver.Append(terminal.Clear.View());
  AppendModes(sequences.Restore, terminal, terminalRows, false);

  char text[ControlString::Capacity];
  const int length = FormatCursorAddress(terminal, 0, Pc::ScreenRows - 1, text);
  sequences.BelowPicture.Append(text, static_cast<std::size_t>(length));
  sequences.BelowPicture.Append("\r\n");
  return sequences;
}

}  // namespace Terminal
