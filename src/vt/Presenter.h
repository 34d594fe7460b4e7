// The presenter: turns the PC's screen (80x25 cells of character and attribute, and the hardware
// cursor) into the bytes that bring a real terminal up to date. It keeps a copy of what the
// terminal shows and sends only the cells that differ, with cursor moves and colour changes only
// where needed, runs of blanks as erases and runs of one glyph as repeats where that is shorter,
// and a band of rows that moved up or down (an article scrolled) as a scroll of the terminal
// within a scroll region plus the rows that came in, when that is shorter. All of it goes into
// preallocated buffers for one write().
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Pc.h"
#include "vt/Capabilities.h"
#include "vt/Colours.h"
#include "vt/CursorMoves.h"
#include "vt/Glyphs.h"
#include "vt/Output.h"
#include "vt/ScrollFinder.h"
#include "vt/Sequences.h"
#include "vt/TerminalPalette.h"

namespace Terminal {

// What the PC shows: its screen cells and its hardware cursor.
struct ScreenFrame {
  const std::uint8_t* Cells;  // 4,000 bytes: character, attribute, character, ...
  int CursorColumn;           // counted from 0
  int CursorRow;              // counted from 0
  bool CursorVisible;         // bit 5 of the cursor's start line is clear
};

// The frame of the PC's own screen and cursor as they are now.
ScreenFrame CurrentPcFrame();

class Presenter {
 public:
  // A presenter for a terminal of the capabilities and glyphs, 80x25 until told otherwise.
  Presenter(ColourDepth depth, const Capabilities& terminal, const GlyphSet& glyphs);
  // The same for xterm with UTF-8.
  explicit Presenter(ColourDepth depth);
  // out_ points into the presenter's own buffers: a copy would write into the original's.
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The terminal's size in cells, at least 80x25 while frames are presented.
  void SetTerminalSize(int columns, int rows);

  // The rows of the frames that the terminal shows: 25, or 24 on a terminal of 24 rows, whose
  // frames leave a row out (RowFold) and never draw the 25th.
  void SetPictureRows(int rows);

  // The terminal's contents are unknown (start, resize, resume): the next frame clears it and
  // sends every cell.
  void Invalidate() { needsClear_ = true; }

  // Shows the PC's colours at the depth from the next frame on, which repaints the terminal.
  void SetColourDepth(ColourDepth depth);
  // Shows the PC's characters in the glyphs from the next frame on, which repaints the terminal.
  void SetGlyphs(const GlyphSet& glyphs);
  // Shows the 16 ANSI colours with the VGA's put in the terminal's palette, which every take-over
  // sets and every hand-back gives back as the terminal reported it, from the next frame on.
  void SetVgaPalette(const ReportedPalette& reported);

  // The bytes that bring the terminal from what it shows to the frame. Blinking cells show their
  // character in the visible phase and only their background in the other.
  std::string_view Present(const ScreenFrame& frame, bool blinkVisible);

  // The frame a last time, then the terminal handed back: colours reset, scroll region and line
  // wrap as usual, cursor visible where the PC's cursor is.
  std::string_view PresentLast(const ScreenFrame& frame);

  // Replaces the picture with a notice that the terminal is too small (smaller than 80 columns by
  // the rows needed); the next frame repaints.
  std::string_view PresentNotice(int columns, int rows, int neededRows);

  // A bell goes out with the next frame.
  void RingBell() { bellPending_ = true; }

  // The take-over and hand-back strings of the terminal.
  const HostSequences& Sequences() const { return sequences_; }

 private:
  static constexpr int Columns = Pc::ScreenColumns;
  static constexpr int Rows = Pc::ScreenRows;
  static constexpr int CellCount = Columns * Rows;
  // The palette's strings, which the take-over and the hand-back end with; empty when the
  // terminal's palette stays as it is.
  OutputBuffer<1024> paletteSet_;
  OutputBuffer<1024> paletteRestore_;
  // Room for the costliest frame: every cell with a cursor move and both colours in 24-bit form.
  static constexpr std::size_t OutputCapacity = 1 << 17;
  using Output = OutputBuffer<OutputCapacity>;

  // A cell as it looks: the character (0x20 for any blank one) and the colours (foreground in
  // bits 0-3, background in bits 4-6); a blank cell or one in its own background colour has the
  // background as foreground, since only the background shows. Without colours, the background
  // is 7 for reverse video and 0 for none, the foreground 15 for bold text and 7 for plain.
  using Look = std::uint16_t;
  // A cell whose look the terminal's contents do not tell (after a clear, or a scroll that
  // brought it in): never equal to a look a frame has.
  static constexpr Look Unknown = 0x0080;

  static std::uint8_t CharacterOf(Look look) { return static_cast<std::uint8_t>(look >> 8); }
  static int ForegroundOf(Look look) { return look & 0x0F; }
  static int BackgroundOf(Look look) { return (look >> 4) & 0x07; }
  static bool IsBlank(Look look) { return CharacterOf(look) == ' '; }

  // What the terminal shows, as far as the presenter knows it.
  struct Shown {
    Look Cells[CellCount];
    int PenForeground;  // the terminal's current colours; -1 unknown (after a reset of them)
    int PenBackground;
    bool CursorKnown;  // the terminal's cursor position is known
    int CursorColumn;
    int CursorRow;
    int CursorShown;  // the terminal's cursor visibility: 1 shown, 0 hidden, -1 unknown
  };

  // The ways to encode a frame, each into a buffer of its own: the cells that differ, a scroll of
  // a band of rows first, or a repaint of everything after a clear.
  enum class Strategy { Update, ScrollAndUpdate, Repaint };

  // Fills the look tables of the depth.
  void PrepareLooks(ColourDepth depth);
  // The look of a cell of the frame.
  Look LookOf(std::uint8_t character, std::uint8_t attribute, bool blinkVisible) const;
  // Works out the look of every cell of the frame into target_.
  void ComputeTargets(const ScreenFrame& frame, bool blinkVisible);
  // The bytes that bring the terminal to target_ and the frame's cursor, and a bell due.
  std::string_view DrawTargets(const ScreenFrame& frame);

  // Encodes the frame in each strategy that may pay and keeps the shortest: its buffer is out_ and
  // what the terminal shows after it is shown_.
  void DrawFrame();
  // Encodes the frame in the strategy into its buffer, from what the terminal showed before it
  // (saved_); leaves what the terminal shows after it in shown_.
  void Encode(Strategy strategy, const Scroll* scroll);
  // A bound no repaint of the frame comes under: the clear and a byte for each run of glyphs.
  int ShortestRepaint() const;
  // The buffer of a strategy.
  Output& Buffer(Strategy strategy) { return buffers_[static_cast<int>(strategy)]; }
  // Appends the cells that differ from what the terminal shows.
  void DrawChangedCells();
  // True when the cells of the frame from the cell on to the end of the screen are all blank and
  // black, as the closing picture leaves the rows under the shell's prompt, and can be erased.
  bool ErasesBelow(int first) const;
  // After the hand-back, with the terminal's own colours on: erases those cells into them.
  // Terminals that draw their cursor in their own foreground colour (urxvt) then show it there on
  // a terminal of dark text.
  void EraseBlankRowsBelow(int first);
  // Appends the cursor's position and visibility.
  void DrawCursor(const ScreenFrame& frame);
  // Appends one cell at the terminal's cursor, which must be there.
  void DrawCell(int index, Look look);
  // Draws the cells from index on that a repeat or an erase serves best; the cells drawn (0 when
  // neither is shorter than drawing them one by one).
  int DrawRun(int index);
  // The bytes of a repeat of the last glyph the times more (0 when there is none), and of an
  // erase of the cells (0 when there is none), as they would be sent.
  int RepeatCost(int times) const;
  int EraseCost(int cells) const;
  // Appends the scroll and moves what the terminal shows with it.
  void ApplyScroll(const Scroll& scroll);

  // Appends the cheapest move of the terminal's cursor to (column, row), counted from 0.
  void MoveTo(int column, int row);
  // Appends the move.
  void AppendMove(Move move, int column, int row);
  // The bytes it takes to rewrite the cells from the cursor up to the column as they are shown,
  // or -1 when one of them needs other colours than the terminal's current ones.
  int RewriteCost(int row, int toColumn) const;
  // Appends the colour changes a cell needs.
  void SetColours(Look look);
  // The same without colours: bold and reverse video.
  void SetMonochromeAttributes(Look look);
  // Appends the hiding or showing of the cursor, when it changes.
  void SetCursorVisible(bool visible);
  // Appends the clearing of the terminal and forgets what it showed.
  void ClearTerminal();
  // Appends a control string of the terminal.
  void Append(const ControlString& control) { out_->Append(control.View()); }
  // Appends a formatted string of the given length from text.
  void Append(const char* text, int length) {
    out_->Append(text, static_cast<std::size_t>(length > 0 ? length : 0));
  }

  ColourDepth depth_;
  Capabilities terminal_;
  GlyphSet glyphs_;
  HostSequences sequences_;
  int terminalColumns_ = Columns;
  int terminalRows_ = Rows;
  int pictureRows_ = Rows;
  bool canErase_ = false;     // erases fill with the pen's background
  bool canRepeat_ = false;    // the terminal repeats the last glyph (ECMA-48 REP)
  bool canScroll_ = false;    // a scroll region and a way to scroll it
  bool marginKnown_ = false;  // writing the last column leaves the cursor on it

  // The colours of each attribute at each blink phase (visible first), and of a blank cell.
  std::uint8_t glyphColours_[2][256];
  std::uint8_t blankColours_[2][256];
  bool blankCharacter_[256];

  SgrParameters foregrounds_[16];
  SgrParameters backgrounds_[8];
  Output buffers_[3];  // one for each strategy
  Output* out_ = &buffers_[0];
  Look target_[CellCount];
  Shown shown_;
  Shown saved_;   // what the terminal showed before this frame, while the strategies are tried
  Shown chosen_;  // what it shows after the shortest strategy so far
  bool needsClear_ = true;  // the terminal's contents are unknown
  bool bellPending_ = false;
};

}  // namespace Terminal
