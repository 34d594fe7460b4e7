// The console host's choice of how to draw, over its console seam: VT sequences where the console
// answers the cursor position question in time, the classic calls where it answers nothing (as
// Wine's does), answers late or refuses VT processing; keys typed meanwhile are kept.
#include "host/console/OutputChoice.h"

#include <gtest/gtest.h>

#include "host/HostClock.h"
#include "host/console/FakeConsole.h"

namespace {

using Console::OutputPath;
using ConsoleTest::FakeConsole;

TEST(OutputChoice, AConsoleThatAnswersTakesVtSequences) {
  FakeConsole console;
  console.Queue(ConsoleTest::Typed(u"\x1b[1;1R"));
  const Console::OutputChoice choice = Console::ChooseOutputPath(console);
  EXPECT_EQ(choice.Path, OutputPath::VirtualTerminal);
  EXPECT_EQ(console.Text, "\x1b[6n");
  EXPECT_EQ(choice.KeptCount, 0);
}

TEST(OutputChoice, AnAnswerInPiecesAfterATypedKeyCountsAndTheKeyIsKept) {
  FakeConsole console;
  std::vector<Console::InputEvent> first = ConsoleTest::Keys("Down");
  const std::vector<Console::InputEvent> start = ConsoleTest::Typed(u"\x1b[3");
  first.insert(first.end(), start.begin(), start.end());
  console.Queue(first);
  console.Queue(ConsoleTest::Typed(u"0;1R"));
  const Console::OutputChoice choice = Console::ChooseOutputPath(console);
  EXPECT_EQ(choice.Path, OutputPath::VirtualTerminal);
  ASSERT_EQ(choice.KeptCount, 2);
  EXPECT_EQ(choice.Kept[0].Keystroke.VirtualKey, 0x28);
  EXPECT_TRUE(choice.Kept[0].Keystroke.Down);
}

TEST(OutputChoice, AConsoleThatAnswersNothingDrawsTheClassicWayAfterTheDeadline) {
  FakeConsole console;
  console.Asking = true;
  console.Queue(ConsoleTest::Keys("Enter"));
  const long long start = HostClock::NowMilliseconds();
  const Console::OutputChoice choice = Console::ChooseOutputPath(console, 60);
  EXPECT_GE(HostClock::NowMilliseconds() - start, 60);
  EXPECT_EQ(choice.Path, OutputPath::Classic);
  ASSERT_EQ(choice.KeptCount, 2) << "the key typed meanwhile is kept";
  EXPECT_EQ(choice.Kept[0].Keystroke.VirtualKey, 0x0D);
}

TEST(OutputChoice, AConsoleThatRefusesVtProcessingIsNotAsked) {
  FakeConsole console;
  console.TakesVirtualTerminal = false;
  console.Queue(ConsoleTest::Typed(u"\x1b[1;1R"));
  EXPECT_EQ(Console::ChooseOutputPath(console).Path, OutputPath::Classic);
  EXPECT_EQ(console.TextWrites, 0);
}

}  // namespace
