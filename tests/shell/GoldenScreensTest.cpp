// Whole screens of the real program, kept as text beside the tests so that a change of the art or
// of what the program draws shows in review as a readable diff. Run the tests with
// ZOL_UPDATE_GOLDEN=1 to write the files anew after an intended change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Workspace.h"

namespace {

std::string GoldenPath(const std::string& name) {
  return std::string(ZOL_TESTS) + "/golden/" + name + ".txt";
}

// A frame as the golden files hold it: the glyphs, a blank line, the attributes, the cursor.
std::string GoldenText(const Headless::Frame& frame) {
  std::ostringstream text;
  text << Headless::FrameText(frame) << "\n"
       << Headless::FrameAttributes(frame) << "\ncursor " << int{frame.CursorColumn} << ","
       << int{frame.CursorRow} << (frame.CursorHidden() ? " hidden" : " shown") << "\n";
  return text.str();
}

TEST(GoldenScreens, MatchTheFilesBesideTheTests) {
  struct Case {
    const char* name;
    const char* keys;
  };
  const Case cases[] = {
      {"menu-after-down", "Down"},
      {"list-interviews", "Down Down Enter"},
      {"viewer-sable-speaks-page-2", "Down Down Enter Enter PgDn"},
      {"exit", "Esc"},
  };
  const bool update = std::getenv("ZOL_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    Workspace workspace;
    workspace.CopyBuiltProgram();
    const std::string actual = GoldenText(workspace.Run(c.keys).Last());
    if (update) {
      std::ofstream(GoldenPath(c.name), std::ios::binary) << actual;
      continue;
    }
    std::ifstream in(GoldenPath(c.name), std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << c.name << " (ZOL_UPDATE_GOLDEN=1 writes it anew)";
  }
}

}  // namespace
