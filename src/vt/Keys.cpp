// The key decoder: control codes, printable characters, UTF-8, Alt as an Escape prefix, and the
// key sequences of the xterm family (CSI and SS3, with modifiers), the VT220 family (CSI n ~),
// rxvt, the Linux console and screen/tmux, and the key strings of the terminal's own description,
// which come first. Unknown sequences are dropped whole, and so are the terminal's answers and
// reports (device control strings, operating system commands, the device attributes), whatever
// keys come around them.
#include "vt/Keys.h"

#include "vt/StartQuestion.h"

namespace Terminal {

namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr int LongestSequence = 32;  // bytes after the introducer before a sequence is judged bad
constexpr int LargestParameter = 9999;

// The device control strings' cancel codes (CAN, SUB), which end one without an answer.
constexpr std::uint8_t Cancel = 0x18;
constexpr std::uint8_t Substitute = 0x1A;
constexpr std::uint8_t Bell = 0x07;  // which also ends an operating system command

// The modifier bits of the xterm form (its parameter minus one); Meta counts as Alt.
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int ControlBit = 4;
constexpr int MetaBit = 8;

using namespace PcKeyboard;

// True for the bytes of the printable ASCII characters.
bool IsPrintable(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7E;
}

// Adds a key without a character, with the code of its strongest modifier (Alt, then Ctrl, then
// Shift), as the PC's keyboard routine ranks them.
void AddNamedKey(NamedKey key, int modifiers, DecodedKeys& keys) {
  if (key == NoKey) return;
  Held held = Held::Nothing;
  if ((modifiers & (AltBit | MetaBit)) != 0) {
    held = Held::Alt;
  } else if ((modifiers & ControlBit) != 0) {
    held = Held::Control;
  } else if ((modifiers & ShiftBit) != 0) {
    held = Held::Shift;
  }
  keys.Add(KeyStrokeOf(key, held));
}

// Alt with a function key F1-F10 (plain, or with Shift or Ctrl, which Alt outranks), the only
// keys without a character that had an Alt form on the PC's own keyboard; {0, 0} for any other
// keystroke. An ESC in front of any other key's sequence is an Escape of its own: rxvt sends Alt
// so, but tmux and slow links join an Escape and the key after it into the same bytes.
Pc::KeyStroke AltFunctionKey(Pc::KeyStroke key) {
  const Pc::KeyStroke altF1 = KeyStrokeOf(F1, Held::Alt);
  const Held forms[] = {Held::Nothing, Held::Shift, Held::Control, Held::Alt};
  for (Held held : forms) {
    const std::uint8_t first = KeyStrokeOf(F1, held).Scan;
    if (key.Char == 0 && key.Scan >= first && key.Scan < first + 10) {
      return Pc::KeyStroke{0, static_cast<std::uint8_t>(altF1.Scan + (key.Scan - first))};
    }
  }
  return Pc::KeyStroke{0, 0};
}

// The modifier bits of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ...); none when the
// parameter is absent or out of range.
int ModifierBits(int parameter) {
  return (parameter >= 2 && parameter <= 16) ? parameter - 1 : 0;
}

// The keys of the VT220-style sequences CSI n ~, by n (with rxvt's and the Linux console's).
struct TildeNumber {
  int Number;
  NamedKey Key;
};

constexpr TildeNumber TildeKeys[] = {
    {1, Home}, {2, Insert}, {3, Delete}, {4, End},  {5, PageUp}, {6, PageDown}, {7, Home},
    {8, End},  {11, F1},    {12, F2},    {13, F3},  {14, F4},    {15, F5},      {17, F6},
    {18, F7},  {19, F8},    {20, F9},    {21, F10}, {23, F11},   {24, F12},
};

// The key of CSI n ~.
NamedKey TildeKey(int number) {
  for (const TildeNumber& entry : TildeKeys) {
    if (entry.Number == number) return entry.Key;
  }
  return NoKey;
}

// The key of a final byte among the finals, which name the keys in order; NoKey for others.
template <std::size_t Count>
NamedKey KeyOfFinal(std::uint8_t final, const char (&finals)[Count], const NamedKey* keys) {
  for (std::size_t i = 0; i + 1 < Count; i++) {
    if (static_cast<std::uint8_t>(finals[i]) == final) return keys[i];
  }
  return NoKey;
}

// The key of a cursor or editing key's final letter (A-D, H, F), shared by CSI and SS3.
NamedKey CursorKey(std::uint8_t final) {
  static constexpr NamedKey Keys[] = {Up, Down, Right, Left, Home, End};
  return KeyOfFinal(final, "ABCDHF", Keys);
}

// The function key of a final letter P-S (F1-F4), shared by CSI and SS3.
NamedKey PfKey(std::uint8_t final) {
  static constexpr NamedKey Keys[] = {F1, F2, F3, F4};
  return KeyOfFinal(final, "PQRS", Keys);
}

// The cursor key of rxvt's lower-case finals a-d (with Shift after CSI, with Ctrl after SS3).
NamedKey RxvtCursorKey(std::uint8_t final) {
  static constexpr NamedKey Keys[] = {Up, Down, Right, Left};
  return KeyOfFinal(final, "abcd", Keys);
}

// The keystroke of a key of the numeric keypad in application mode (SS3 j-y for * + , - . / and
// the digits, X for =, M for Enter); {0, 0} for any other final. The VT keypad's comma and equals
// sign, which the PC's keypad lacks, are those of the main keys.
Pc::KeyStroke KeypadKey(std::uint8_t final) {
  static constexpr char Characters[] = "*+,-./0123456789";
  char character = 0;
  if (final >= 'j' && final <= 'y') {
    character = Characters[final - 'j'];
  } else if (final == 'X') {
    character = '=';
  } else if (final == 'M') {
    return KeyStrokeOf(Enter);
  } else {
    return Pc::KeyStroke{0, 0};
  }
  const Pc::KeyStroke key = KeypadKeyStroke(character);
  if (key.Char != 0) return key;
  return Pc::KeyStroke{static_cast<std::uint8_t>(character), ScanCodeOf(character)};
}

// The keys the control codes that are no Ctrl-letter come from: the code, then the key.
struct ControlKey {
  std::uint8_t Code;
  NamedKey Key;  // a named key, or NoKey for Ctrl with the character's key
  char WithControl;
};

constexpr ControlKey ControlKeys[] = {
    {0x00, NoKey, '2'},    // Ctrl-@, as Ctrl-2 on the PC
    {0x08, Backspace, 0},  // Backspace, sent as BS
    {0x7F, Backspace, 0},  // Backspace, sent as DEL
    {0x09, Tab, 0},        // Tab
    {0x0D, Enter, 0},      // Enter
    {0x1C, NoKey, '\\'},   // Ctrl-backslash
    {0x1D, NoKey, ']'},    // Ctrl-]
    {0x1E, NoKey, '6'},    // Ctrl-^, as Ctrl-6
    {0x1F, NoKey, '-'},    // Ctrl-_, as Ctrl-minus
};

// Adds the key of a control code or a printable ASCII character (any byte below 0x80 but ESC).
void AddAsciiKey(std::uint8_t byte, DecodedKeys& keys) {
  for (const ControlKey& control : ControlKeys) {
    if (control.Code != byte) continue;
    keys.Add(control.Key != NoKey ? KeyStrokeOf(control.Key)
                                  : ControlKeyStroke(control.WithControl));
    return;
  }
  if (byte < 0x20) {
    keys.Add(ControlKeyStroke(static_cast<char>('a' + byte - 1)));  // Ctrl with a letter
  } else {
    keys.Add(CharacterKeyStroke(byte));
  }
}

}  // namespace

void KeyStrings::Add(const char* bytes, NamedKey key) {
  if (bytes == nullptr || bytes[0] != Esc || Count >= Capacity) return;
  KeyString& entry = Entries[Count];
  int length = 0;
  while (bytes[length] != '\0') {
    if (length >= KeyString::Capacity) return;
    entry.Bytes[length] = bytes[length];
    length++;
  }
  if (length < 2) return;
  entry.Length = static_cast<std::uint8_t>(length);
  entry.Key = key;
  Count++;
}

NamedKey KeyStrings::Find(const char* bytes, int length) const {
  for (int i = 0; i < Count; i++) {
    const KeyString& entry = Entries[i];
    if (entry.Length != length) continue;
    int same = 0;
    while (same < length && entry.Bytes[same] == bytes[same]) same++;
    if (same == length) return entry.Key;
  }
  return NoKey;
}

DecodedKeys KeyDecoder::Feed(std::uint8_t byte) {
  // The handlers of the states' bytes, in the order of State.
  static constexpr StateHandler Handlers[] = {
      &KeyDecoder::FeedGround,        &KeyDecoder::FeedEscape,
      &KeyDecoder::FeedEscapeEscape,  &KeyDecoder::FeedSequence,
      &KeyDecoder::FeedLinuxFunction, &KeyDecoder::FeedSequence,
      &KeyDecoder::FeedUtf8,          &KeyDecoder::FeedOperatingSystemStart,
      &KeyDecoder::FeedDeviceString,  &KeyDecoder::FeedDeviceStringEnd,
  };
  static_assert(
      sizeof Handlers / sizeof Handlers[0] == static_cast<int>(State::DeviceStringEnd) + 1,
      "a handler for every state");
  DecodedKeys keys;
  const StateHandler handler = Handlers[static_cast<int>(state_)];
  (this->*handler)(byte, keys);
  return keys;
}

DecodedKeys KeyDecoder::Flush() {
  DecodedKeys keys;
  const bool bareIntroducer = sequenceLength_ == 0;
  switch (state_) {
    case State::Escape:
      keys.Add(KeyStrokeOf(Escape));
      break;
    case State::EscapeEscape:
      keys.Add(KeyStrokeOf(Escape));
      keys.Add(KeyStrokeOf(Escape));
      break;
    case State::ControlSequence:
    case State::SingleShift:
      // ESC [ or ESC O and nothing more: Alt with that key, as ESC with any other character is.
      if (bareIntroducer) {
        if (alt_) keys.Add(KeyStrokeOf(Escape));
        keys.Add(Pc::KeyStroke{0, AltScanCodeOf(state_ == State::ControlSequence ? '[' : 'O')});
      }
      break;
    case State::OperatingSystemStart:
      keys.Add(Pc::KeyStroke{0, AltScanCodeOf(']')});  // ESC ] and nothing more: Alt-]
      break;
    case State::DeviceString:
    case State::DeviceStringEnd:
      // ESC P and nothing more is Alt-P (Alt with Shift and p); a string cut short is dropped.
      if (answerLength_ == 0) {
        keys.Add(Pc::KeyStroke{0, AltScanCodeOf('P')});
        if (state_ == State::DeviceStringEnd) keys.Add(KeyStrokeOf(Escape));
      }
      break;
    default:
      break;  // a sequence or a character cut short is dropped
  }
  state_ = State::Ground;
  return keys;
}

void KeyDecoder::FeedGround(std::uint8_t byte, DecodedKeys& keys) {
  if (byte == Esc) {
    state_ = State::Escape;
  } else if (byte < 0x80) {
    AddAsciiKey(byte, keys);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    state_ = State::Utf8;
    codePoint_ = byte & 0x1Fu;
    smallestCodePoint_ = 0x80;
    continuationBytes_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_ = State::Utf8;
    codePoint_ = byte & 0x0Fu;
    smallestCodePoint_ = 0x800;
    continuationBytes_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::Utf8;
    codePoint_ = byte & 0x07u;
    smallestCodePoint_ = 0x10000;
    continuationBytes_ = 3;
  }
  // Stray continuation bytes and bytes that never start UTF-8 are dropped.
}

void KeyDecoder::FeedEscape(std::uint8_t byte, DecodedKeys& keys) {
  state_ = State::Ground;
  const char pair[2] = {static_cast<char>(Esc), static_cast<char>(byte)};
  const NamedKey described = strings_ != nullptr ? strings_->Find(pair, 2) : NoKey;
  if (described != NoKey) {  // a terminal whose key sends ESC and one character
    AddNamedKey(described, 0, keys);
  } else if (byte == '[') {
    BeginSequence(State::ControlSequence, false);
  } else if (byte == 'O') {
    BeginSequence(State::SingleShift, false);
  } else if (byte == 'P') {
    BeginDeviceString(false);
  } else if (byte == ']') {
    state_ = State::OperatingSystemStart;
  } else if (byte == Esc) {
    state_ = State::EscapeEscape;
  } else if (IsPrintable(byte)) {
    keys.Add(Pc::KeyStroke{0, AltScanCodeOf(static_cast<char>(byte))});
  } else {
    // No Alt form on the PC's own keyboard (Enter, Backspace and Tab had none before the
    // enhanced one, nor had the control codes): the Escape was a key of its own, and so is what
    // follows it, which tmux and slow links send in one read with it.
    keys.Add(KeyStrokeOf(Escape));
    FeedGround(byte, keys);
  }
}

void KeyDecoder::BeginDeviceString(bool operatingSystem) {
  state_ = State::DeviceString;
  operatingSystem_ = operatingSystem;
  answerLength_ = 0;
}

void KeyDecoder::FeedOperatingSystemStart(std::uint8_t byte, DecodedKeys& keys) {
  // Every operating system command a terminal sends begins with its number; anything else after
  // ESC ] was typed: Alt-], then that key.
  if (byte >= '0' && byte <= '9') {
    BeginDeviceString(true);
    KeepAnswerByte(byte);
    return;
  }
  state_ = State::Ground;
  keys.Add(Pc::KeyStroke{0, AltScanCodeOf(']')});
  FeedGround(byte, keys);
}

void KeyDecoder::FeedEscapeEscape(std::uint8_t byte, DecodedKeys& keys) {
  if (byte == '[') {
    BeginSequence(State::ControlSequence, true);
  } else if (byte == 'O') {
    BeginSequence(State::SingleShift, true);
  } else {
    keys.Add(KeyStrokeOf(Escape));
    FeedEscape(byte, keys);
  }
}

void KeyDecoder::BeginSequence(State state, bool alt) {
  state_ = state;
  alt_ = alt;
  sequence_[0] = static_cast<char>(Esc);
  sequence_[1] = state == State::ControlSequence ? '[' : 'O';
  sequenceKept_ = 2;
  malformed_ = false;
  question_ = false;
  secondary_ = false;
  answerLength_ = 0;
  sequenceLength_ = 0;
  parameterCount_ = 0;
  parameters_[0] = 0;
  parameters_[1] = 0;
}

void KeyDecoder::FeedSequence(std::uint8_t byte, DecodedKeys& keys) {
  if (byte == Esc) {  // a new key starts before the sequence ended: drop what came so far
    state_ = State::Escape;
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {  // not part of any sequence: drop it and take the byte anew
    state_ = State::Ground;
    FeedGround(byte, keys);
    return;
  }
  KeepSequenceByte(byte);
  if (state_ == State::ControlSequence && sequenceLength_ == 0 && byte == '[') {
    state_ = State::LinuxFunction;
    return;
  }
  if (sequenceLength_ == 0 && byte == '?') question_ = true;
  if (sequenceLength_ == 0 && byte == '>') secondary_ = true;
  // The parameters of an answer (after its ? or >), for the start-up question to judge.
  if (sequenceLength_ > 0 && byte < 0x40 && (question_ || secondary_)) KeepAnswerByte(byte);
  if (++sequenceLength_ > LongestSequence) malformed_ = true;
  if (byte >= '0' && byte <= '9') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (parameterCount_ <= 2) {
      int& parameter = parameters_[parameterCount_ - 1];
      if (parameter <= LargestParameter) parameter = parameter * 10 + (byte - '0');
    }
  } else if (byte == ';') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (++parameterCount_ > 2) malformed_ = true;
  } else if (byte == '$' || byte >= 0x40) {
    // The final byte; rxvt ends its Shift forms with '$', which elsewhere is an intermediate byte.
    const State sequence = state_;
    state_ = State::Ground;
    if (sequence == State::ControlSequence && (question_ || secondary_) && byte == 'c') {
      if (question_) {
        keys.Answers |= AnsweredAttributes;
      } else if (AnswerFits()) {
        keys.Answers |= AnswerOfSecondaryAttributes(answer_, answerLength_);
      }
      return;
    }
    DecodedKeys decoded;
    if (!FinishAsKeyString(decoded) && !malformed_) {
      if (sequence == State::ControlSequence) {
        FinishControlSequence(byte, decoded);
      } else {
        FinishSingleShift(byte, decoded);
      }
    }
    AddAfterPrefix(decoded, keys);
  } else {
    malformed_ = true;  // private markers (< = > ?), sub-parameters (:), intermediates
  }
}

void KeyDecoder::FeedLinuxFunction(std::uint8_t byte, DecodedKeys& keys) {
  state_ = State::Ground;
  KeepSequenceByte(byte);
  DecodedKeys decoded;
  if (byte >= 0x20 && byte < 0x7F && FinishAsKeyString(decoded)) {
    AddAfterPrefix(decoded, keys);
  } else if (byte >= 'A' && byte <= 'E') {
    AddNamedKey(static_cast<NamedKey>(F1 + (byte - 'A')), 0, decoded);
    AddAfterPrefix(decoded, keys);
  } else if (byte == Esc) {
    state_ = State::Escape;
  } else if (byte < 0x20 || byte >= 0x7F) {
    FeedGround(byte, keys);
  }
}

void KeyDecoder::FeedUtf8(std::uint8_t byte, DecodedKeys& keys) {
  if ((byte & 0xC0) != 0x80) {  // the character was cut short: drop it, take the byte anew
    state_ = State::Ground;
    FeedGround(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--continuationBytes_ > 0) return;
  state_ = State::Ground;
  const bool wellFormed = codePoint_ >= smallestCodePoint_ && codePoint_ <= 0x10FFFF &&
                          !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  if (!wellFormed) return;
  const Pc::KeyStroke key = CharacterKeyStroke(codePoint_);
  if (key.Char != 0) keys.Add(key);
}

void KeyDecoder::FeedDeviceString(std::uint8_t byte, DecodedKeys& keys) {
  if (byte == Esc) {
    state_ = State::DeviceStringEnd;
  } else if (byte == Cancel || byte == Substitute) {
    state_ = State::Ground;  // cancelled
  } else if (byte == Bell && operatingSystem_) {
    state_ = State::Ground;  // an operating system command ended by BEL
    FinishString(keys);
  } else if (byte >= 0x20) {
    KeepAnswerByte(byte);
  }
  // Other control codes inside the string are ignored, as terminals do.
}

void KeyDecoder::FeedDeviceStringEnd(std::uint8_t byte, DecodedKeys& keys) {
  state_ = State::Ground;
  if (byte == '\\') {
    FinishString(keys);
    return;
  }
  // No string terminator: the ESC begins whatever comes next. An operating system command ends
  // there all the same (rxvt-unicode ends its answers with a lone ESC); a device control string
  // is dropped.
  if (operatingSystem_) FinishString(keys);
  state_ = State::Escape;
  FeedEscape(byte, keys);
}

void KeyDecoder::FinishString(DecodedKeys& keys) const {
  if (!AnswerFits()) return;
  if (!operatingSystem_) {
    keys.Answers |= AnswerOfDeviceString(answer_, answerLength_);
    return;
  }
  keys.Colour = ReadPaletteReport(answer_, answerLength_);
  if (keys.Colour.Entry < 0) keys.Answers |= AnswerOfOperatingSystemCommand(answer_, answerLength_);
}

void KeyDecoder::KeepAnswerByte(std::uint8_t byte) {
  if (answerLength_ < AnswerCapacity) answer_[answerLength_] = static_cast<char>(byte);
  // One past the capacity marks an answer too long to be one of those asked for.
  if (answerLength_ <= AnswerCapacity) answerLength_++;
}

bool KeyDecoder::AnswerFits() const {
  return answerLength_ <= AnswerCapacity;
}

void KeyDecoder::KeepSequenceByte(std::uint8_t byte) {
  if (sequenceKept_ < KeyString::Capacity) {
    sequence_[sequenceKept_] = static_cast<char>(byte);
  }
  // One past the capacity marks a sequence longer than any key string.
  if (sequenceKept_ <= KeyString::Capacity) sequenceKept_++;
}

bool KeyDecoder::FinishAsKeyString(DecodedKeys& keys) const {
  if (strings_ == nullptr || sequenceKept_ > KeyString::Capacity) return false;
  const NamedKey key = strings_->Find(sequence_, sequenceKept_);
  if (key == NoKey) return false;
  AddNamedKey(key, 0, keys);
  return true;
}

int KeyDecoder::SequenceModifiers(bool singleShift) const {
  int modifiers = 0;
  if (singleShift || parameterCount_ >= 2) {
    modifiers = ModifierBits(parameters_[parameterCount_ >= 2 ? 1 : 0]);
  }
  return modifiers;
}

void KeyDecoder::AddAfterPrefix(const DecodedKeys& decoded, DecodedKeys& keys) const {
  keys.Answers |= decoded.Answers;
  keys.Colour = decoded.Colour;
  if (alt_ && decoded.Count == 1 && AltFunctionKey(decoded.Keys[0]).Scan != 0) {
    keys.Add(AltFunctionKey(decoded.Keys[0]));
    return;
  }
  if (alt_) keys.Add(KeyStrokeOf(Escape));
  for (int i = 0; i < decoded.Count; i++) keys.Add(decoded.Keys[i]);
}

void KeyDecoder::FinishControlSequence(std::uint8_t final, DecodedKeys& keys) const {
  const int modifiers = SequenceModifiers(false);
  const int first = parameters_[0];
  if (CursorKey(final) != NoKey) {
    AddNamedKey(CursorKey(final), modifiers, keys);
  } else if (PfKey(final) != NoKey) {
    // Only with a first parameter of 1 (or none): CSI row;column R is a cursor report, which
    // answers the start-up question's probe.
    if (first <= 1) {
      AddNamedKey(PfKey(final), modifiers, keys);
    } else if (final == 'R' && parameterCount_ == 2) {
      keys.Answers |= AnswerOfCursorReport(first, parameters_[1]);
    }
  } else if (RxvtCursorKey(final) != NoKey) {  // rxvt: Shift with a cursor key
    AddNamedKey(RxvtCursorKey(final), modifiers | ShiftBit, keys);
  } else if (final == '~') {
    AddNamedKey(TildeKey(first), modifiers, keys);
  } else if (final == '$') {  // rxvt: Shift
    AddNamedKey(TildeKey(first), modifiers | ShiftBit, keys);
  } else if (final == '^' || final == '@') {  // rxvt: Ctrl, and Ctrl with Shift
    AddNamedKey(TildeKey(first), modifiers | ControlBit, keys);
  } else if (final == 'Z') {
    keys.Add(KeyStrokeOf(BackTab));
  }
  // Any other final: an unknown sequence, dropped.
}

void KeyDecoder::FinishSingleShift(std::uint8_t final, DecodedKeys& keys) const {
  const int modifiers = SequenceModifiers(true);
  if (CursorKey(final) != NoKey) {
    AddNamedKey(CursorKey(final), modifiers, keys);
  } else if (PfKey(final) != NoKey) {
    AddNamedKey(PfKey(final), modifiers, keys);
  } else if (RxvtCursorKey(final) != NoKey) {  // rxvt: Ctrl with a cursor key
    AddNamedKey(RxvtCursorKey(final), modifiers | ControlBit, keys);
  } else if (KeypadKey(final).Char != 0) {
    keys.Add(KeypadKey(final));
  }
}

}  // namespace Terminal
