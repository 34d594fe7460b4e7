// The console's key events as PC keystrokes, and the cursor position report among them.
#include "host/console/Keys.h"

#include "platform/PcKeyboard.h"

namespace Console {

namespace {

// A key without a character of its own (or whose character the PC gives with its own scan code),
// by its virtual-key code.
struct NamedKey {
  std::uint16_t VirtualKey;
  Pc::KeyStroke Key;
};

constexpr NamedKey NamedKeys[] = {
    {0x26, {0, 72}},  {0x28, {0, 80}}, {0x25, {0, 75}},  {0x27, {0, 77}},   // arrows
    {0x21, {0, 73}},  {0x22, {0, 81}}, {0x24, {0, 71}},  {0x23, {0, 79}},   // PgUp PgDn Home End
    {0x2D, {0, 82}},  {0x2E, {0, 83}},                                      // Insert Delete
    {0x0D, {13, 28}}, {0x1B, {27, 1}}, {0x08, {8, 14}},  {0x09, {9, 15}},   // Enter Esc BS Tab
    {0x70, {0, 59}},  {0x71, {0, 60}}, {0x72, {0, 61}},  {0x73, {0, 62}},   // F1-F4
    {0x74, {0, 63}},  {0x75, {0, 64}}, {0x76, {0, 65}},  {0x77, {0, 66}},   // F5-F8
    {0x78, {0, 67}},  {0x79, {0, 68}}, {0x7A, {0, 133}}, {0x7B, {0, 134}},  // F9-F12
};

constexpr std::uint16_t VirtualKeyC = 0x43;
constexpr std::uint16_t VirtualKeyCancel = 0x03;  // Ctrl-Break
constexpr std::uint16_t VirtualKeyPause = 0x13;

// True when a Ctrl key is held (and no AltGr, which Windows reports as Ctrl and right Alt).
bool ControlHeld(std::uint32_t modifiers) {
  const bool control = (modifiers & (LeftCtrl | RightCtrl)) != 0;
  return control && (modifiers & RightAlt) == 0;
}

// The keystroke of a typed character: its code page 437 byte and the scan code of its key (the
// console's, else the US keyboard's); nothing for a character the PC cannot show.
KeyDown CharacterKey(const KeyEvent& event) {
  const char16_t unit = event.Character;
  std::uint8_t byte = 0;
  if (unit < 0x20) {
    byte = static_cast<std::uint8_t>(unit);  // Ctrl with a letter: the control code itself
  } else if (unit < 0xD800 || unit > 0xDFFF) {
    byte = PcKeyboard::Cp437ByteOf(unit);
  }
  if (byte == 0) return {};
  std::uint8_t scan = static_cast<std::uint8_t>(event.ScanCode);
  if (scan == 0 || event.ScanCode > 0x7F) {
    scan = byte < 0x20   ? PcKeyboard::ScanCodeOf(static_cast<char>('a' + byte - 1))
           : byte < 0x80 ? PcKeyboard::ScanCodeOf(static_cast<char>(byte))
                         : std::uint8_t{0};
  }
  return {KeyMeaning::Keystroke, {byte, scan}};
}

// True when the event types the character.
bool Types(const InputEvent& event, char16_t character) {
  return event.Type == InputEvent::Key && event.Keystroke.Down &&
         event.Keystroke.Character == character;
}

}  // namespace

KeyDown TranslateKey(const KeyEvent& event) {
  if (!event.Down) return {};
  const bool control = ControlHeld(event.Modifiers);
  if (event.VirtualKey == VirtualKeyCancel || (control && event.VirtualKey == VirtualKeyPause) ||
      (control && event.VirtualKey == VirtualKeyC) || event.Character == 0x03) {
    return {KeyMeaning::Break, {0, 0}};
  }
  for (const NamedKey& key : NamedKeys) {
    if (key.VirtualKey == event.VirtualKey) return {KeyMeaning::Keystroke, key.Key};
  }
  if (event.Character != 0) return CharacterKey(event);
  return {};
}

AnswerSpan FindPositionReport(const InputEvent* events, int count, int from) {
  for (int first = from; first < count; first++) {
    if (!Types(events[first], u'\x1b')) continue;
    // ESC [ digits ; digits R, over the presses; releases between them belong to the answer.
    int stage = 0;  // 0: '[' due, 1: row digits, 2: column digits
    int digits = 0;
    for (int at = first + 1; at < count; at++) {
      const InputEvent& event = events[at];
      if (event.Type != InputEvent::Key) break;
      if (!event.Keystroke.Down) continue;
      const char16_t c = event.Keystroke.Character;
      if (stage == 0 && c == u'[') {
        stage = 1;
      } else if (stage > 0 && c >= u'0' && c <= u'9') {
        digits++;
      } else if (stage == 1 && c == u';' && digits > 0) {
        stage = 2;
        digits = 0;
      } else if (stage == 2 && c == u'R' && digits > 0) {
        int end = at + 1;
        if (end < count && events[end].Type == InputEvent::Key && !events[end].Keystroke.Down &&
            events[end].Keystroke.Character == u'R') {
          end++;
        }
        return {first, end};
      } else {
        break;
      }
    }
  }
  return {};
}

}  // namespace Console
