// The libvterm-backed emulator of the tests.
#include "support/Emulator.h"

#include <vterm.h>

#include <array>
#include <cstdio>

#include "platform/Cp437.h"

namespace {

// The UTF-8 form of a code point.
std::string Utf8(std::uint32_t code) {
  // One to three bytes, for code points below 0x10000. 0xE9 becomes C3 A9, and the full block
  // 0x2588 becomes E2 96 88.
  std::string text;
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

// True when the emulator's colour is the attribute colour as the depth sends it.
bool ColourMatches(const VTermColor& colour, int attributeColour, bool foreground,
                   Terminal::ColourDepth depth) {
  const Vga::Rgb& rgb = Vga::Palette[attributeColour];
  switch (depth) {
    case Terminal::ColourDepth::TrueColour:
      return VTERM_COLOR_IS_RGB(&colour) && colour.rgb.red == rgb.Red &&
             colour.rgb.green == rgb.Green && colour.rgb.blue == rgb.Blue;
    case Terminal::ColourDepth::Palette256: {
      // Worked out once, with Terminal's own choice of the nearest entry: the comparison checks
      // that this entry arrived, not that it is the best one.
      static const std::array<int, 16> entries = [] {
        std::array<int, 16> nearest{};
        for (std::size_t c = 0; c < 16; c++)
          nearest[c] = Terminal::NearestPaletteEntry(Vga::Palette[c]);
        return nearest;
      }();
      return VTERM_COLOR_IS_INDEXED(&colour) &&
             colour.indexed.idx == entries[static_cast<std::size_t>(attributeColour)];
    }
    // The one depth that leaves the switch, for the comparison by ANSI index below it.
    case Terminal::ColourDepth::Ansi16:
      break;
    case Terminal::ColourDepth::Monochrome:
      // No colours are expected here, so the cell must still have the defaults. DifferenceFrom
      // checks reverse video and bold separately.
      return foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  }
  // The ANSI colours put red first where the attribute puts blue first.
  static constexpr int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Light blue, attribute colour 9, is expected as 8 + AnsiOrder[1] = index 12. A background gets
  // no bright bit.
  const int bright = foreground && (attributeColour & 8) != 0 ? 8 : 0;
  return VTERM_COLOR_IS_INDEXED(&colour) &&
         colour.indexed.idx == bright + AnsiOrder[attributeColour & 7];
}

// A colour as text, for failure messages.
std::string Describe(const VTermColor& colour) {
  char text[32];
  // The defaults are asked for first, because libvterm marks them by a flag beside the colour's
  // RGB or indexed type, so a default colour would pass one of the later tests as well.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    std::snprintf(text, sizeof text, "default");
  } else if (VTERM_COLOR_IS_RGB(&colour)) {
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.rgb.red, colour.rgb.green,
                  colour.rgb.blue);
  } else {
    std::snprintf(text, sizeof text, "index %d", colour.indexed.idx);
  }
  return text;
}

}  // namespace

Emulator::Emulator(int columns, int rows) : columns_(columns), rows_(rows) {
  // libvterm takes rows before columns, the reverse of this class.
  terminal_ = vterm_new(rows, columns);
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  // Static because libvterm keeps the pointer and does not copy the table. All emulators share it,
  // and the user pointer, this, tells them apart.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return OnTermProp(prop, value, user);
  };
  callbacks.bell = &Emulator::OnBell;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The reset comes after the callbacks are set, so that the cursor's first visible state already
  // reaches OnTermProp.
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() {
  // This frees the screen as well, which belongs to the terminal.
  vterm_free(terminal_);
}

int Emulator::OnTermProp(int prop, void* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    static_cast<Emulator*>(user)->cursorVisible_ = static_cast<VTermValue*>(value)->boolean != 0;
  }
  return 1;
}

int Emulator::OnBell(void* user) {
  static_cast<Emulator*>(user)->bells_++;
  return 1;
}

void Emulator::Feed(std::string_view bytes) {
  // The parser keeps its state between calls, so an escape sequence may be split over two feeds.
  if (!bytes.empty()) vterm_input_write(terminal_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void Emulator::Resize(int columns, int rows) {
  // RowText and Shows loop up to these two, so they must change together with the terminal's own
  // size.
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(terminal_, rows, columns);
}

std::uint32_t Emulator::GlyphAt(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  // An erased or never written cell holds 0 and looks like a space.
  return cell.chars[0] == 0 ? 0x20 : cell.chars[0];
}

bool Emulator::DefaultColoursAt(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

std::string Emulator::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; column++) text += Utf8(GlyphAt(column, row));
  return text;
}

// The text must stand within one row; one that is broken over a row's end is not found.
bool Emulator::Shows(std::string_view text) const {
  for (int row = 0; row < rows_; row++) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

int Emulator::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.col;
}

int Emulator::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.row;
}

// Returns the first difference in reading order, or an empty string when the first rows of the
// emulator look like the PC cells. The emulator must be at least 80 columns wide.
std::string Emulator::DifferenceFrom(const std::uint8_t* cells, bool blinkVisible,
                                     Terminal::ColourDepth depth, int rows) const {
  for (int row = 0; row < rows; row++) {
    for (int column = 0; column < 80; column++) {
      const std::uint8_t character = cells[(row * 80 + column) * 2];
      const std::uint8_t attribute = cells[(row * 80 + column) * 2 + 1];
      // Bit 7 is blink, so the background has three bits: 0x9E is a blinking 14 on background 1.
      // In the hidden phase the character takes the background's colour and so counts as blank.
      const int background = (attribute >> 4) & 7;
      int foreground = attribute & 15;
      if ((attribute & 0x80) != 0 && !blinkVisible) foreground = background;
      const bool blank = Pc::Cp437Glyphs[character] == 0x20 || foreground == background;
      const std::uint32_t expected = blank ? 0x20 : Pc::Cp437Glyphs[character];

      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      const std::uint32_t shown = cell.chars[0] == 0 ? 0x20 : cell.chars[0];
      const auto where = [&]() {
        char text[96];
        std::snprintf(text, sizeof text,
                      "column %d, row %d (from 0), byte %02X attribute %02X: ", column, row,
                      character, attribute);
        return std::string(text);
      };
      if (shown != expected)
        return where() + "shows " + Utf8(shown) + " instead of " + Utf8(expected);
      if (!ColourMatches(cell.bg, background, false, depth)) {
        return where() + "background " + Describe(cell.bg);
      }
      // On a blank cell the foreground cannot be seen, so any value is accepted; the background
      // must match there too.
      if (!blank && !ColourMatches(cell.fg, foreground, true, depth)) {
        return where() + "foreground " + Describe(cell.fg);
      }
      if (depth == Terminal::ColourDepth::Monochrome) {
        // Without colours the cell's light and dark come from reverse video and bold.
        const Terminal::MonochromeLook look = Terminal::MonochromeOf(foreground, background, blank);
        if ((cell.attrs.reverse != 0) != look.Reverse) {
          return where() + (look.Reverse ? "not in reverse video" : "in reverse video");
        }
        if (!blank && (cell.attrs.bold != 0) != look.Bold) {
          return where() + (look.Bold ? "not bold" : "bold");
        }
      }
    }
  }
  return std::string();
}

void Emulator::ToPcCells(std::uint8_t* cells) const {
  static const std::array<std::uint8_t, 0x10000> byteOfGlyph = [] {
    std::array<std::uint8_t, 0x10000> bytes{};
    // Counting down lets the lowest byte win where several share a glyph. The space is set
    // afterwards, so that it comes back as 0x20 whichever other byte shares it. A glyph that no
    // byte has gives 0.
    for (int byte = 255; byte >= 0; byte--) {
      bytes[Pc::Cp437Glyphs[byte]] = static_cast<std::uint8_t>(byte);
    }
    bytes[0x20] = 0x20;
    return bytes;
  }();
  // Just an exact palette RGB is recognised and anything else becomes 0, so the colours come back
  // from output sent in TrueColour, not from the other depths.
  const auto vgaColour = [](const VTermColor& colour) {
    for (int index = 0; index < 16; index++) {
      const Vga::Rgb& rgb = Vga::Palette[index];
      if (VTERM_COLOR_IS_RGB(&colour) && colour.rgb.red == rgb.Red &&
          colour.rgb.green == rgb.Green && colour.rgb.blue == rgb.Blue) {
        return index;
      }
    }
    return 0;
  };
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      const std::uint32_t glyph = cell.chars[0] == 0 ? 0x20 : cell.chars[0];
      const int background = vgaColour(cell.bg) & 7;
      // The foreground of a space is not visible, so the background stands in for it: a space on
      // blue gives 0x11 even if the cell sent was 0x1F. The result looks like the original but
      // need not equal it byte for byte.
      const int foreground = glyph == 0x20 ? background : vgaColour(cell.fg);
      cells[(row * 80 + column) * 2] = glyph < 0x10000 ? byteOfGlyph[glyph] : ' ';
      cells[(row * 80 + column) * 2 + 1] = static_cast<std::uint8_t>(background << 4 | foreground);
    }
  }
}

bool Emulator::ShowsFrame(const Headless::Frame& frame, Terminal::ColourDepth depth) const {
  // Either blink phase will do, as the caller does not say which one was sent last.
  const bool cells = DifferenceFrom(frame.Cells.data(), true, depth).empty() ||
                     DifferenceFrom(frame.Cells.data(), false, depth).empty();
  if (!cells) return false;
  if (frame.CursorHidden()) return !CursorVisible();
  // The frame counts the cursor from 1, the emulator from 0. For a hidden cursor the position is
  // not compared.
  return CursorVisible() && CursorColumn() == frame.CursorColumn - 1 &&
         CursorRow() == frame.CursorRow - 1;
}

std::string Emulator::FrameMismatch(const Headless::Frame& frame,
                                    Terminal::ColourDepth depth) const {
  // Describes the cells in the visible phase. If just the cursor is wrong, the part before
  // "expected" is empty.
  return DifferenceFrom(frame.Cells.data(), true, depth) + "\nexpected:\n" +
         Headless::FrameText(frame);
}
