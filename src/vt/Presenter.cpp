// The presenter: the difference between what the terminal shows and the PC's screen, sent as
// cursor moves, colour changes, glyphs, repeats, erases and scrolls, choosing the shortest way
// each time.
#include "vt/Presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/Cp437.h"
#include "vt/ControlStrings.h"

namespace Terminal {

namespace {

constexpr std::uint8_t BlinkBit = 0x80;
constexpr std::uint8_t BlankByColours = 0x80;  // in a colours byte: the glyph does not show
// Up to this size an update is shorter than any repaint (which clears, and sets a colour and
// erases or writes on every row); from it on, a repaint is tried when it may be shorter.
constexpr std::size_t LongestUnchecked = 160;
constexpr std::uint16_t BlankPlain = ' ' << 8;  // a blank cell without reverse video

// The default xterm capabilities and UTF-8 glyphs, made once.
const Capabilities& DefaultTerminal() {
  static const Capabilities terminal = XtermCapabilities();
  return terminal;
}
const GlyphSet& DefaultGlyphs() {
  static const GlyphSet glyphs = Utf8Glyphs();
  return glyphs;
}

}  // namespace

ScreenFrame CurrentPcFrame() {
  const Pc::Machine& pc = Pc::Hardware;
  return ScreenFrame{pc.ColourText, pc.CursorColumn, pc.CursorRow, (pc.CursorStart & 0x20) == 0};
}

Presenter::Presenter(ColourDepth depth) : Presenter(depth, DefaultTerminal(), DefaultGlyphs()) {}

Presenter::Presenter(ColourDepth depth, const Capabilities& terminal, const GlyphSet& glyphs)
    : depth_(depth), terminal_(terminal), glyphs_(glyphs) {
  canRepeat_ = terminal_.StandardRepeat;
  marginKnown_ = terminal_.WrapOff.Present() || terminal_.WrapGlitch || !terminal_.AutoMargins;
  canScroll_ = terminal_.ScrollRegion.Present() &&
               (terminal_.ScrollForwardBy.Present() || terminal_.ScrollForward.Present()) &&
               (terminal_.ScrollReverseBy.Present() || terminal_.ScrollReverse.Present());
  SetColourDepth(depth);
  shown_ = Shown{};
  SetTerminalSize(Columns, Rows);
}

void Presenter::SetColourDepth(ColourDepth depth) {
  depth_ = depth;
  for (int colour = 0; colour < 16; colour++) {
    foregrounds_[colour] = ForegroundParameters(depth, colour);
  }
  for (int colour = 0; colour < 8; colour++) {
    backgrounds_[colour] = BackgroundParameters(depth, colour);
  }
  const bool erases = terminal_.EraseCharacters.Present() || terminal_.EraseLine.Present();
  canErase_ = erases && (terminal_.BackColourErase || depth == ColourDepth::Monochrome);
  PrepareLooks(depth);
  needsClear_ = true;  // what the terminal shows was drawn in the other colours
}

void Presenter::SetGlyphs(const GlyphSet& glyphs) {
  glyphs_ = glyphs;
  needsClear_ = true;  // what the terminal shows was drawn in the other glyphs
}

void Presenter::SetTerminalSize(int columns, int rows) {
  terminalColumns_ = columns;
  terminalRows_ = rows;
  sequences_ = MakeHostSequences(terminal_, rows);
  sequences_.TakeOver.Append(paletteSet_.View());
  sequences_.Restore.Append(paletteRestore_.View());
}

void Presenter::SetVgaPalette(const ReportedPalette& reported) {
  paletteSet_.Clear();
  paletteRestore_.Clear();
  reported.AppendVgaColours(paletteSet_);
  reported.AppendReported(paletteRestore_);
  SetColourDepth(ColourDepth::Ansi16);
  SetTerminalSize(terminalColumns_, terminalRows_);
}

void Presenter::SetPictureRows(int rows) {
  if (rows == pictureRows_) return;
  pictureRows_ = rows;
  needsClear_ = true;
}

void Presenter::PrepareLooks(ColourDepth depth) {
  for (int phase = 0; phase < 2; phase++) {
    for (int attribute = 0; attribute < 256; attribute++) {
      const int background = (attribute >> 4) & 0x07;
      int foreground = attribute & 0x0F;
      if ((attribute & BlinkBit) != 0 && phase == 1) foreground = background;
      int glyphBackground = background;
      int glyphForeground = foreground;
      int blankBackground = background;
      if (depth == ColourDepth::Monochrome) {
        const MonochromeLook glyph = MonochromeOf(foreground, background, false);
        glyphBackground = glyph.Reverse ? 7 : 0;
        glyphForeground = glyph.Reverse ? 0 : glyph.Bold ? 15 : 7;
        blankBackground = MonochromeOf(foreground, background, true).Reverse ? 7 : 0;
      }
      const auto blank = static_cast<std::uint8_t>((blankBackground << 4) | blankBackground);
      blankColours_[phase][attribute] = blank;
      glyphColours_[phase][attribute] =
          foreground == background
              ? static_cast<std::uint8_t>(blank | BlankByColours)
              : static_cast<std::uint8_t>((glyphBackground << 4) | glyphForeground);
    }
  }
  for (int character = 0; character < 256; character++) {
    blankCharacter_[character] = Pc::Cp437Glyphs[character] == 0x20;
  }
}

Presenter::Look Presenter::LookOf(std::uint8_t character, std::uint8_t attribute,
                                  bool blinkVisible) const {
  const int phase = blinkVisible ? 0 : 1;
  const std::uint8_t colours = glyphColours_[phase][attribute];
  if (blankCharacter_[character] || (colours & BlankByColours) != 0) {
    return static_cast<Look>((' ' << 8) | blankColours_[phase][attribute]);
  }
  return static_cast<Look>((character << 8) | colours);
}

void Presenter::ComputeTargets(const ScreenFrame& frame, bool blinkVisible) {
  for (int index = 0; index < CellCount; index++) {
    target_[index] = LookOf(frame.Cells[index * 2], frame.Cells[index * 2 + 1], blinkVisible);
  }
}

std::string_view Presenter::Present(const ScreenFrame& frame, bool blinkVisible) {
  ComputeTargets(frame, blinkVisible);
  return DrawTargets(frame);
}

std::string_view Presenter::DrawTargets(const ScreenFrame& frame) {
  DrawFrame();
  DrawCursor(frame);
  if (bellPending_) {
    out_->Append('\a');
    bellPending_ = false;
  }
  return out_->View();
}

void Presenter::DrawFrame() {
  if (needsClear_) {
    Encode(Strategy::Repaint, nullptr);
    return;
  }
  saved_ = shown_;
  bool encoded = false;
  Strategy best = Strategy::Update;
  // Encodes the strategy and keeps it when it is the first or shorter than the best so far.
  const auto tryStrategy = [&](Strategy strategy, const Scroll* scroll) {
    Encode(strategy, scroll);
    if (!encoded || Buffer(strategy).Size() < Buffer(best).Size()) {
      best = strategy;
      chosen_ = shown_;
    }
    encoded = true;
  };
  ScrollChoice scroll{};
  const bool scrolls = canScroll_ && FindScroll(target_, saved_.Cells, scroll, pictureRows_) &&
                       scroll.CellsWith * 8 <= scroll.CellsWithout * 7;  // saving little: no try
  if (scrolls) tryStrategy(Strategy::ScrollAndUpdate, &scroll.Band);
  // A scroll that leaves at most half the cells to draw is not worth trying without.
  if (!scrolls || scroll.CellsWith * 2 > scroll.CellsWithout)
    tryStrategy(Strategy::Update, nullptr);
  if (Buffer(best).Size() > LongestUnchecked &&
      static_cast<int>(Buffer(best).Size()) > ShortestRepaint()) {
    tryStrategy(Strategy::Repaint, nullptr);
  }
  shown_ = chosen_;
  out_ = &Buffer(best);
}

int Presenter::ShortestRepaint() const {
  // The clear, then at least a byte for each run of one look that is not blank.
  int bytes = static_cast<int>(sequences_.TakeOver.Size());
  for (int row = 0; row < pictureRows_; row++) {
    const Look* line = target_ + row * Columns;
    for (int column = 0; column < Columns; column++) {
      if (!IsBlank(line[column]) && (column == 0 || line[column] != line[column - 1])) bytes++;
    }
  }
  return bytes;
}

void Presenter::Encode(Strategy strategy, const Scroll* scroll) {
  shown_ = saved_;
  out_ = &Buffer(strategy);
  out_->Clear();
  if (strategy == Strategy::Repaint) ClearTerminal();
  if (strategy == Strategy::ScrollAndUpdate) ApplyScroll(*scroll);
  DrawChangedCells();
}

std::string_view Presenter::PresentLast(const ScreenFrame& frame) {
  const int column = std::clamp(frame.CursorColumn, 0, Columns - 1);
  const int row = std::clamp(frame.CursorRow, 0, pictureRows_ - 1);
  const int first = row * Columns + column;
  ComputeTargets(frame, true);
  const bool eraseBelow = ErasesBelow(first);
  // Those cells are erased after the hand-back: until then they may stay as they are.
  if (eraseBelow) std::copy(shown_.Cells + first, shown_.Cells + CellCount, target_ + first);
  DrawTargets(frame);
  out_->Append(sequences_.Restore.View());
  if (eraseBelow) EraseBlankRowsBelow(first);
  // The cursor where the PC's cursor is, so that the shell carries on from there.
  char text[ControlString::Capacity];
  Append(text, FormatCursorAddress(terminal_, column, row, text));
  needsClear_ = true;
  shown_.PenForeground = shown_.PenBackground = -1;
  shown_.CursorShown = 1;
  return out_->View();
}

bool Presenter::ErasesBelow(int first) const {
  if (depth_ == ColourDepth::Monochrome) return false;  // its blanks are the terminal's own
  // Spaces would do without an erase, but with line wrap on again the last might scroll.
  if (!terminal_.EraseLine.Present() && !terminal_.EraseCharacters.Present()) return false;
  for (int cell = first; cell < CellCount; cell++) {
    if (!IsBlank(target_[cell]) || BackgroundOf(target_[cell]) != 0) return false;
  }
  return true;
}

void Presenter::EraseBlankRowsBelow(int first) {
  char text[ControlString::Capacity];
  const int firstRow = first / Columns;
  Append(text, FormatCursorAddress(terminal_, first % Columns, firstRow, text));
  for (int row = firstRow; row < Rows; row++) {
    const int column = row == firstRow ? first % Columns : 0;
    if (row > firstRow && terminal_.CursorDown.Present() && terminal_.CarriageReturn.Present()) {
      // A row down from one above the last, which does not scroll; the erase left the cursor.
      if (row - 1 == firstRow && first % Columns != 0) Append(terminal_.CarriageReturn);
      Append(terminal_.CursorDown);
    } else if (row > firstRow) {
      Append(text, FormatCursorAddress(terminal_, 0, row, text));
    }
    if (terminal_.EraseLine.Present()) {
      Append(terminal_.EraseLine);
    } else {
      Append(text, FormatEraseCharacters(terminal_, Columns - column, text));
    }
  }
}

std::string_view Presenter::PresentNotice(int columns, int rows, int neededRows) {
  out_ = &Buffer(Strategy::Repaint);
  out_->Clear();
  ClearTerminal();
  char text[64];
  int length = std::snprintf(text, sizeof text, "needs %dx%d, this terminal is %dx%d", Columns,
                             neededRows, columns, rows);
  if (length > columns) length = columns > 0 ? columns : 0;
  const int column = columns > length ? (columns - length) / 2 : 0;
  const int row = rows > 1 ? (rows - 1) / 2 : 0;
  MoveTo(column, row);
  Append(text, length);
  needsClear_ = true;  // the picture comes back whole once the terminal is large enough
  shown_.CursorKnown = false;
  return out_->View();
}

void Presenter::ClearTerminal() {
  out_->Append(sequences_.TakeOver.View());
  needsClear_ = false;
  // Without colours a cleared cell is a plain blank, which is what such a blank cell looks like.
  const Look cleared = depth_ == ColourDepth::Monochrome ? BlankPlain : Unknown;
  for (Look& cell : shown_.Cells) cell = cleared;
  const bool plain = depth_ == ColourDepth::Monochrome;
  shown_.PenForeground = plain ? 7 : -1;
  shown_.PenBackground = plain ? 0 : -1;
  shown_.CursorKnown = true;
  shown_.CursorColumn = shown_.CursorRow = 0;
  shown_.CursorShown = terminal_.HideCursor.Present() ? 0 : -1;
}

void Presenter::DrawChangedCells() {
  for (int index = 0; index < pictureRows_ * Columns; index++) {
    const Look look = target_[index];
    if (shown_.Cells[index] == look) continue;
    SetCursorVisible(false);  // no cursor wandering over the screen while it is drawn
    const int run = DrawRun(index);
    if (run > 0) {
      index += run - 1;
      continue;
    }
    MoveTo(index % Columns, index / Columns);
    DrawCell(index, look);
  }
}

int Presenter::DrawRun(int index) {
  const int column = index % Columns;
  const Look look = target_[index];
  int reach = 1;
  while (column + reach < Columns && target_[index + reach] == look) reach++;
  int length = reach;
  while (length > 1 && shown_.Cells[index + length - 1] == look) length--;  // already shown
  if (length < 3) return 0;

  const Glyph& glyph = glyphs_.Glyphs[CharacterOf(look)];
  const int oneByOne = length * glyph.Length;
  // After a line-drawing glyph's switch back a repeat would repeat its character in the other set.
  const bool repeats = canRepeat_ && !glyph.LineDrawing;
  const int repeatCost = repeats ? glyph.Length + RepeatCost(length - 1) : oneByOne;

  const bool plainBlank = IsBlank(look) && BackgroundOf(look) == 0;
  const bool erasable =
      canErase_ && IsBlank(look) && (depth_ != ColourDepth::Monochrome || plainBlank);
  const bool toRowEnd = column + length == Columns;
  int erase = 0;
  bool eraseLine = false;
  if (erasable) {
    // An erase leaves the cursor where it was; a cell right after the run then costs a move.
    const bool nextDiffers = !toRowEnd && shown_.Cells[index + length] != target_[index + length];
    erase = EraseCost(length);
    int eraseCost = erase > 0 ? erase + (nextDiffers ? 4 : 0) : oneByOne;
    // Erasing to the end of the row is right only when the row ends where the picture does.
    if (column + reach == Columns && terminalColumns_ == Columns && terminal_.EraseLine.Present() &&
        terminal_.EraseLine.Length < eraseCost) {
      eraseLine = true;
      eraseCost = terminal_.EraseLine.Length;
    }
    if (eraseCost >= repeatCost || eraseCost >= oneByOne) {
      erase = 0;
      eraseLine = false;
    }
  }
  if (erase == 0 && !eraseLine && repeatCost >= oneByOne) return 0;

  const int row = index / Columns;
  MoveTo(column, row);
  SetColours(look);
  char text[ControlString::Capacity];
  if (eraseLine) {
    Append(terminal_.EraseLine);
    length = reach;
  } else if (erase > 0) {
    Append(text, FormatEraseCharacters(terminal_, length, text));
  } else {
    DrawCell(index, look);
    Append(text, FormatRepeat(terminal_, length - 1, text));
    shown_.CursorColumn += length - 1;
  }
  for (int cell = index; cell < index + length; cell++) shown_.Cells[cell] = look;
  return length;
}

int Presenter::RepeatCost(int times) const {
  char text[ControlString::Capacity];
  return FormatRepeat(terminal_, times, text);
}

int Presenter::EraseCost(int cells) const {
  char text[ControlString::Capacity];
  return FormatEraseCharacters(terminal_, cells, text);
}

void Presenter::DrawCursor(const ScreenFrame& frame) {
  const bool onScreen = frame.CursorColumn >= 0 && frame.CursorColumn < Columns &&
                        frame.CursorRow >= 0 && frame.CursorRow < pictureRows_;
  if (frame.CursorVisible && onScreen) {
    MoveTo(frame.CursorColumn, frame.CursorRow);
    SetCursorVisible(true);
  } else {
    SetCursorVisible(false);
  }
}

void Presenter::DrawCell(int index, Look look) {
  SetColours(look);
  const Glyph& glyph = glyphs_.Glyphs[CharacterOf(look)];
  out_->Append(glyph.Bytes, glyph.Length);
  shown_.Cells[index] = look;
  // Past the last column the cursor stays on it (no line wrap, or a wrap that waits for the
  // next character); only moves that set the column are sure from there. A terminal that wraps
  // at once has taken it to the next row, or scrolled.
  if (++shown_.CursorColumn >= Columns && !marginKnown_) shown_.CursorKnown = false;
}

void Presenter::ApplyScroll(const Scroll& scroll) {
  SetCursorVisible(false);
  const bool colours = depth_ != ColourDepth::Monochrome;
  if (colours && terminal_.BackColourErase && terminalColumns_ > Columns) {
    // The rows that come in fill with the pen's background across the whole terminal; beside
    // the picture that must be the terminal's own.
    Append(terminal_.AttributesOff);
    shown_.PenForeground = shown_.PenBackground = -1;
  } else if (!colours && shown_.PenBackground != 0) {
    // Some terminals fill the rows that come in with reverse video too, when it is on.
    Append(terminal_.AttributesOff);
    shown_.PenForeground = 7;
    shown_.PenBackground = 0;
  } else if (colours && terminal_.BackColourErase) {
    // The rows that come in fill with the pen's background: the one they are to have, when they
    // start blank, saves erasing them afterwards.
    const int incomingRow = scroll.Shift > 0 ? scroll.Bottom : scroll.Top;
    const Look first = target_[incomingRow * Columns];
    if (IsBlank(first)) SetColours(first);
  }
  char text[ControlString::Capacity];
  Append(text, FormatScrollRegion(terminal_, scroll.Top, scroll.Bottom, terminalRows_, text));
  shown_.CursorKnown = false;  // setting the region moves the cursor, on most terminals home
  const int distance = scroll.Shift > 0 ? scroll.Shift : -scroll.Shift;
  const int length = scroll.Shift > 0 ? FormatScrollUp(terminal_, distance, text)
                                      : FormatScrollDown(terminal_, distance, text);
  if (length > 0) {
    Append(text, length);
  } else {
    // One row at a time, from the region's bottom row up or from its top row down.
    MoveTo(0, scroll.Shift > 0 ? scroll.Bottom : scroll.Top);
    const ControlString& step =
        scroll.Shift > 0 ? terminal_.ScrollForward : terminal_.ScrollReverse;
    for (int i = 0; i < distance; i++) Append(step);
  }
  Append(text, FormatScrollRegion(terminal_, 0, terminalRows_ - 1, terminalRows_, text));
  shown_.CursorKnown = false;

  // The rows that came in are blank in the pen's background where erasing fills with it.
  Look incoming = Unknown;
  if (!colours) {
    incoming = BlankPlain;
  } else if (terminal_.BackColourErase && shown_.PenBackground >= 0) {
    incoming = static_cast<Look>((' ' << 8) | (shown_.PenBackground << 4) | shown_.PenBackground);
  }
  Look* cells = shown_.Cells;
  if (scroll.Shift > 0) {
    for (int row = scroll.Top; row <= scroll.Bottom; row++) {
      Look* line = cells + row * Columns;
      if (row + distance <= scroll.Bottom) {
        std::memcpy(line, line + distance * Columns, sizeof(Look) * Columns);
      } else {
        for (int column = 0; column < Columns; column++) line[column] = incoming;
      }
    }
  } else {
    for (int row = scroll.Bottom; row >= scroll.Top; row--) {
      Look* line = cells + row * Columns;
      if (row - distance >= scroll.Top) {
        std::memcpy(line, line - distance * Columns, sizeof(Look) * Columns);
      } else {
        for (int column = 0; column < Columns; column++) line[column] = incoming;
      }
    }
  }
}

void Presenter::SetColours(Look look) {
  // Most cells go on in the colours of the one before.
  if (shown_.PenBackground == BackgroundOf(look) &&
      (IsBlank(look) || shown_.PenForeground == ForegroundOf(look))) {
    return;
  }
  if (depth_ == ColourDepth::Monochrome) {
    SetMonochromeAttributes(look);
    return;
  }
  const int foreground = ForegroundOf(look);
  const int background = BackgroundOf(look);
  // A blank cell shows only its background, so the foreground may stay as it is.
  const bool setForeground = !IsBlank(look) && shown_.PenForeground != foreground;
  const bool setBackground = shown_.PenBackground != background;
  if (!setForeground && !setBackground) return;
  out_->Append("\x1b[");
  // A dark ANSI colour after a bright one where bright is bold: normal intensity too, or it shows
  // bright. An unknown pen follows a reset of the attributes, which ended bold; the other depths
  // set the intensity with each colour.
  const bool boldOn =
      shown_.PenForeground >= 8 || (shown_.PenForeground < 0 && !terminal_.AttributesOff.Present());
  if (setForeground && foreground < 8 && depth_ == ColourDepth::Ansi16 &&
      terminal_.BrightForegroundIsBold && boldOn) {
    out_->Append("22;");
  }
  if (setForeground) {
    const SgrParameters& parameters = foregrounds_[foreground];
    out_->Append(parameters.Text, static_cast<std::size_t>(parameters.Length));
    shown_.PenForeground = foreground;
  }
  if (setForeground && setBackground) out_->Append(';');
  if (setBackground) {
    const SgrParameters& parameters = backgrounds_[background];
    out_->Append(parameters.Text, static_cast<std::size_t>(parameters.Length));
    shown_.PenBackground = background;
  }
  out_->Append('m');
}

void Presenter::SetMonochromeAttributes(Look look) {
  const bool reverse = BackgroundOf(look) == 7;
  const bool blank = IsBlank(look);
  const bool bold = !blank && ForegroundOf(look) == 15;
  const bool penKnown = shown_.PenForeground >= 0 && shown_.PenBackground >= 0;
  const bool penBold = shown_.PenForeground == 15;
  const bool penReverse = shown_.PenBackground == 7;
  // Bold and reverse video are switched off only all together; a blank cell does not show bold.
  if (!penKnown || (penBold && !bold && !blank) || (penReverse && !reverse)) {
    Append(terminal_.AttributesOff);
    shown_.PenForeground = 7;
    shown_.PenBackground = 0;
  }
  if (bold && shown_.PenForeground != 15) {
    Append(terminal_.Bold);
    shown_.PenForeground = 15;
  }
  if (reverse && shown_.PenBackground != 7) {
    Append(terminal_.Reverse);
    shown_.PenBackground = 7;
  }
}

int Presenter::RewriteCost(int row, int toColumn) const {
  int cost = 0;
  for (int column = shown_.CursorColumn; column < toColumn; column++) {
    const Look look = shown_.Cells[row * Columns + column];
    if (look == Unknown || BackgroundOf(look) != shown_.PenBackground) return -1;
    if (!IsBlank(look) && ForegroundOf(look) != shown_.PenForeground) return -1;
    cost += glyphs_.Glyphs[CharacterOf(look)].Length;
  }
  return cost;
}

void Presenter::MoveTo(int column, int row) {
  if (shown_.CursorKnown && shown_.CursorRow == row && shown_.CursorColumn == column) return;
  const CursorPlace from{shown_.CursorKnown, shown_.CursorColumn, shown_.CursorRow};
  const int rewrite = RewriteMayServe(from, column, row) ? RewriteCost(row, column) : -1;
  AppendMove(CheapestMove(terminal_, from, column, row, rewrite), column, row);
  shown_.CursorKnown = true;
  shown_.CursorColumn = column;
  shown_.CursorRow = row;
}

void Presenter::AppendMove(Move move, int column, int row) {
  char text[ControlString::Capacity];
  switch (move) {
    case Move::Position:
      Append(text, FormatCursorAddress(terminal_, column, row, text));
      break;
    case Move::Return:
      Append(terminal_.CarriageReturn);
      break;
    case Move::Absolute:
      Append(text, FormatColumnAddress(terminal_, column, text));
      break;
    case Move::Forward:
      Append(text, FormatCursorRight(terminal_, column - shown_.CursorColumn, text));
      break;
    case Move::Rewrite:
      while (shown_.CursorColumn < column) {
        const int index = row * Columns + shown_.CursorColumn;
        DrawCell(index, shown_.Cells[index]);
      }
      break;
    case Move::NextLine:
      // The row below is never the terminal's last, so going down does not scroll.
      if (shown_.CursorColumn != 0) Append(terminal_.CarriageReturn);
      Append(terminal_.CursorDown);
      break;
  }
}

void Presenter::SetCursorVisible(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (shown_.CursorShown == wanted) return;
  Append(visible ? terminal_.ShowCursor : terminal_.HideCursor);
  shown_.CursorShown = wanted;
}

}  // namespace Terminal
