// The host's take-over and hand-back strings from the terminal's capabilities.
#include "host/terminal/Sequences.h"

#include "host/terminal/ControlStrings.h"
#include "platform/Pc.h"

namespace Terminal {

namespace {

// Appends a control string of the terminal, if it has it.
template <std::size_t Capacity>
void AppendControl(OutputBuffer<Capacity>& out, const ControlString& control) {
  out.Append(control.View());
}

// Appends the scroll region of the whole terminal.
template <std::size_t Capacity>
void AppendWholeRegion(OutputBuffer<Capacity>& out, const Capabilities& terminal,
                       int terminalRows) {
  char text[ControlString::Capacity];
  // Rows count from 0 and both ends are included: 50 rows give the region 0 to 49.
  const int length = FormatScrollRegion(terminal, 0, terminalRows - 1, terminalRows, text);
  out.Append(text, static_cast<std::size_t>(length));
}

}  // namespace

// Both strings carry the scroll region for terminalRows, so they hold for that height alone and
// have to be made again when it changes.
HostSequences MakeHostSequences(const Capabilities& terminal, int terminalRows) {
  HostSequences sequences;
  OutputBuffer<512>& takeOver = sequences.TakeOver;
  AppendControl(takeOver, terminal.AttributesOff);
  AppendWholeRegion(takeOver, terminal, terminalRows);
  AppendControl(takeOver, terminal.WrapOff);
  AppendControl(takeOver, terminal.HideCursor);
  AppendControl(takeOver, terminal.KeypadOn);
  // Clearing comes after the attributes are off, because many terminals erase with the current
  // background colour.
  AppendControl(takeOver, terminal.Clear);

  // Undoes the wrap, cursor and keypad settings above, but has no clear, so restoring does not
  // itself erase the picture.
  OutputBuffer<512>& restore = sequences.Restore;
  AppendControl(restore, terminal.AttributesOff);
  AppendWholeRegion(restore, terminal, terminalRows);
  AppendControl(restore, terminal.WrapOn);
  AppendControl(restore, terminal.ShowCursor);
  AppendControl(restore, terminal.KeypadOff);

  char text[ControlString::Capacity];
  // Row 24, counted from 0, is the last of the PC's 25; the line break after it leads to the row
  // below, scrolling if the terminal ends there.
  const int length = FormatCursorAddress(terminal, 0, Pc::ScreenRows - 1, text);
  sequences.BelowPicture.Append(text, static_cast<std::size_t>(length));
  sequences.BelowPicture.Append("\r\n");
  return sequences;
}

}  // namespace Terminal
