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
    // Those that also report their palette are of the versions that do (StartAnswers).
    {"PuTTY",
     AnswerForm::SecondaryAttributes,
     {Exactly(0), Exactly(136), Exactly(0)},
     AnsweredPaletteColours},
    // tmux (3.0 on) names itself so; it takes 24-bit colours and shows them on a terminal outside
    // that cannot as the nearest it can.
    {"tmux",
     AnswerForm::SecondaryAttributes,
     {Exactly(84), AnyVersion, Exactly(0)},
     AnsweredDirectColour},
    // GNU screen names itself so (83, its version as 40900 for 4.9.0); what else comes answers
    // for the terminal outside it. It shows the 256-colour table on any terminal, mapped to what
    // that has, and 24-bit colours as grey, white or black.
    {"GNU screen",
     AnswerForm::SecondaryAttributes,
     {Exactly(83), AnyVersion, Exactly(0)},
     AnsweredScreen},
    // mlterm reports the probe as the entry of its 256-colour table nearest to it (48;5;n) and
    // shows 24-bit colours as colours of its own near them; only its sixteen, set to the VGA's,
    // are exact there.
    {"mlterm",
     AnswerForm::ColourReport,
     {Exactly(48), Exactly(5), AnyPaletteEntry},
     AnsweredQuantised},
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
    "\x1b]702;?\x07"       // rxvt-unicode: which version?
    "\x1b[>c"              // DA2: which terminal?
    "\x1b[c";              // DA1

const char Utf8Probe[] =
    "\xc3\xa9"  // e acute in UTF-8: one cell there, two in an 8-bit set
    "\x1b[6n";  // DSR: where is the cursor?

const char AttributesQuestion[] = "\x1b[c";

OutputBuffer<512> MakeStartQuestion(const Capabilities& terminal, bool colours, bool utf8) {
  OutputBuffer<512> question;
  if (utf8) {
    char text[ControlString::Capacity];
    const int length = FormatCursorAddress(terminal, 0, Utf8ProbeRow, text);
    question.Append(text, static_cast<std::size_t>(length));
    question.Append(Utf8Probe);
  }
  if (colours) question.Append(PaletteQuestion);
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

std::uint8_t AnswerOfOperatingSystemCommand(const char* text, int length) {
  constexpr char Prefix[] = "702;rxvt-unicode;";
  if (!StartsWith(text, length, Prefix)) return 0;
  int at = sizeof Prefix - 1;
  while (at < length && text[at] != ';') at++;  // the name it runs under
  int fields[MostFields];
  if (at >= length || ReadFields(text + at + 1, length - at - 1, false, fields) != 2) return 0;
  const int major = fields[0];
  const int minor = fields[1];
  return (major > 9 || (major == 9 && minor >= 3)) ? AnsweredDirectColour : 0;
}

void StartAnswers::Asked() {
  complete_ = false;
  asked_ = true;
  said_ = 0;
  palette_ = ReportedPalette();
  utf8_ = Utf8Answer::Unknown;
}

DirectColourAnswer StartAnswers::Colours() const {
  if (!asked_) return DirectColourAnswer::NotAsked;
  if ((said_ & AnsweredScreen) != 0) return DirectColourAnswer::Screen;
  if ((said_ & AnsweredDirectColour) != 0) return DirectColourAnswer::Yes;
  if ((said_ & AnsweredPaletteColours) != 0) {
    // PuTTY reports its palette only from the versions on that take 24-bit colours.
    return palette_.Any() ? DirectColourAnswer::Yes : DirectColourAnswer::Palette;
  }
  if ((said_ & AnsweredQuantised) != 0) return DirectColourAnswer::Quantised;
  return palette_.Any() ? DirectColourAnswer::ReportsPalette : DirectColourAnswer::No;
}

void StartAnswers::NoteColour(const ReportedColour& colour) {
  if (!complete_) palette_.Note(colour);
}

void StartAnswers::Note(std::uint8_t answers) {
  // An answer counts only before the device attributes, which a terminal answers last: what
  // comes after them answers something else, or comes from a program before this one.
  if (!complete_) {
    said_ |= answers &
             (AnsweredDirectColour | AnsweredPaletteColours | AnsweredQuantised | AnsweredScreen);
  }
  if (!complete_ && utf8_ == Utf8Answer::Unknown) {
    if ((answers & AnsweredUtf8) != 0) utf8_ = Utf8Answer::Yes;
    if ((answers & AnsweredNotUtf8) != 0) utf8_ = Utf8Answer::No;
  }
  if ((answers & AnsweredAttributes) != 0) complete_ = true;
}

}  // namespace Terminal
