// The reader on the real Linux console: Debian's kernel in qemu, the reader on tty1 with
// TERM=linux, keys typed on the machine's keyboard. After every key the console must show the
// headless host's frame: on the VGA's text console, its text memory (B8000h) holds the PC's
// character and attribute bytes; on the framebuffer console (bochs-drm at 640x400), its pixels are
// the kernel's own font in the VGA's colours. Blinking cells may be in either phase of the
// reader's own blink. After the end the console is as the shell left it: cursor shown, colours
// reset, line wrap on.
#include <gtest/gtest.h>
#include <time.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/HostClock.h"
#include "host/headless/Headless.h"
#include "platform/Cp437.h"
#include "support/QemuMachine.h"
#include "support/Screens.h"
#include "support/Workspace.h"
#include "vga/Palette.h"

namespace {

// The walk: the menu, a section's list, its second article scrolled every way, back to the list,
// the first article, back to the menu and out.
const char* const WalkKeys =
    "Down Enter Down Enter Down Down PgDn Up End PgUp Home Esc Up Enter PgDn Esc Esc Esc";

// The machine's key for each of the walk's keys.
std::string QemuKey(const std::string& name) {
  if (name == "Enter") return "ret";
  if (name == "Esc") return "esc";
  if (name == "PgDn") return "pgdn";
  if (name == "PgUp") return "pgup";
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The walk's keys one by one.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

constexpr int Cells = 2000;
// How long one screen may take to come, on a loaded machine emulated without KVM; once one never
// came, the rest of the walk is only measured.
constexpr int FrameMilliseconds = 60000;
constexpr int MeasureMilliseconds = 3000;

// True when the PC's cell shows its character in the blink phase: a glyph that is not blank, in
// a colour other than its background, and not a blinking one in the hidden phase.
bool GlyphShows(std::uint8_t character, std::uint8_t attribute, bool blinkVisible) {
  const bool differs = (attribute & 0x0F) != ((attribute >> 4) & 0x07);
  const bool hidden = (attribute & 0x80) != 0 && !blinkVisible;
  return Pc::Cp437Glyphs[character] != 0x20 && differs && !hidden;
}

// True when a cell of the console's text memory shows the PC's cell in one blink phase or the
// other: the same character and colours (the blink bit clear, since the reader blinks by
// itself), or, where the PC's cell shows only its background, any blank in that background.
bool TextCellShows(const std::uint8_t* console, const std::uint8_t* pc) {
  for (const bool visible : {true, false}) {
    if (GlyphShows(pc[0], pc[1], visible)) {
      if (console[0] == pc[0] && console[1] == (pc[1] & 0x7F)) return true;
    } else if (!GlyphShows(console[0], console[1], true) && (console[1] & 0xF0) == (pc[1] & 0x70)) {
      return true;
    }
  }
  return false;
}

// True when the cell's 8x16 pixels of the framebuffer console show the PC's cell in one blink
// phase or the other: the font's glyph in the VGA's colours.
bool PixelCellShows(const Render::Image& screen, int column, int row, const std::uint8_t* pc,
                    const std::vector<std::uint8_t>& font) {
  for (const bool visible : {true, false}) {
    const bool glyph = GlyphShows(pc[0], pc[1], visible);
    const Vga::Rgb foreground = Vga::Palette[pc[1] & 0x0F];
    const Vga::Rgb background = Vga::Palette[(pc[1] >> 4) & 0x07];
    bool same = true;
    for (int y = 0; y < 16 && same; y++) {
      const std::uint8_t bits = font[static_cast<std::size_t>(pc[0] * 16 + y)];
      for (int x = 0; x < 8 && same; x++) {
        const bool set = glyph && (bits & (0x80 >> x)) != 0;
        same = screen.At(column * 8 + x, row * 16 + y) == (set ? foreground : background);
      }
    }
    if (same) return true;
  }
  return false;
}

// The character and attribute of a cell of the frame, counted from 0.
const std::uint8_t* PcCell(const Headless::Frame& frame, int cell) {
  return &frame.Cells[static_cast<std::size_t>(cell) * 2];
}

// A console as the walk reads it: how many of the frame's cells it shows right now (-1 when it
// cannot be read), and what it shows for a failure message.
struct ConsoleReader {
  std::function<int(const Headless::Frame&)> RightCells;
  std::function<std::string(const Headless::Frame&)> Difference;
};

// The text console: its text memory.
ConsoleReader TextConsole(QemuMachine& machine) {
  const auto memory = [&machine] { return machine.ReadMemory(0xB8000, 4000); };
  ConsoleReader reader;
  reader.RightCells = [memory](const Headless::Frame& frame) {
    const std::vector<std::uint8_t> text = memory();
    if (text.size() != 4000) return -1;
    int right = 0;
    for (int cell = 0; cell < Cells; cell++) {
      right += TextCellShows(&text[static_cast<std::size_t>(cell * 2)], PcCell(frame, cell));
    }
    return right;
  };
  reader.Difference = [memory](const Headless::Frame& frame) {
    const std::vector<std::uint8_t> text = memory();
    std::string lines;
    for (int cell = 0; cell < Cells && text.size() == 4000 && lines.size() < 2000; cell++) {
      const std::uint8_t* shown = &text[static_cast<std::size_t>(cell * 2)];
      if (TextCellShows(shown, PcCell(frame, cell))) continue;
      char line[96];
      std::snprintf(line, sizeof line, "column %d row %d: %02X %02X where the PC has %02X %02X\n",
                    cell % 80 + 1, cell / 80 + 1, shown[0], shown[1], PcCell(frame, cell)[0],
                    PcCell(frame, cell)[1]);
      lines += line;
    }
    return text.size() == 4000 ? lines : "the text memory cannot be read";
  };
  return reader;
}

// The framebuffer console: its screen, the cell under a cursor the PC shows left out (the console
// blinks it by itself).
ConsoleReader FramebufferConsole(QemuMachine& machine, const std::vector<std::uint8_t>& font) {
  const auto wrong = [&machine, &font](const Headless::Frame& frame, std::string* lines) {
    const Render::Image screen = machine.ScreenDump();
    if (screen.Width != 640 || screen.Height != 400) {
      if (lines != nullptr) {
        *lines = "the screen is " + std::to_string(screen.Width) + "x" +
                 std::to_string(screen.Height) + ", not 640x400";
      }
      return -1;
    }
    const int cursor =
        frame.CursorHidden() ? -1 : (frame.CursorRow - 1) * 80 + (frame.CursorColumn - 1);
    int right = 0;
    for (int cell = 0; cell < Cells; cell++) {
      if (cell == cursor ||
          PixelCellShows(screen, cell % 80, cell / 80, PcCell(frame, cell), font)) {
        right++;
      } else if (lines != nullptr && lines->size() < 2000) {
        char line[80];
        std::snprintf(line, sizeof line, "column %d row %d: not %02X %02X\n", cell % 80 + 1,
                      cell / 80 + 1, PcCell(frame, cell)[0], PcCell(frame, cell)[1]);
        *lines += line;
      }
    }
    return right;
  };
  ConsoleReader reader;
  reader.RightCells = [wrong](const Headless::Frame& frame) { return wrong(frame, nullptr); };
  reader.Difference = [wrong](const Headless::Frame& frame) {
    std::string lines;
    wrong(frame, &lines);
    return lines;
  };
  return reader;
}

// Waits up to the time until the console shows the frame; the cells it showed right at the end.
int WaitForFrame(const ConsoleReader& console, const Headless::Frame& frame, int milliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  int right = console.RightCells(frame);
  while (right != Cells && HostClock::NowMilliseconds() < deadline) {
    timespec pause{0, 50 * 1000000L};
    nanosleep(&pause, nullptr);
    right = console.RightCells(frame);
  }
  return right;
}

// Where the cursor is after that line: column 2 of row 24 (from 1), in the closing picture's blank
// rows.
constexpr int AfterTheEndCursor = 23 * 80 + 1;

// The closing picture with the line the machine writes after the end: 81 letters from the
// cursor on (row 23), in the console's default colours, the last wrapped onto the next row.
Headless::Frame AfterTheEnd(const Headless::Frame& closing) {
  Headless::Frame frame = closing;
  for (int cell = 22 * 80; cell <= 23 * 80; cell++) {
    frame.Cells[static_cast<std::size_t>(cell * 2)] = 'W';
    frame.Cells[static_cast<std::size_t>(cell * 2 + 1)] = 0x07;
  }
  frame.CursorColumn = 2;
  frame.CursorRow = 24;
  frame.CursorStart = 0;
  return frame;
}

class OnTheLinuxConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveQemu()) GTEST_SKIP() << "qemu-system-x86_64 is not installed (qemu-system-x86)";
    kernel_ = std::string(ZOL_LINUX_CONSOLE_MACHINE) + "/kernel/vmlinuz";
    initramfs_ = std::string(ZOL_LINUX_CONSOLE_MACHINE) + "/initramfs.cpio";
    ASSERT_FALSE(FileBytes(initramfs_).empty())
        << "no machine in " << ZOL_LINUX_CONSOLE_MACHINE << ": LinuxConsoleMachine.sh failed";
    expected_ = HeadlessFrames(WalkKeys);
    ASSERT_EQ(expected_.ExitCode, 0);
  }

  // Walks the console through the keys, each typed once the screen before it shows, and expects
  // every screen right; then the end. Prints the share of cells that were right.
  void Walk(QemuMachine& machine, const ConsoleReader& console) {
    const std::vector<std::string> keys = Words(WalkKeys);
    ASSERT_EQ(expected_.Frames.size(), keys.size() + 1);
    long right = 0;
    int wait = FrameMilliseconds;
    for (std::size_t i = 0; i + 1 < expected_.Frames.size(); i++) {
      const Headless::Frame& frame = expected_.Frames[i];
      const int shown = WaitForFrame(console, frame, wait);
      EXPECT_EQ(shown, Cells) << "after " << i << " keys"
                              << (i > 0 ? ", the last " + keys[i - 1] : "") << ":\n"
                              << console.Difference(frame) << "expected:\n"
                              << Headless::FrameText(frame);
      if (shown != Cells) wait = MeasureMilliseconds;
      right += shown;
      ASSERT_TRUE(machine.SendKey(QemuKey(keys[i]))) << machine.Problem();
    }
    ASSERT_TRUE(machine.WaitForSerial("zol-console: exit", FrameMilliseconds)) << machine.Problem();
    EXPECT_NE(machine.Serial().find("zol-console: exit 0\r\n"), std::string::npos)
        << machine.Serial();
    ASSERT_TRUE(machine.WaitForSerial("wrote after the end", FrameMilliseconds))
        << machine.Problem();
    const Headless::Frame after = AfterTheEnd(expected_.Last());
    const int shown = WaitForFrame(console, after, wait);
    EXPECT_EQ(shown, Cells) << "after the end:\n" << console.Difference(after);
    right += shown;
    const long all = static_cast<long>(expected_.Frames.size()) * Cells;
    std::printf("cells right on the console: %ld of %ld (%.1f %%)\n", right, all,
                100.0 * static_cast<double>(right) / static_cast<double>(all));
  }

  std::string kernel_;
  std::string initramfs_;
  Headless::RunResult expected_;
};

// The kernel's own line: the serial line as the console of its messages, so that tty1 holds
// nothing but the reader.
const char* const KernelLine = "console=ttyS0 quiet loglevel=1 panic=-1 logo.nologo";

TEST_F(OnTheLinuxConsole, TheTextConsoleHoldsThePcsOwnBytes) {
  Workspace folder;
  QemuMachine machine(folder.Path(), kernel_, initramfs_, KernelLine);
  ASSERT_TRUE(machine.Started()) << machine.Problem();
  ASSERT_TRUE(machine.WaitForSerial("zol-console: text console", FrameMilliseconds))
      << machine.Problem();
  Walk(machine, TextConsole(machine));
  // The cursor's start and end lines (CRT controller registers 0Ah, 0Bh): shown when the start
  // is enabled (bit 5 clear) and not below the end.
  const std::string serial = machine.Serial();
  int start = -1, end = -1;
  const std::size_t at = serial.find("zol-console: cursor ");
  ASSERT_NE(at, std::string::npos) << serial;
  ASSERT_EQ(std::sscanf(serial.c_str() + at, "zol-console: cursor %d %d", &start, &end), 2);
  EXPECT_TRUE((start & 0x20) == 0 && (start & 0x1F) <= (end & 0x1F))
      << "the cursor is hidden after the end: start " << start << ", end " << end;
  // The VGA draws its cursor in the foreground colour of the cell under it.
  const std::vector<std::uint8_t> text = machine.ReadMemory(0xB8000, 4000);
  ASSERT_EQ(text.size(), 4000u);
  const std::uint8_t attribute = text[(AfterTheEndCursor * 2) + 1];
  EXPECT_NE(attribute & 0x0F, (attribute >> 4) & 0x07)
      << "the cursor's cell has the attribute " << static_cast<int>(attribute);
}

TEST_F(OnTheLinuxConsole, TheFramebufferConsoleDrawsThePcsScreenInTheKernelsFont) {
  const std::vector<std::uint8_t> font = KernelFont8x16(kernel_);
  ASSERT_EQ(font.size(), 4096u) << "no 8x16 font in " << kernel_;
  Workspace folder;
  QemuMachine machine(folder.Path(), kernel_, initramfs_,
                      std::string(KernelLine) + " video=640x400 zol.console=framebuffer");
  ASSERT_TRUE(machine.Started()) << machine.Problem();
  ASSERT_TRUE(machine.WaitForSerial("zol-console: framebuffer console", FrameMilliseconds))
      << machine.Problem();
  Walk(machine, FramebufferConsole(machine, font));
  // The console blinks its cursor in the foreground colour of the cell under it: within the wait
  // some pixel of that cell must be lit.
  const auto cursorLit = [&machine] {
    const Render::Image screen = machine.ScreenDump();
    if (screen.Width != 640 || screen.Height != 400) return false;
    const int left = AfterTheEndCursor % 80 * 8;
    const int top = AfterTheEndCursor / 80 * 16;
    for (int y = top; y < top + 16; y++) {
      for (int x = left; x < left + 8; x++) {
        if (screen.At(x, y) != Vga::Palette[0]) return true;
      }
    }
    return false;
  };
  bool lit = cursorLit();
  for (const long long deadline = HostClock::NowMilliseconds() + FrameMilliseconds;
       !lit && HostClock::NowMilliseconds() < deadline;) {
    lit = cursorLit();
  }
  EXPECT_TRUE(lit) << "no cursor after the end";
}

}  // namespace
