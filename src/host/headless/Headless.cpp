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
#include "shell/Program.h"
#include "shell/State.h"

namespace Headless {

namespace {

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
      if (key.Char == 0x03 && key.Scan == 0x46) {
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
  const std::vector<KeyGroup>& keys_;
  RunResult& result_;
  std::size_t next_ = 0;
};

// The keystroke of a key name.
Pc::KeyStroke KeyNamed(const std::string& name) {
  static const std::map<std::string, Pc::KeyStroke> named = {
      {"Up", {0, 72}},     {"Down", {0, 80}}, {"Left", {0, 75}},   {"Right", {0, 77}},
      {"PgUp", {0, 73}},   {"PgDn", {0, 81}}, {"Home", {0, 71}},   {"End", {0, 79}},
      {"Enter", {13, 28}}, {"Esc", {27, 1}},  {"Space", {32, 57}}, {"Break", {0x03, 0x46}},
      {"F1", {0, 59}},     {"F2", {0, 60}},   {"F3", {0, 61}},     {"F4", {0, 62}},
      {"F5", {0, 63}},     {"F6", {0, 64}},   {"F7", {0, 65}},     {"F8", {0, 66}},
      {"F9", {0, 67}},     {"F10", {0, 68}},
  };
  const auto found = named.find(name);
  if (found != named.end()) return found->second;
  if (name.size() == 1) return {static_cast<std::uint8_t>(name[0]), 0};
  throw std::invalid_argument("unknown key name: " + name);
}

}  // namespace

std::string Frame::TextAt(int column, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; i++) {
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
      text.push_back(Hex[attribute >> 4]);
      text.push_back(Hex[attribute & 0x0F]);
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace Headless
