// The headless host: the program runs in the test's own thread; its end and the end of the
// scripted keys unwind back to Run as exceptions of the host's own, never of the magazine's code.
#include "host/headless/Headless.h"

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "host/RunMagazine.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/PcKeyboard.h"
#include "shell/Program.h"
#include "shell/State.h"

namespace Headless {

namespace {

// The keystroke the scripts name the break key by (Ctrl with Scroll Lock, as the PC's Ctrl-Break
// is read); the host sets the break flag for it instead of typing it.
constexpr Pc::KeyStroke BreakKey{0x03, 0x46};

// Thrown through the program when it ends, and when it waits after the last key group.
struct ProgramEnded {
  int ExitCode;
};
struct KeysRanOut {};

class ScriptedHost : public Pc::Host {
 public:
  ScriptedHost(const std::vector<KeyGroup>& keys, RunResult& result)
      : keys_(keys), result_(result) {}

  void WaitForKey() override {
    result_.Frames.push_back(CaptureFrame());
    if (next_ == keys_.size()) throw KeysRanOut{};
    for (const Pc::KeyStroke& key : keys_[next_]) {
      if (key.Char == BreakKey.Char && key.Scan == BreakKey.Scan) {
        Pc::BreakPending = 1;  // the break key sets the flag; it is no keystroke
      } else {
        Pc::PushKey(key);
      }
    }
    next_++;
  }
  void CollectTypedKeys() override {}
  void Beep() override {}
  [[noreturn]] void EndProgram(int exitCode) override { throw ProgramEnded{exitCode}; }

 private:
  // Both refer to objects of the caller, which must outlive the host; frames already recorded
  // therefore survive the unwinding.
  const std::vector<KeyGroup>& keys_;
  RunResult& result_;
  std::size_t next_ = 0;
};

// The keystroke of a key name: a named key of the PC's keyboard, the space bar, the break key, or
// one printable character.
Pc::KeyStroke KeyNamed(const std::string& name) {
  using namespace PcKeyboard;
  static const std::map<std::string, NamedKey> named = {
      {"Up", Up},         {"Down", Down}, {"Left", Left}, {"Right", Right}, {"PgUp", PageUp},
      {"PgDn", PageDown}, {"Home", Home}, {"End", End},   {"Enter", Enter}, {"Esc", Escape},
      {"F1", F1},         {"F2", F2},     {"F3", F3},     {"F4", F4},       {"F5", F5},
      {"F6", F6},         {"F7", F7},     {"F8", F8},     {"F9", F9},       {"F10", F10},
  };
  const auto found = named.find(name);
  if (found != named.end()) return KeyStrokeOf(found->second);
  if (name == "Space") return CharacterKeyStroke(' ');
  if (name == "Break") return BreakKey;
  if (name.size() == 1 && CharacterKeyStroke(static_cast<std::uint8_t>(name[0])).Char != 0) {
    return CharacterKeyStroke(static_cast<std::uint8_t>(name[0]));
  }
  throw std::invalid_argument("unknown key name: " + name);
}

}  // namespace

std::string Frame::TextAt(int column, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; i++) {
    // Cells of consecutive rows adjoin, so a run past column 80 goes on in the next row: from (80,
    // 1) the offsets are 158, then 160, which is (1, 2). The index is not checked; the caller
    // keeps the run inside the screen.
    text.push_back(static_cast<char>(Cells[static_cast<std::size_t>(Offset(column, row) + 2 * i)]));
  }
  return text;
}

std::vector<KeyGroup> Keys(const std::string& names) {
  std::vector<KeyGroup> groups;
  std::istringstream words(names);
  std::string word;
  while (words >> word) {
    KeyGroup group;
    // Split at its plus sign, this word would yield one empty part, which KeyNamed rejects. For
    // the same reason "+a" throws, while "a+" gives just the one key.
    if (word == "+") {
      group.push_back(KeyNamed(word));  // the plus key itself
    } else {
      std::istringstream parts(word);
      std::string part;
      while (std::getline(parts, part, '+')) group.push_back(KeyNamed(part));
    }
    groups.push_back(group);
  }
  return groups;
}

Frame CaptureFrame() {
  Frame frame{};
  std::memcpy(frame.Cells.data(), Pc::Hardware.ColourText, Pc::ScreenBytes);
  // The hardware counts the cursor from 0, a Frame from 1.
  frame.CursorColumn = static_cast<std::uint8_t>(Pc::Hardware.CursorColumn + 1);
  frame.CursorRow = static_cast<std::uint8_t>(Pc::Hardware.CursorRow + 1);
  frame.CursorStart = Pc::Hardware.CursorStart;
  frame.CursorEnd = Pc::Hardware.CursorEnd;
  return frame;
}

RunResult Run(const std::vector<KeyGroup>& keys, const std::string& directory) {
  RunResult result;
  ScriptedHost host(keys, result);
  ResetProgramState();
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(directory.c_str());
  try {
    RunMagazineOn(host, DiskPace::Unpaced);
  } catch (const ProgramEnded& ended) {
    result.ExitCode = ended.ExitCode;
    result.Frames.push_back(CaptureFrame());
  } catch (const KeysRanOut&) {
    result.RanOutOfKeys = true;
  }
  Pc::AttachHost(nullptr);
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(nullptr);
  return result;
}

int Call(const std::function<void()>& procedure, const std::string& directory,
         const std::vector<KeyGroup>& keys) {
  RunResult result;
  ScriptedHost host(keys, result);
  Dos::SetCurrentDirectory(directory.c_str());
  Pc::AttachHost(&host);
  // Stays -1 both when the procedure returns normally and when it waits for a key beyond the
  // script; the recorded frames are discarded with the local result.
  int exitCode = -1;
  try {
    procedure();
  } catch (const ProgramEnded& ended) {
    exitCode = ended.ExitCode;
  } catch (const KeysRanOut&) {
  }
  Pc::AttachHost(nullptr);
  Dos::CloseAllFiles();
  Dos::SetCurrentDirectory(nullptr);
  return exitCode;
}

std::string FrameText(const Frame& frame) {
  std::string text;
  for (int row = 1; row <= 25; row++) {
    for (int column = 1; column <= 80; column++) {
      char glyph[3];
      const int length = Pc::EncodeGlyphUtf8(frame.CharAt(column, row), glyph);
      // The glyph buffer is appended by its returned length, since glyphs differ in their number
      // of bytes.
      text.append(glyph, static_cast<std::size_t>(length));
    }
    text.push_back('\n');
  }
  return text;
}

std::string FrameAttributes(const Frame& frame) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string text;
  for (int row = 1; row <= 25; row++) {
    for (int column = 1; column <= 80; column++) {
      const std::uint8_t attribute = frame.AttrAt(column, row);
      // High digit first, without separators: 0x1F becomes "1F", and column c starts at character
      // 2 * (c - 1) of its line.
      text.push_back(Hex[attribute >> 4]);
      text.push_back(Hex[attribute & 0x0F]);
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace Headless
