// The main menu and the program's start and end, through the headless host.
#include <gtest/gtest.h>

#include <cstring>

#include "art/Artwork.h"
#include "screen/Screen.h"
#include "shell/Program.h"
#include "shell/State.h"
#include "support/Workspace.h"

namespace {

using Headless::Frame;

// Runs the whole program in a temporary folder with scripted keys and judges the menu by the
// screens it leaves. Each test gets a fresh Workspace holding the built program; Run returns the
// captured frames and how the run ended, and Last is the frame most tests look at. HighlightedItem
// finds the chosen item by matching these labels against the frame, and ShowsPicture compares a
// full screen with its artwork. The labels are indexed by item number from 1, so entry 0 is only a
// filler. The last test skips the start-up and calls the menu loop itself.
const char* const Labels[] = {"",        " intr0 ", "art1cls", "1ntrvws",
                              "rev1ews", "artw0rk", "  bbs  ", "  x1t  "};

// The item whose label the menu frame shows in the slot, or 0 when none or more than one does.
int HighlightedItem(const Frame& frame) {
  int found = 0;
  // Item 1 has its slot on row 14 and item 7 on row 20. The labels are padded to seven characters
  // because all seven cells are compared.
  for (int item = 1; item <= 7; item++) {
    if (frame.TextAt(60, 13 + item, 7) == Labels[item]) {
      // A second match means an old label was not blanked, and 0 makes the calling test fail.
      if (found != 0) return 0;
      found = item;
    }
  }
  return found;
}

bool ShowsPicture(const Frame& frame, const ScreenImage& image) {
  // The cells follow six leading bytes in the image; 4000 is 80 * 25 cells of two bytes, so
  // colours must match too.
  return std::memcmp(frame.Cells.data(), image.Bytes + 6, 4000) == 0;
}

class MainMenu : public ::testing::Test {
 protected:
  // The program unpacks its index from its own file at start and ends with an error if that file
  // is not in the folder.
  void SetUp() override { workspace.CopyBuiltProgram(); }
  Headless::RunResult Run(const std::string& keys) { return workspace.Run(keys); }
  Workspace workspace;
};

TEST_F(MainMenu, OpensOnTheFirstItemWithTheCursorHiddenAndParked) {
  const auto result = Run("");
  // With no keys the run stops at the first wait, so the last frame is the menu as it opens.
  ASSERT_TRUE(result.RanOutOfKeys);
  const Frame& menu = result.Last();
  EXPECT_EQ(HighlightedItem(menu), 1) << Headless::FrameText(menu);
  EXPECT_EQ(menu.AttrAt(60, 14) & 0x0F, 11);
  EXPECT_TRUE(menu.CursorHidden());
  EXPECT_EQ(menu.CursorColumn, 78);
  EXPECT_EQ(menu.CursorRow, 1);
  // Everything but the label is the menu picture.
  Frame expected = menu;
  std::memcpy(expected.Cells.data(), MenuScreen.Bytes + 6, 4000);
  // The label's cells, character and attribute, are taken from the frame itself, so the comparison
  // below judges only the rest.
  for (int column = 60; column <= 66; column++) {
    const int offset = Frame::Offset(column, 14);
    expected.Cells[static_cast<std::size_t>(offset)] = menu.Cells[static_cast<std::size_t>(offset)];
    expected.Cells[static_cast<std::size_t>(offset + 1)] =
        menu.Cells[static_cast<std::size_t>(offset + 1)];
  }
  EXPECT_EQ(menu.Cells, expected.Cells)
      << Headless::FrameText(menu) << Headless::FrameAttributes(menu);
}

TEST_F(MainMenu, UpAndDownWrapAroundAndCapitalsHAndPMoveToo) {
  struct Case {
    const char* keys;
    int item;
  };
  // H and P are character codes 72 and 80, the same numbers as the scan codes of Up and Down, so
  // they move as well. Seven steps down from item 1 come round to 1 again.
  const Case cases[] = {{"Up", 7},
                        {"Up Down", 1},
                        {"Down Down", 3},
                        {"Up Up", 6},
                        {"H", 7},
                        {"P P P", 4},
                        {"Down Down Down Down Down Down", 7},
                        {"Down Down Down Down Down Down Down", 1}};
  for (const Case& c : cases) {
    const auto result = Run(c.keys);
    EXPECT_EQ(HighlightedItem(result.Last()), c.item) << c.keys;
  }
}

TEST_F(MainMenu, OtherKeysDoNothing) {
  // Lower-case h and p are 104 and 112, which match no arrow code, so only the first Down moves.
  const auto result = Run("Down h p Space Left F1 Right x 7 PgDn");
  ASSERT_TRUE(result.RanOutOfKeys);
  // A key that is judged and dropped costs no new drawing: every later wait shows the same.
  for (std::size_t i = 2; i < result.Frames.size(); i++) {
    EXPECT_EQ(result.Frames[i].Cells, result.Frames[1].Cells) << "after key " << i;
  }
  EXPECT_EQ(HighlightedItem(result.Last()), 2);
}

TEST_F(MainMenu, EscapeEndsTheProgramFromAnyItem) {
  for (const char* keys : {"Esc", "Down Down Esc", "Up Esc"}) {
    const auto result = Run(keys);
    EXPECT_EQ(result.ExitCode, 0) << keys;
    const Frame& last = result.Last();
    EXPECT_TRUE(ShowsPicture(last, ExitScreen)) << keys;
    // The program hides the cursor while it runs and must hand it back visible, in its normal
    // shape, at the end.
    EXPECT_FALSE(last.CursorHidden());
    EXPECT_EQ(last.CursorStart, 0x05);
    EXPECT_EQ(last.CursorEnd, 0x06);
    EXPECT_EQ(last.CursorColumn, 1);
    EXPECT_EQ(last.CursorRow, 23);
  }
}

TEST_F(MainMenu, EnterOnExitEndsTheProgram) {
  const auto result = Run("Up Enter");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_TRUE(ShowsPicture(result.Last(), ExitScreen));
}

TEST_F(MainMenu, AnExtendedKeyWhoseSecondCodeIsEnterOrEscapeActsAsThatKey) {
  // Raw pairs of character and second code: the menu judges the code after the 0 just as it would
  // a plain key.
  const auto escape = Headless::Run({{{0, 27}}}, workspace.Path());
  EXPECT_EQ(escape.ExitCode, 0);
  const auto enter = Headless::Run({{{0, 72}}, {{0, 13}}}, workspace.Path());
  EXPECT_EQ(enter.ExitCode, 0);  // Up, then Enter on "x1t"
}

TEST_F(MainMenu, ReopensOnTheItemLastChosen) {
  const auto result = Run("Down Down Enter Esc");
  ASSERT_TRUE(result.RanOutOfKeys);
  EXPECT_EQ(HighlightedItem(result.Last()), 3);
}

TEST_F(MainMenu, KeysTypedAheadWhenLeavingASectionAreDropped) {
  const auto result = Run("Down Enter Esc+Down+Down");
  ASSERT_TRUE(result.RanOutOfKeys);
  // The two Downs come in together with Esc; had they survived, the menu would stand on item 4.
  EXPECT_EQ(HighlightedItem(result.Last()), 2);
}

TEST_F(MainMenu, FirstPassBlanksSixColumnsLaterPassesSeven) {
  // A menu whose last label was drawn on row 14 by the start-up: six spaces blank 60-65 only.
  ResetProgramState();
  Pc::ResetMachine();
  StartConsole();
  // The state must be set after the reset above, which would wipe it.
  State.MenuItem = 3;
  State.MenuRow = 14;
  State.MenuLabel.Assign("      ");
  // Eight cells are marked so that the widths can be told apart: six spaces leave two marks on row
  // 14, seven would leave one.
  for (int column = 60; column <= 67; column++) VideoBuffer()[Frame::Offset(column, 14)] = '#';
  Headless::Call(RunMainMenu, workspace.Path(), Headless::Keys("Down"));
  EXPECT_EQ(Headless::CaptureFrame().TextAt(60, 14, 8), "      ##");
  EXPECT_EQ(Headless::CaptureFrame().TextAt(60, 16, 7), "       ");  // blanked by the 2nd pass
  EXPECT_EQ(Headless::CaptureFrame().TextAt(60, 17, 7), "rev1ews");
}

}  // namespace
