// Formatting the control strings with parameters: the standard controls by the program, other
// forms by the description.
#include "vt/ControlStrings.h"

#include <cstring>
#include <initializer_list>

namespace Terminal {

namespace {

// Writes a number from 0 on in decimal; its length. (Frames format many of these: no printf.)
int WriteDecimal(int value, char* out) {
  char digits[12];
  int count = 0;
  unsigned magnitude = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = 0; i < count; i++) out[i] = digits[count - 1 - i];
  return count;
}

// Writes the ECMA-48 control CSI parameters final; its length. Where every parameter's default
// is 1, the trailing ones that are 1 are left out.
int WriteControl(char final, std::initializer_list<int> parameters, bool defaultsOfOne, char* out) {
  int kept = static_cast<int>(parameters.size());
  while (defaultsOfOne && kept > 0 && parameters.begin()[kept - 1] == 1) kept--;
  int length = 0;
  out[length++] = '\x1b';
  out[length++] = '[';
  for (int i = 0; i < kept; i++) {
    if (i > 0) out[length++] = ';';
    length += WriteDecimal(parameters.begin()[i], out + length);
  }
  out[length++] = final;
  return length;
}

// Writes a control with one numeric parameter whose default is 1.
int StandardControl(int parameter, char final, char* out) {
  return WriteControl(final, {parameter}, true, out);
}

// Formats a string of the description's own form; 0 when there is none or it does not format.
int FormatOwnForm(const Capabilities& terminal, const ControlString& capability, int first,
                  int second, char* out) {
  if (!capability.Present() || terminal.FormatDescribed == nullptr) return 0;
  return terminal.FormatDescribed(capability, first, second, out);
}

}  // namespace

int FormatCursorAddress(const Capabilities& terminal, int column, int row, char* out) {
  if (!terminal.StandardCursorAddress) {
    return FormatOwnForm(terminal, terminal.CursorAddress, row, column, out);
  }
  return WriteControl('H', {row + 1, column + 1}, true, out);
}

int FormatColumnAddress(const Capabilities& terminal, int column, char* out) {
  if (!terminal.StandardColumnAddress)
    return FormatOwnForm(terminal, terminal.ColumnAddress, column, 0, out);
  return StandardControl(column + 1, 'G', out);
}

int FormatCursorRight(const Capabilities& terminal, int count, char* out) {
  if (count == 1 && terminal.CursorRight.Present()) {
    std::memcpy(out, terminal.CursorRight.Text,
                static_cast<std::size_t>(terminal.CursorRight.Length));
    return terminal.CursorRight.Length;
  }
  if (!terminal.StandardCursorRight)
    return FormatOwnForm(terminal, terminal.CursorRightBy, count, 0, out);
  return StandardControl(count, 'C', out);
}

int FormatScrollRegion(const Capabilities& terminal, int top, int bottom, int terminalRows,
                       char* out) {
  if (!terminal.StandardScrollRegion) {
    return FormatOwnForm(terminal, terminal.ScrollRegion, top, bottom, out);
  }
  // No parameters: the whole screen. (The bottom row's default is the last, not 1.)
  if (top == 0 && bottom == terminalRows - 1) return WriteControl('r', {}, false, out);
  return WriteControl('r', {top + 1, bottom + 1}, false, out);
}

int FormatScrollUp(const Capabilities& terminal, int rows, char* out) {
  if (!terminal.StandardScrolls)
    return FormatOwnForm(terminal, terminal.ScrollForwardBy, rows, 0, out);
  return StandardControl(rows, 'S', out);
}

int FormatScrollDown(const Capabilities& terminal, int rows, char* out) {
  if (!terminal.StandardScrolls)
    return FormatOwnForm(terminal, terminal.ScrollReverseBy, rows, 0, out);
  return StandardControl(rows, 'T', out);
}

int FormatRepeat(const Capabilities& terminal, int times, char* out) {
  // The terminal's own form repeats a character of one byte; only the standard one can follow a
  // glyph of several.
  return terminal.StandardRepeat ? StandardControl(times, 'b', out) : 0;
}

int FormatEraseCharacters(const Capabilities& terminal, int cells, char* out) {
  if (!terminal.StandardErase)
    return FormatOwnForm(terminal, terminal.EraseCharacters, cells, 0, out);
  return StandardControl(cells, 'X', out);
}

}  // namespace Terminal
