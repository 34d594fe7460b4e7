// The decoder of ANSI art files: the bytes of an .ans file to a canvas of text-mode cells and the
// file's SAUCE record, or the error at the first byte it cannot take.
#include "ans/AnsiArt.h"

#include <algorithm>

namespace Ans {

Canvas::Canvas(int width) : width_(width) {}

Cell Canvas::At(int column, int row) const {
  if (column < 1 || column > width_ || row < 1 || row > rows_) return Cell{};
  return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(column - 1)];
}

bool Canvas::Put(int column, int row, Cell cell) {
  if (column < 1 || column > width_ || row < 1 || row > MaxRows) return false;
  const std::size_t width = static_cast<std::size_t>(width_);
  if (row > rows_) {
    if (static_cast<std::size_t>(row) * width > MaxCells) return false;
    cells_.resize(static_cast<std::size_t>(row) * width);
    rows_ = row;
  }
  cells_[static_cast<std::size_t>(row - 1) * width + static_cast<std::size_t>(column - 1)] = cell;
  return true;
}

void Canvas::Clear() {
  cells_.clear();
  rows_ = 0;
}

namespace {

constexpr std::uint8_t Escape = 0x1B;
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;
// Parameters larger than this count as this: the canvas is far smaller anyway, and it keeps the
// pen's arithmetic from overflowing on hostile input.
constexpr long long ParameterLimit = 99999;

// ANSI colour numbers (black red green yellow blue magenta cyan white) to the PC's colour bits.
constexpr std::uint8_t PcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One parameter of an escape sequence: its value (none when empty) and where it starts.
struct Parameter {
  std::optional<long long> Value;
  std::size_t Offset = 0;
};

// A complete ESC [ sequence: where it starts, its parameters and its final byte.
struct Sequence {
  std::size_t Start = 0;
  std::size_t FinalOffset = 0;
  std::uint8_t Final = 0;
  std::string Text;  // as written, with "ESC" for the escape byte, for messages
  std::vector<Parameter> Parameters;
};

// The pen: where the next character goes and what it looks like.
struct Pen {
  int Column = 1;
  long long Row = 1;  // wide so that hostile cursor moves cannot overflow it
  bool WrapPending = false;
  std::uint8_t Foreground = 7;
  std::uint8_t Background = 0;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  int SavedColumn = 1;
  long long SavedRow = 1;
};

// Whether a byte may stand in the parameter part of a sequence (digits, ';' and private markers).
bool IsParameterByte(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}

// Whether a byte may end a sequence.
bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Whether a byte is an intermediate byte, which this converter never accepts.
bool IsIntermediateByte(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

// Interprets the art bytes of one file onto a canvas.
class Decoder {
 public:
  Decoder(const Bytes& file, std::size_t artEnd, int width)
      : file_(file), artEnd_(artEnd), canvas_(width) {}

  // Decodes every art byte; the error at the first offending one.
  std::optional<ByteError> Run() {
    std::size_t offset = 0;
    while (offset < artEnd_) {
      std::optional<ByteError> error = Step(offset);
      if (error) return error;
    }
    return std::nullopt;
  }

  Canvas& Result() { return canvas_; }

 private:
  // Takes the byte at offset (and the rest of its sequence, for ESC) and moves past it.
  std::optional<ByteError> Step(std::size_t& offset) {
    const std::uint8_t byte = file_[offset];
    if (byte == Escape) return TakeSequence(offset);
    offset++;
    if (byte == CarriageReturn) {
      pen_.Column = 1;
      pen_.WrapPending = false;
    } else if (byte == LineFeed) {
      pen_.Column = 1;
      pen_.Row++;
      pen_.WrapPending = false;
    } else {
      return DrawCharacter(offset - 1, byte);
    }
    return std::nullopt;
  }

  // Draws a character at the pen, then moves the pen on (or leaves the wrap pending at the edge).
  std::optional<ByteError> DrawCharacter(std::size_t offset, std::uint8_t character) {
    if (pen_.WrapPending) {
      pen_.Column = 1;
      pen_.Row++;
      pen_.WrapPending = false;
    }
    if (pen_.Row > MaxRows) {
      return ByteError{offset, "the art runs below row " + std::to_string(MaxRows)};
    }
    if (!canvas_.Put(pen_.Column, static_cast<int>(pen_.Row), {character, PenAttribute()})) {
      return ByteError{offset, "the art is larger than " + std::to_string(MaxCells) + " cells"};
    }
    if (pen_.Column == canvas_.Width()) {
      pen_.WrapPending = true;
    } else {
      pen_.Column++;
    }
    return std::nullopt;
  }

  // The attribute a character drawn now gets; reverse swaps only the two 3-bit colours.
  std::uint8_t PenAttribute() const {
    const std::uint8_t foreground = pen_.Reverse ? pen_.Background : pen_.Foreground;
    const std::uint8_t background = pen_.Reverse ? pen_.Foreground : pen_.Background;
    return static_cast<std::uint8_t>((pen_.Blink ? 0x80 : 0) | (background << 4) |
                                     (pen_.Bold ? 0x08 : 0) | foreground);
  }

  // Reads the sequence that starts with the ESC at offset, applies it and moves past it.
  std::optional<ByteError> TakeSequence(std::size_t& offset) {
    Sequence sequence;
    std::optional<ByteError> error = ReadSequence(offset, sequence);
    if (error) return error;
    offset = sequence.FinalOffset + 1;
    return ApplySequence(sequence);
  }

  // Splits ESC [ parameters final into its parts, or names the byte that does not fit.
  std::optional<ByteError> ReadSequence(std::size_t start, Sequence& sequence) const {
    const std::string cutOff = "escape sequence cut off by the end of the art";
    if (start + 1 >= artEnd_) return ByteError{start, cutOff};
    if (file_[start + 1] != '[') {
      return ByteError{start + 1, "unsupported escape sequence: ESC followed by " +
                                      HexByte(file_[start + 1]) + " rather than '['"};
    }
    std::size_t at = start + 2;
    while (at < artEnd_ && IsParameterByte(file_[at])) at++;
    if (at >= artEnd_) return ByteError{start, cutOff};
    if (IsIntermediateByte(file_[at])) {
      return ByteError{
          at, "unsupported escape sequence (intermediate byte " + HexByte(file_[at]) + ")"};
    }
    if (!IsFinalByte(file_[at])) {
      return ByteError{at, "unexpected byte " + HexByte(file_[at]) + " in an escape sequence"};
    }
    sequence.Start = start;
    sequence.FinalOffset = at;
    sequence.Final = file_[at];
    sequence.Text = "ESC" + std::string(file_.begin() + static_cast<std::ptrdiff_t>(start + 1),
                                        file_.begin() + static_cast<std::ptrdiff_t>(at + 1));
    return ReadParameters(start + 2, at, sequence);
  }

  // Reads the decimal parameters between '[' and the final byte; anything but digits and ';'
  // (such as the '?' of a private sequence) is an error.
  std::optional<ByteError> ReadParameters(std::size_t begin, std::size_t end,
                                          Sequence& sequence) const {
    if (begin == end) return std::nullopt;
    Parameter current{std::nullopt, begin};
    for (std::size_t at = begin; at < end; at++) {
      const std::uint8_t byte = file_[at];
      if (byte == ';') {
        sequence.Parameters.push_back(current);
        current = Parameter{std::nullopt, at + 1};
      } else if (byte >= '0' && byte <= '9') {
        const long long value = current.Value.value_or(0) * 10 + (byte - '0');
        current.Value = std::min(value, ParameterLimit);
      } else {
        return ByteError{at, "unsupported parameter byte '" +
                                 std::string(1, static_cast<char>(byte)) + "' in " + sequence.Text};
      }
    }
    sequence.Parameters.push_back(current);
    return std::nullopt;
  }

  // Carries out a complete sequence.
  std::optional<ByteError> ApplySequence(const Sequence& sequence) {
    switch (sequence.Final) {
      case 'm':
        return ApplyGraphicRendition(sequence);
      case 'A':
      case 'B':
      case 'C':
      case 'D':
        return ApplyCursorStep(sequence);
      case 'H':
      case 'f':
        return ApplyCursorPosition(sequence);
      case 's':
      case 'u':
        return ApplySaveOrRestore(sequence);
      case 'J':
        return ApplyClear(sequence);
      default:
        return ByteError{sequence.FinalOffset, "unsupported escape sequence " + sequence.Text};
    }
  }

  // An error for the first parameter past the number a sequence takes, if there is one.
  static std::optional<ByteError> CheckParameterCount(const Sequence& sequence, std::size_t most) {
    if (sequence.Parameters.size() <= most) return std::nullopt;
    return ByteError{
        sequence.Parameters[most].Offset,
        "too many parameters in " + sequence.Text + " (it takes " + std::to_string(most) + ")"};
  }

  // SGR: colours, bold, blink, reverse and reset; an empty parameter means 0.
  std::optional<ByteError> ApplyGraphicRendition(const Sequence& sequence) {
    if (sequence.Parameters.empty()) ResetRendition();
    for (const Parameter& parameter : sequence.Parameters) {
      const long long value = parameter.Value.value_or(0);
      if (value == 0) {
        ResetRendition();
      } else if (value == 1) {
        pen_.Bold = true;
      } else if (value == 5) {
        pen_.Blink = true;
      } else if (value == 7) {
        pen_.Reverse = true;
      } else if (value >= 30 && value <= 37) {
        pen_.Foreground = PcColourOfAnsi[value - 30];
      } else if (value >= 40 && value <= 47) {
        pen_.Background = PcColourOfAnsi[value - 40];
      } else {
        return ByteError{parameter.Offset, "unsupported SGR parameter " + std::to_string(value) +
                                               " in " + sequence.Text};
      }
    }
    return std::nullopt;
  }

  // SGR 0: light grey on black, bold, blink and reverse off.
  void ResetRendition() {
    pen_.Foreground = 7;
    pen_.Background = 0;
    pen_.Bold = false;
    pen_.Blink = false;
    pen_.Reverse = false;
  }

  // Cursor up, down, forward or back by a count (0 or none counts as 1), kept on the canvas.
  std::optional<ByteError> ApplyCursorStep(const Sequence& sequence) {
    if (auto error = CheckParameterCount(sequence, 1)) return error;
    const long long count =
        std::max(1LL, sequence.Parameters.empty() ? 1 : sequence.Parameters[0].Value.value_or(1));
    long long column = pen_.Column;
    long long row = pen_.Row;
    if (sequence.Final == 'A') row -= count;
    if (sequence.Final == 'B') row += count;
    if (sequence.Final == 'C') column += count;
    if (sequence.Final == 'D') column -= count;
    MovePen(column, row);
    return std::nullopt;
  }

  // Cursor position: row;column, each 1 when left out.
  std::optional<ByteError> ApplyCursorPosition(const Sequence& sequence) {
    if (auto error = CheckParameterCount(sequence, 2)) return error;
    const std::size_t count = sequence.Parameters.size();
    const long long row = count > 0 ? sequence.Parameters[0].Value.value_or(1) : 1;
    const long long column = count > 1 ? sequence.Parameters[1].Value.value_or(1) : 1;
    MovePen(column, row);
    return std::nullopt;
  }

  // Save (s) or restore (u) the pen's position.
  std::optional<ByteError> ApplySaveOrRestore(const Sequence& sequence) {
    if (auto error = CheckParameterCount(sequence, 0)) return error;
    if (sequence.Final == 's') {
      pen_.SavedColumn = pen_.Column;
      pen_.SavedRow = pen_.Row;
    } else {
      MovePen(pen_.SavedColumn, pen_.SavedRow);
    }
    return std::nullopt;
  }

  // ESC[2J: forget everything drawn so far and send the pen home; other erase modes are errors.
  std::optional<ByteError> ApplyClear(const Sequence& sequence) {
    if (sequence.Parameters.size() != 1 || sequence.Parameters[0].Value != 2) {
      const std::size_t at =
          sequence.Parameters.empty() ? sequence.FinalOffset : sequence.Parameters[0].Offset;
      return ByteError{at,
                       "unsupported escape sequence " + sequence.Text + " (only ESC[2J erases)"};
    }
    canvas_.Clear();
    MovePen(1, 1);
    return std::nullopt;
  }

  // Puts the pen at a column and row, kept within the columns and below row 1; a move always ends
  // a pending wrap.
  void MovePen(long long column, long long row) {
    pen_.Column =
        static_cast<int>(std::clamp(column, 1LL, static_cast<long long>(canvas_.Width())));
    pen_.Row = std::max(1LL, row);
    pen_.WrapPending = false;
  }

  const Bytes& file_;
  std::size_t artEnd_;
  Canvas canvas_;
  Pen pen_;
};

// The canvas width a SAUCE record asks for; 80 without a record or when it leaves the width 0.
int CanvasWidth(const std::optional<SauceRecord>& record) {
  if (record && record->Width > 0) return record->Width;
  return DefaultWidth;
}

}  // namespace

DecodeResult DecodeAnsi(const Bytes& file) {
  DecodeResult result;
  SauceResult split = SplitSauce(file);
  if (split.Error) {
    result.Error = split.Error;
    return result;
  }
  Decoder decoder(file, split.Parts.ArtEnd, CanvasWidth(split.Parts.Record));
  result.Error = decoder.Run();
  result.Art.Cells = std::move(decoder.Result());
  result.Art.Sauce = std::move(split.Parts.Record);
  return result;
}

}  // namespace Ans
