// The program flow: start-up, the main menu, the loop between a section's article list and the
// viewer, shutdown, and leaving while the disk waits.
#include "art/Art.h"
#include "edition/Edition.h"
#include "index/IndexReaders.h"
#include "list/ArticleList.h"
#include "platform/Dos.h"
#include "platform/Pc.h"
#include "screen/KeyCodes.h"
#include "screen/RunError.h"
#include "screen/Screen.h"
#include "shell/Extraction.h"
#include "shell/Program.h"
#include "shell/SectionTable.h"
#include "shell/State.h"
#include "viewer/Viewer.h"

namespace {

constexpr std::uint8_t MenuLabelColour = 11;
constexpr std::uint8_t MenuLabelColumn = 60;

// Start-up: hide the cursor, show the boot picture, unpack the index file, set up the menu.
void StartUp() {
  HideCursor();
  ClearVideoMemory();
  ShowScreenImage(BootScreen);
  ExtractIndexFile(IndexFileName, IndexFileLength);
  BindTextFile(State.IndexFile, IndexFileName);
  State.MenuItem = 1;
  State.MenuRow = 14;
  State.MenuLabel.Assign("      ");
}

// Waits for Enter, Escape, Up or Down with the cursor parked at the top right; returns the code.
std::uint8_t ReadMenuKey() {
  do {
    MoveCursor(78, 1);
    State.LastKey = ReadKey();
  } while (State.LastKey != KeyEnter && State.LastKey != KeyEscape && State.LastKey != KeyUp &&
           State.LastKey != KeyDown);
  return State.LastKey;
}

// The end under the closing picture: the cursor back below it, exit code 0.
[[noreturn]] void EndUnderClosingPicture() {
  ShowCursor();
  MoveCursor(1, 23);
  Pc::EndProgram(0);
}

// Shutdown: the closing picture, the index file deleted, the cursor back, exit code 0.
[[noreturn]] void ShutDown() {
  ClearVideoMemory();
  ShowScreenImage(ExitScreen);
  char name[80];
  State.IndexFile.Name.CopyTo(name);
  const Dos::ErrorCode error = Dos::Delete(name);
  if (error != Dos::Ok) RunError(error, FailurePlace::DeleteIndexFile);
  EndUnderClosingPicture();
}

// A section: the article list and the viewer, until Escape leaves the section.
void RunSection() {
  for (;;) {
    RunArticleList();
    if (State.LastKey == KeyEscape) return;
    LoadArticleEntry();
    ClearVideoMemory();
    ViewArticle(State.ArticleLines, State.SectionKey, State.ArticleTitle, State.ArticleAuthor,
                State.Choice);
    ShowScreenImage(ListScreen);
  }
}

}  // namespace

// The main menu: the current item's label moves in the menu picture's slot under Up and Down.
void RunMainMenu() {
  for (;;) {
    SetTextColor(MenuLabelColour);
    MoveCursor(MenuLabelColumn, static_cast<std::uint8_t>(State.MenuRow));
    WriteLine(State.MenuLabel);
    const SectionTableRow& item = SectionTable[State.MenuItem];
    State.MenuRow = item.Row;
    State.MenuLabel.Assign("       ");
    MoveCursor(MenuLabelColumn, static_cast<std::uint8_t>(State.MenuRow));
    WriteLine(item.Label);

    const std::uint8_t key = ReadMenuKey();
    if (key == KeyUp) {
      State.MenuItem =
          static_cast<std::uint8_t>(State.MenuItem == 1 ? MenuItems : State.MenuItem - 1);
    } else if (key == KeyDown) {
      State.MenuItem =
          static_cast<std::uint8_t>(State.MenuItem == MenuItems ? 1 : State.MenuItem + 1);
    } else {
      State.Choice = State.MenuItem;
      return;
    }
  }
}

void LeaveIfAskedWhileWaiting() {
  CheckBreak();
  if (!KeyTypedAhead(KeyEscape)) return;
  ClearVideoMemory();
  ShowScreenImage(ExitScreen);
  EndUnderClosingPicture();
}

void RunProgram() {
  StartConsole();
  StartUp();
  for (;;) {
    ClearVideoMemory();
    ShowScreenImage(MenuScreen);
    RunMainMenu();
    if (State.LastKey == KeyEscape) break;
    ClearVideoMemory();
    ShowScreenImage(ListScreen);
    State.ListIndex = 1;
    if (State.Choice == ExitItem) break;
    const SectionTableRow& section = SectionTable[State.Choice];
    State.SectionKey.Assign(section.SectionKey);
    State.EntryCount = section.EntryCount;
    LoadSectionList();
    RunSection();
    FlushKeyboard();
  }
  ShutDown();
}
