// The start-up question's text, the judging of its answers, and the terminals known by their
// answers alone.
#include "vt/StartQuestion.h"

#include "vt/ControlStrings.h"

namespace Terminal {

namespace {

// The 24-bit colour the question sets and asks back; no palette has it, so a terminal that
// answers with it keeps 24-bit colours.
constexpr int ProbeRgb[3] = {1, 2, 3};  // as StartQuestion sets it

// The most numeric fields an answer is read for, and the largest value a field may have.
constexpr int MostFields = 24;
constexpr int LargestField = 99999;

// Where a known terminal's answer stands.
enum class AnswerForm {
  SecondaryAttributes,  // its three parameters: type, version, options
  ColourReport,         // three fields in a row of its report of the probe's colour
};

// The values a field may have.
struct FieldRange {
  int Lowest, Highest;
};

constexpr FieldRange Exactly(int value) {
  return {value, value};
}
constexpr FieldRange AnyVersion{0, LargestField};
constexpr FieldRange AnyPaletteEntry{0, 255};

// A terminal that tells what colours it takes only by naming itself, or by the form it reports
// the probe's colour in, as tmux keeps terminal identities: how the answer looks, and what it says.
struct KnownTerminal {
  const char* Name;
  AnswerForm Form;
  FieldRange Fields[3];
  Answer Says;
};

constexpr KnownTerminal KnownTerminals[] = {
    // VTE (GNOME Terminal and its kin) reports itself as a VT525 and has taken 24-bit colours
    // since long before it did so, while COLORTERM says so only where it starts the shell.
    {"VTE",
     AnswerForm::SecondaryAttributes,
     {Exactly(65), AnyVersion, Exactly(1)},
     AnsweredDirectColour},
    // PuTTY answers the same in every version: it takes the 256-colour table, and 24-bit colours
    // only from 0.71 on, which the answer does not tell.
    {"PuTTY",
     AnswerForm::SecondaryAttributes,
     {Exactly(0), Exactly(136), Exactly(0)},
     AnsweredPaletteColours},
    // mlterm reports the probe as the entry of its 256-colour table nearest to it (48;5;n) and
    // shows the 24-bit colour exactly; a terminal that shows its nearest entry shows no worse
    // than that entry sent by us.
    {"mlterm",
     AnswerForm::ColourReport,
     {Exactly(48), Exactly(5), AnyPaletteEntry},
     AnsweredDirectColour},
};

// True when the text starts with the prefix.
bool StartsWith(const char* text, int length, const char* prefix) {
  int at = 0;
  for (; prefix[at] != '\0'; at++) {
    if (at >= length || text[at] != prefix[at]) return false;
  }
  return true;
}

// Reads the numeric fields of an answer's parameters, separated by ';' (and ':' where colons are
// allowed); an empty field is -1. The count, or -1 for text that is no such list.
int ReadFields(const char* text, int length, bool colons, int (&fields)[MostFields]) {
  int count = 0;
  int value = -1;
  for (int at = 0; at <= length; at++) {
    const char c = at < length ? text[at] : ';';
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > LargestField) return -1;
    } else if (c == ';' || (colons && c == ':')) {
      if (count == MostFields) return -1;
      fields[count++] = value;
      value = -1;
    } else {
      return -1;
    }
  }
  return count;
}

// True when the three fields from at on are in the known terminal's ranges.
bool FieldsMatch(const KnownTerminal& terminal, const int* fields) {
  for (int i = 0; i < 3; i++) {
    const FieldRange& range = terminal.Fields[i];
    if (fields[i] < range.Lowest || fields[i] > range.Highest) return false;
  }
  return true;
}

// True when the fields of an SGR report hold the probe's background as 48;2;r;g;b, or as
// 48:2:r:g:b with or without a colour space.
bool HoldsProbeBackground(const int* fields, int count) {
  const auto rgbAt = [&](int at) {
    return at + 2 < count && fields[at] == ProbeRgb[0] && fields[at + 1] == ProbeRgb[1] &&
           fields[at + 2] == ProbeRgb[2];
  };
  for (int at = 0; at + 1 < count; at++) {
    if (fields[at] == 48 && fields[at + 1] == 2 && (rgbAt(at + 2) || rgbAt(at + 3))) return true;
  }
  return false;
}

// What an SGR report's parameters (the text up to its final m) say of the probe: that the
// terminal took its 24-bit background, or reported it in a known terminal's form.
std::uint8_t AnswerOfColourReport(const char* text, int length) {
  int fields[MostFields];
  const int count = ReadFields(text, length, true, fields);
  if (count < 0) return 0;
  if (HoldsProbeBackground(fields, count)) return AnsweredDirectColour;
  for (const KnownTerminal& terminal : KnownTerminals) {
    if (terminal.Form != AnswerForm::ColourReport) continue;
    for (int at = 0; at + 3 <= count; at++) {
      if (FieldsMatch(terminal, fields + at)) return terminal.Says;
    }
  }
  return 0;
}

}  // namespace

const char StartQuestion[] =
    "\x1b[48;2;1;2;3m"     // the probe's colour as background
    "\x1bP$qm\x1b\\"       // DECRQSS: which SGR is in force?
    "\x1b[m"               // the colours reset
    "\x1bP+q524742\x1b\\"  // XTGETTCAP: RGB?
    "\x1b[>c"              // DA2: which terminal?
    "\x1b[c";              // DA1

const char Utf8Probe[] =
    "\xc3\xa9"  // e acute in UTF-8: one cell there, two in an 8-bit set
    "\x1b[6n";  // DSR: where is the cursor?

const char AttributesQuestion[] = "\x1b[c";

OutputBuffer<256> MakeStartQuestion(const Capabilities& terminal, bool colours, bool utf8) {
  OutputBuffer<256> question;
  if (utf8) {
    char text[ControlString::Capacity];
    const int length = FormatCursorAddress(terminal, 0, Utf8ProbeRow, text);
    question.Append(text, static_cast<std::size_t>(length));
    question.Append(Utf8Probe);
  }
  question.Append(colours ? StartQuestion : AttributesQuestion);
  return question;
}

std::uint8_t AnswerOfCursorReport(int row, int column) {
  if (row != Utf8ProbeRow + 1) return 0;
  if (column == 2) return AnsweredUtf8;
  if (column == 3) return AnsweredNotUtf8;
  return 0;  // a terminal that moved otherwise tells nothing sure
}

std::uint8_t AnswerOfDeviceString(const char* text, int length) {
  // DECRQSS's report of the colours: 1$r, the SGR parameters in force, m.
  if (StartsWith(text, length, "1$r") && length > 3 && text[length - 1] == 'm') {
    return AnswerOfColourReport(text + 3, length - 4);
  }
  // XTGETTCAP's report of a capability the terminal has: 1+r, its name in hexadecimal, =value.
  if (StartsWith(text, length, "1+r524742") && (length == 9 || text[9] == '=')) {
    return AnsweredDirectColour;
  }
  return 0;
}

std::uint8_t AnswerOfSecondaryAttributes(const char* parameters, int length) {
  int fields[MostFields];
  if (ReadFields(parameters, length, false, fields) != 3) return 0;
  for (const KnownTerminal& terminal : KnownTerminals) {
    if (terminal.Form == AnswerForm::SecondaryAttributes && FieldsMatch(terminal, fields)) {
      return terminal.Says;
    }
  }
  return 0;
}

void StartAnswers::Asked() {
  complete_ = false;
  colours_ = DirectColourAnswer::No;
  utf8_ = Utf8Answer::Unknown;
}

void StartAnswers::Note(std::uint8_t answers) {
  // An answer counts only before the device attributes, which a terminal answers last: what
  // comes after them answers something else, or comes from a program before this one.
  if (!complete_ && colours_ != DirectColourAnswer::Yes) {
    if ((answers & AnsweredDirectColour) != 0) {
      colours_ = DirectColourAnswer::Yes;
    } else if ((answers & AnsweredPaletteColours) != 0) {
      colours_ = DirectColourAnswer::Palette;
    }
  }
  if (!complete_ && utf8_ == Utf8Answer::Unknown) {
    if ((answers & AnsweredUtf8) != 0) utf8_ = Utf8Answer::Yes;
    if ((answers & AnsweredNotUtf8) != 0) utf8_ = Utf8Answer::No;
  }
  if ((answers & AnsweredAttributes) != 0) complete_ = true;
}

}  // namespace Terminal
