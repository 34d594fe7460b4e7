// The page's text layer: rows as UTF-8, which rows are art (hidden from screen readers), and
// what the live region says after each key of a real tour of the program.
#include "host/web/ScreenText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/PcKeyboard.h"
#include "support/Workspace.h"

namespace {

using Row = std::array<std::uint8_t, Pc::ScreenColumns * 2>;

// A row of cells showing text (UTF-8, code page 437's glyphs), padded with blanks.
Row RowOf(const std::string& text) {
  Row row{};
  const char* at = text.c_str();
  for (std::size_t column = 0; column < Pc::ScreenColumns; column++) {
    const std::uint32_t code = *at != '\0' ? PcKeyboard::NextCodePoint(at) : ' ';
    row[column * 2] = PcKeyboard::Cp437ByteOf(code);
    row[column * 2 + 1] = 0x07;
  }
  return row;
}

// A row's text as RowText writes it, trailing blanks dropped.
std::string TextOf(const std::uint8_t* row) {
  char text[Web::RowTextBytes];
  std::string line(text, static_cast<std::size_t>(Web::RowText(row, text)));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(ScreenText, RowsAreTheirGlyphsInUtf8) {
  const Row row = RowOf("╞»  ((01······sable speaks))    «╡ café £");
  EXPECT_EQ(TextOf(row.data()), "╞»  ((01······sable speaks))    «╡ café £");
  // Bytes 0 and 255 show as blanks; a row of three-byte glyphs fills the room exactly.
  Row blocks{};
  for (std::size_t column = 0; column < Pc::ScreenColumns; column++) blocks[column * 2] = 0xDB;
  blocks[0] = 0;
  blocks[2] = 255;
  char text[Web::RowTextBytes];
  EXPECT_EQ(Web::RowText(blocks.data(), text), 2 + 78 * 3);
  EXPECT_EQ(TextOf(RowOf(std::string(160, 'x').c_str()).data()), std::string(80, 'x'));
}

TEST(ScreenText, ArtRowsHoldNoWord) {
  struct Case {
    const char* Text;
    bool Art;
  };
  const Case cases[] = {
      {"", true},  // blank: nothing to read
      {"  ───────────────────────────────────────────", true},
      {"       █▓▓▓▓▓█▀▀▀ █▓▓█     █▓▓█ ▓░░█     ▀  ▀   ▀▀▀▀▀▀▓▒▒█ │", true},
      {"     │ ······························ │       ▌██                      ████", true},
      {"   ░▒▓ a ░▒▓ I ▓ 5 ▓ ·", true},  // lone marks in a picture are not words
      {"  ╘═══════════════════════════════════════════════════╧═══════════════╧═════╛", true},
      // Text rows, however boxed or beside art.
      {"    the text-mode               ███▄           ██████████▄ ┬", false},
      {" │  tallow                          │   ████████▄ ▄██████▄  ▓▓█  ▓  ▓   ▓█████▄", false},
      {"     ╞»  ((02············tinsel))    «╡        ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", false},
      {"  │  intro ······· editorial, news, greets ·········─»│     intr0     │ ███ │", false},
      {"     No. ─────────────────────────────────────────────────  -- tallow / zol 5", false},
      {" │           31 %                   │   ░░░░░░░░▄ ▀░░░░░░▀█ ▀░░▄        ▒▒▒▒▒▒▄█", false},
      {"     January. I draw in Blockwright, mostly after midnight. My mom knows now.", false},
      {"  Ça Ωμ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Web::IsArtRow(RowOf(c.Text).data()), c.Art) << c.Text;
  }
}

// The text of the rows SpokenRows picks, from the top, trailing blanks dropped.
std::vector<std::string> Said(const Headless::Frame& before, const Headless::Frame& now) {
  const std::uint32_t rows = Web::SpokenRows(before.Cells.data(), now.Cells.data());
  std::vector<std::string> said;
  for (int row = 0; row < Pc::ScreenRows; row++) {
    if ((rows >> row & 1u) != 0) said.push_back(TextOf(now.Cells.data() + row * 160));
  }
  return said;
}

// Whether some line of the list holds the text.
bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ScreenText, AfterEachKeyWhatTheReaderLooksForIsSaid) {
  Workspace workspace;
  workspace.CopyBuiltProgram();
  // Menu, Down, Down, the interviews' list, Down, Up, its first article, Down, Page Down.
  const Headless::RunResult run = workspace.Run("Down Down Enter Down Up Enter Down PgDn");
  ASSERT_GE(run.Frames.size(), 9u);
  const std::vector<Headless::Frame>& f = run.Frames;

  // The first screen after nothing: its text rows, not its art.
  Headless::Frame blank{};
  const std::vector<std::string> menu = Said(blank, f[0]);
  EXPECT_TRUE(Holds(menu, "intro ······· editorial, news, greets"));
  EXPECT_TRUE(Holds(menu, "up/down choose"));
  EXPECT_TRUE(Holds(menu, "issue five"));
  EXPECT_FALSE(Holds(menu, "█▓▓▓▓▓█▀▀▀"));  // a row of the logo alone

  // The menu's chosen entry, not the one the choice left.
  const std::vector<std::string> down = Said(f[0], f[1]);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_NE(down[0].find("articles ···· shading, colour, history, tools"), std::string::npos);
  EXPECT_NE(down[0].find("art1cls"), std::string::npos);

  // The list's chosen entry and what it is about; the entry the choice left is not said.
  const std::vector<std::string> list = Said(f[3], f[4]);
  ASSERT_EQ(list.size(), 2u) << Headless::FrameText(f[4]);
  EXPECT_NE(list[0].find("((02············tinsel))"), std::string::npos);
  EXPECT_NE(list[1].find("five questions for a newcomer"), std::string::npos);

  // A row down in an article: only the row that came in at the bottom, not the line counter.
  const std::vector<std::string> scroll = Said(f[6], f[7]);
  ASSERT_EQ(scroll.size(), 1u) << Headless::FrameText(f[7]);
  EXPECT_EQ(scroll[0], TextOf(f[7].Cells.data() + 23 * 160));

  // Page Down: the new page, every changed text row of it and nothing more.
  const std::vector<std::string> page = Said(f[7], f[8]);
  EXPECT_GE(page.size(), 10u);
  EXPECT_LE(page.size(), 17u);
  EXPECT_EQ(page.back(), TextOf(f[8].Cells.data() + 23 * 160));
}

TEST(ScreenText, AListThatScrollsPastItsHighlightSaysTheChosenEntry) {
  Workspace workspace;
  workspace.CopyBuiltProgram();
  // The articles' list, whose entries move past its highlight from the third on.
  const Headless::RunResult run = workspace.Run("Down Enter Down Down Up");
  ASSERT_GE(run.Frames.size(), 5u);
  const std::vector<Headless::Frame>& f = run.Frames;
  const char* const chosen[] = {"((02········16 colours))", "((03·····ascii vs ansi))",
                                "((02········16 colours))"};
  const char* const about[] = {"the theory of colour", "why pure ascii still matters",
                               "the theory of colour"};
  for (std::size_t key = 0; key < 3; key++) {
    const std::vector<std::string> said = Said(f[key + 2], f[key + 3]);
    ASSERT_EQ(said.size(), 2u) << key << ": " << said[0] << "\n" << said[1] << "\n" << said.back();
    EXPECT_NE(said[0].find(chosen[key]), std::string::npos) << said[0];
    EXPECT_NE(said[1].find(about[key]), std::string::npos) << said[1];
  }
}

TEST(ScreenText, NoMoreRowsThanTheBoundAreSaid) {
  std::array<std::uint8_t, Pc::ScreenBytes> before{};
  std::array<std::uint8_t, Pc::ScreenBytes> now{};
  for (int row = 0; row < Pc::ScreenRows; row++) {
    const Row line = RowOf("line " + std::string(1, static_cast<char>('a' + row)));
    std::copy(line.begin(), line.end(), now.data() + row * 160);
  }
  const std::uint32_t rows = Web::SpokenRows(before.data(), now.data());
  EXPECT_EQ(rows, (1u << Web::MostSpokenRows) - 1);
  EXPECT_EQ(Web::SpokenRows(now.data(), now.data()), 0u);
}

}  // namespace
