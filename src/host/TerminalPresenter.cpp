// The presenter: the difference between what the terminal shows and the PC's screen, sent as
// cursor moves, colour changes and UTF-8 glyphs, choosing the shortest move each time.
#include "host/TerminalPresenter.h"

#include <cstdio>

#include "host/TerminalSequences.h"
#include "platform/Cp437.h"

namespace Terminal {

namespace {

constexpr int Columns = Pc::ScreenColumns;
constexpr int Rows = Pc::ScreenRows;
constexpr int LongestRewrite = 8;  // cells a move may rewrite instead of jumping over them
constexpr std::uint8_t BlinkBit = 0x80;

// True when the character shows as an empty cell.
bool IsBlankCharacter(std::uint8_t character) {
  return Pc::Cp437Glyphs[character] == 0x20;
}

// The bytes of a character's glyph in UTF-8.
int GlyphLength(std::uint8_t character) {
  const std::uint16_t code = Pc::Cp437Glyphs[character];
  return code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
}

// The length of ESC [ row ; column H, both from 1 (the column left out when it is 1).
int CursorPositionCost(int column, int row) {
  return 3 + DecimalDigits(row + 1) + (column > 0 ? 1 + DecimalDigits(column + 1) : 0);
}

}  // namespace

ScreenFrame CurrentPcFrame() {
  const Pc::Machine& pc = Pc::Hardware;
  return ScreenFrame{pc.ColourText, pc.CursorColumn, pc.CursorRow, (pc.CursorStart & 0x20) == 0};
}

Presenter::Presenter(ColourDepth depth) {
  for (int colour = 0; colour < 16; colour++) {
    foregrounds_[colour] = ForegroundParameters(depth, colour);
  }
  for (int colour = 0; colour < 8; colour++) {
    backgrounds_[colour] = BackgroundParameters(depth, colour);
  }
}

Presenter::Look Presenter::LookOf(std::uint8_t character, std::uint8_t attribute,
                                  bool blinkVisible) {
  const int background = (attribute >> 4) & 0x07;
  int foreground = attribute & 0x0F;
  if ((attribute & BlinkBit) != 0 && !blinkVisible) foreground = background;
  if (IsBlankCharacter(character) || foreground == background) {
    return static_cast<Look>((' ' << 8) | (background << 4) | background);
  }
  return static_cast<Look>((character << 8) | (background << 4) | foreground);
}

bool Presenter::HasVisibleBlink(const std::uint8_t* cells) {
  for (int cell = 0; cell < CellCount; cell++) {
    const std::uint8_t character = cells[cell * 2];
    const std::uint8_t attribute = cells[cell * 2 + 1];
    if ((attribute & BlinkBit) != 0 &&
        LookOf(character, attribute, true) != LookOf(character, attribute, false)) {
      return true;
    }
  }
  return false;
}

std::string_view Presenter::Present(const ScreenFrame& frame, bool blinkVisible) {
  out_.Clear();
  if (needsClear_) ClearTerminal();
  DrawChangedCells(frame, blinkVisible);
  DrawCursor(frame);
  if (bellPending_) {
    out_.Append('\a');
    bellPending_ = false;
  }
  return out_.View();
}

std::string_view Presenter::PresentLast(const ScreenFrame& frame) {
  Present(frame, true);
  out_.Append(RestoreSequence);
  // The cursor where the PC's cursor is, so that the shell carries on from there.
  const int column = frame.CursorColumn < Columns ? frame.CursorColumn : Columns - 1;
  const int row = frame.CursorRow < Rows ? frame.CursorRow : Rows - 1;
  out_.Append("\x1b[");
  out_.AppendNumber(row + 1);
  out_.Append(';');
  out_.AppendNumber(column + 1);
  out_.Append('H');
  needsClear_ = true;
  penForeground_ = penBackground_ = -1;
  cursorShown_ = 1;
  return out_.View();
}

std::string_view Presenter::PresentNotice(int columns, int rows) {
  out_.Clear();
  ClearTerminal();
  char text[64];
  int length = std::snprintf(text, sizeof text, "needs %dx%d, this terminal is %dx%d", Columns,
                             Rows, columns, rows);
  if (length > columns) length = columns > 0 ? columns : 0;
  const int column = columns > length ? (columns - length) / 2 : 0;
  const int row = rows > 1 ? (rows - 1) / 2 : 0;
  MoveTo(column, row);
  out_.Append(text, static_cast<std::size_t>(length));
  needsClear_ = true;  // the picture comes back whole once the terminal is large enough
  cursorKnown_ = false;
  return out_.View();
}

void Presenter::ClearTerminal() {
  out_.Append(TakeOverSequence);
  needsClear_ = false;
  shownValid_ = false;
  penForeground_ = penBackground_ = -1;
  cursorKnown_ = true;
  cursorColumn_ = cursorRow_ = 0;
  cursorShown_ = 0;
}

void Presenter::DrawChangedCells(const ScreenFrame& frame, bool blinkVisible) {
  for (int index = 0; index < CellCount; index++) {
    const Look look = LookOf(frame.Cells[index * 2], frame.Cells[index * 2 + 1], blinkVisible);
    if (shownValid_ && shown_[index] == look) continue;
    SetCursorVisible(false);  // no cursor wandering over the screen while it is drawn
    MoveTo(index % Columns, index / Columns);
    DrawCell(index, look);
  }
  shownValid_ = true;
}

void Presenter::DrawCursor(const ScreenFrame& frame) {
  const bool onScreen = frame.CursorColumn >= 0 && frame.CursorColumn < Columns &&
                        frame.CursorRow >= 0 && frame.CursorRow < Rows;
  if (frame.CursorVisible && onScreen) {
    MoveTo(frame.CursorColumn, frame.CursorRow);
    SetCursorVisible(true);
  } else {
    SetCursorVisible(false);
  }
}

void Presenter::DrawCell(int index, Look look) {
  SetColours(look);
  const std::uint8_t character = CharacterOf(look);
  char glyph[3];
  const int length = Pc::EncodeGlyphUtf8(character, glyph);
  out_.Append(glyph, static_cast<std::size_t>(length));
  shown_[index] = look;
  // Past the last column the cursor's place depends on the terminal's wrap rules: forget it.
  if (++cursorColumn_ >= Columns) cursorKnown_ = false;
}

void Presenter::SetColours(Look look) {
  const int foreground = ForegroundOf(look);
  const int background = BackgroundOf(look);
  // A blank cell shows only its background, so the foreground may stay as it is.
  const bool setForeground = !IsBlank(look) && penForeground_ != foreground;
  const bool setBackground = penBackground_ != background;
  if (!setForeground && !setBackground) return;
  out_.Append("\x1b[");
  if (setForeground) {
    const SgrParameters& parameters = foregrounds_[foreground];
    out_.Append(parameters.Text, static_cast<std::size_t>(parameters.Length));
    penForeground_ = foreground;
  }
  if (setForeground && setBackground) out_.Append(';');
  if (setBackground) {
    const SgrParameters& parameters = backgrounds_[background];
    out_.Append(parameters.Text, static_cast<std::size_t>(parameters.Length));
    penBackground_ = background;
  }
  out_.Append('m');
}

int Presenter::RewriteCost(int row, int toColumn) const {
  int cost = 0;
  for (int column = cursorColumn_; column < toColumn; column++) {
    const Look look = shown_[row * Columns + column];
    if (BackgroundOf(look) != penBackground_) return -1;
    if (!IsBlank(look) && ForegroundOf(look) != penForeground_) return -1;
    cost += GlyphLength(CharacterOf(look));
  }
  return cost;
}

void Presenter::MoveTo(int column, int row) {
  if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column) return;
  AppendMove(CheapestMove(column, row), column, row);
  cursorKnown_ = true;
  cursorColumn_ = column;
  cursorRow_ = row;
}

Presenter::Move Presenter::CheapestMove(int column, int row) const {
  Move move = Move::Position;
  int best = CursorPositionCost(column, row);
  // Takes a move when it is shorter than the best so far.
  const auto consider = [&](Move candidate, int cost) {
    if (cost >= 0 && cost < best) {
      move = candidate;
      best = cost;
    }
  };
  if (cursorKnown_ && row == cursorRow_) {
    if (column == 0) consider(Move::Return, 1);
    consider(Move::Absolute, 3 + (column > 0 ? DecimalDigits(column + 1) : 0));
    const int gap = column - cursorColumn_;
    if (gap > 0) {
      consider(Move::Forward, 3 + (gap > 1 ? DecimalDigits(gap) : 0));
      if (gap <= LongestRewrite) consider(Move::Rewrite, RewriteCost(row, column));
    }
  } else if (cursorKnown_ && row == cursorRow_ + 1 && column == 0) {
    consider(Move::NextLine, cursorColumn_ == 0 ? 1 : 2);
  }
  return move;
}

void Presenter::AppendMove(Move move, int column, int row) {
  switch (move) {
    case Move::Position:
      out_.Append("\x1b[");
      out_.AppendNumber(row + 1);
      if (column > 0) {
        out_.Append(';');
        out_.AppendNumber(column + 1);
      }
      out_.Append('H');
      break;
    case Move::Return:
      out_.Append('\r');
      break;
    case Move::Absolute:
      out_.Append("\x1b[");
      if (column > 0) out_.AppendNumber(column + 1);
      out_.Append('G');
      break;
    case Move::Forward:
      out_.Append("\x1b[");
      if (column - cursorColumn_ > 1) out_.AppendNumber(column - cursorColumn_);
      out_.Append('C');
      break;
    case Move::Rewrite:
      while (cursorColumn_ < column) {
        const int index = row * Columns + cursorColumn_;
        DrawCell(index, shown_[index]);
      }
      break;
    case Move::NextLine:
      // The row below is never the terminal's last, so the line feed does not scroll.
      out_.Append(cursorColumn_ == 0 ? "\n" : "\r\n");
      break;
  }
}

void Presenter::SetCursorVisible(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursorShown_ == wanted) return;
  out_.Append(visible ? "\x1b[?25h" : "\x1b[?25l");
  cursorShown_ = wanted;
}

}  // namespace Terminal
