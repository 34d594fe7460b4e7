// The page's key translation. Scan codes are those of the PC's keyboard (set 1, US layout).
#include "host/web/WebKeys.h"

#include <string>

#include "platform/PcKeyboard.h"

namespace Web {

namespace {

// A key without a character of its own, by KeyboardEvent's name for it.
struct PageKey {
  std::string_view Name;
  PcKeyboard::NamedKey Key;
};

// Tab is not among them: it moves the page's focus between the screen and the page's controls.
constexpr PageKey PageKeys[] = {
    {"ArrowUp", PcKeyboard::Up},          {"ArrowDown", PcKeyboard::Down},
    {"ArrowLeft", PcKeyboard::Left},      {"ArrowRight", PcKeyboard::Right},
    {"PageUp", PcKeyboard::PageUp},       {"PageDown", PcKeyboard::PageDown},
    {"Home", PcKeyboard::Home},           {"End", PcKeyboard::End},
    {"Insert", PcKeyboard::Insert},       {"Delete", PcKeyboard::Delete},
    {"Enter", PcKeyboard::Enter},         {"Escape", PcKeyboard::Escape},
    {"Backspace", PcKeyboard::Backspace},
};

// The character a key of the US layout types unshifted, by KeyboardEvent's code for the key
// ("KeyQ" 'q', "Digit7" '7', "Slash" '/'); 0 for a code of no such key.
char UsCharacterOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  struct Punctuation {
    std::string_view Code;
    char Character;
  };
  constexpr Punctuation Keys[] = {
      {"Space", ' '},        {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['},
      {"BracketRight", ']'}, {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},
      {"Backslash", '\\'},   {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},
  };
  for (const Punctuation& key : Keys) {
    if (key.Code == code) return key.Character;
  }
  return 0;
}

// The one code point key holds, or 0 when it holds none or more (a named key such as "Shift").
std::uint32_t SingleCodePoint(std::string_view key) {
  if (key.empty()) return 0;
  const std::string text(key);
  const char* at = text.c_str();
  const std::uint32_t code = PcKeyboard::NextCodePoint(at);
  return *at == '\0' ? code : 0;
}

// Whether the key is the letter C, by the character it types or, on a layout without Latin
// letters, by its place.
bool IsLetterC(std::string_view code, std::string_view key) {
  if (key == "c" || key == "C") return true;
  const bool latinLetter =
      key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
  return !latinLetter && code == "KeyC";
}

// The keystroke of a printable character typed on the key at code, or Nothing.
KeyDown PrintableKey(std::string_view code, std::string_view key) {
  Pc::KeyStroke stroke = PcKeyboard::CharacterKeyStroke(SingleCodePoint(key));
  if (stroke.Char == 0) return {};
  const std::uint8_t placed = PcKeyboard::ScanCodeOf(UsCharacterOf(code));
  if (placed != 0) stroke.Scan = placed;  // the key in that place on the US keyboard
  return {KeyMeaning::Keystroke, stroke};
}

}  // namespace

KeyDown TranslateKey(std::string_view code, std::string_view key, int modifiers) {
  const bool altGraph = (modifiers & AltGraphHeld) != 0;
  const bool control = (modifiers & ControlHeld) != 0 && !altGraph;
  const bool shortcut = control || (((modifiers & (AltHeld | MetaHeld)) != 0) && !altGraph);
  if (key == "Pause" || key == "Cancel" || code == "Pause") return {KeyMeaning::Break, {0, 0}};
  if (control && IsLetterC(code, key)) return {KeyMeaning::Break, {0, 0}};
  if (shortcut) return {};  // the browser's and the desktop's shortcuts stay theirs
  for (const PageKey& named : PageKeys) {
    if (named.Name == key) return {KeyMeaning::Keystroke, PcKeyboard::KeyStrokeOf(named.Key)};
  }
  return PrintableKey(code, key);
}

}  // namespace Web
