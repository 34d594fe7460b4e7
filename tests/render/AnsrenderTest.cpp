// The ansrender program: ANSI art with its SAUCE width and iCE colour flag, the edition's own
// pictures, raw screens, the options' effects, and clear errors with the conventional exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "art/Artwork.h"
#include "render/Picture.h"
#include "support/PngReader.h"
#include "tools/ArtFiles.h"

namespace {

using Vga::Rgb;

// Colours of the standard VGA palette: AA is a component at normal intensity, and the bright
// colours add 55 to all three components.
constexpr Rgb BrightWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb LightGrey{0xAA, 0xAA, 0xAA};
constexpr Rgb Blue{0x00, 0x00, 0xAA};
constexpr Rgb BrightRed{0xFF, 0x55, 0x55};
constexpr Rgb Black{0x00, 0x00, 0x00};

using AnsTest::ReadText;
using AnsTest::ToolRun;

// Runs ansrender with the arguments in the folder, capturing its output.
ToolRun Ansrender(const AnsTest::ScratchFolder& folder, const std::vector<std::string>& arguments) {
  return AnsTest::RunTool(ANSRENDER_PATH, arguments, folder, true);
}

// The picture in a PNG file of the folder.
Render::Image Png(const AnsTest::ScratchFolder& folder, const std::string& name) {
  return RenderTest::DecodePng(RenderTest::ReadBytes(folder.File(name)));
}

// A 40-column file: a full first row of blinking (or, with iCE, bright-backed) blue X on white,
// then a bright red block at the start of row 2.
std::string FortyColumnArt(std::uint8_t flags) {
  // The flags decide how bit 7 of an attribute is read: 0x01 makes it a bright background, 0x00
  // leaves it as blinking. The same art thus serves the tests of both readings.
  AnsTest::SauceFields sauce;
  sauce.Width = 40;
  sauce.Lines = 2;
  sauce.Flags = flags;
  // SGR 5 sets bit 7, 47 the light grey background and 34 the blue foreground. The X's fill the
  // row exactly, so the line break after them must not add an empty row: the art stays 2 rows
  // tall.
  return AnsTest::AnsFile("\x1B[0;5;47;34m" + std::string(40, 'X') + "\r\n\x1B[0;1;31m\xDB", sauce);
}

// True when every pixel of the rectangle has the colour.
bool AreaIs(const Render::Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
  // x1 and y1 lie just outside the rectangle, so a cell at column c covers c * 9 to c * 9 + 9. An
  // empty rectangle counts as having the colour.
  for (int y = y0; y < y1; y++) {
    for (int x = x0; x < x1; x++) {
      if (image.At(x, y) != colour) return false;
    }
  }
  return true;
}

// True when some pixel of the rectangle has the colour.
bool AreaHas(const Render::Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
  // The bounds work as in AreaIs, but an empty rectangle has no colour at all.
  for (int y = y0; y < y1; y++) {
    for (int x = x0; x < x1; x++) {
      if (image.At(x, y) == colour) return true;
    }
  }
  return false;
}

TEST(Ansrender, HonoursTheSauceWidthAndItsIceColourFlag) {
  AnsTest::ScratchFolder folder;
  folder.Write("ice.ans", FortyColumnArt(0x01));
  const ToolRun run = Ansrender(folder, {"ice.ans"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const Render::Image image = Png(folder, "ice.png");  // named after the art
  ASSERT_EQ(image.Width, 360);                         // 40 cells of 9 dots
  ASSERT_EQ(image.Height, 32);                         // 2 rows of 16 lines
  // Row 1: bright white behind every X (line 0 of an X is empty), blue in the glyphs, to the
  // 40th column; row 2: the red block, then nothing drawn.
  EXPECT_TRUE(AreaIs(image, 0, 0, 360, 1, BrightWhite));
  // The 40th cell starts at dot 39 * 9 = 351; blue there shows that the row was not cut or wrapped
  // earlier.
  EXPECT_TRUE(AreaHas(image, 351, 0, 360, 16, Blue));
  EXPECT_TRUE(AreaIs(image, 0, 16, 9, 32, BrightRed));
  EXPECT_TRUE(AreaIs(image, 9, 16, 360, 32, Black));
}

TEST(Ansrender, BitSevenBlinksWithoutTheFlagUnlessIceIsAskedFor) {
  AnsTest::ScratchFolder folder;
  folder.Write("blink.ans", FortyColumnArt(0x00));
  // Without iCE the off phase hides the glyphs and leaves their background. With iCE nothing
  // blinks, so the phase must make no difference.
  struct Case {
    std::vector<std::string> Options;
    Rgb Background;
    bool GlyphsShown;
  };
  const Case cases[] = {
      {{}, LightGrey, true},
      {{"--blink-phase", "off"}, LightGrey, false},
      {{"--ice"}, BrightWhite, true},
      {{"--ice", "--blink-phase", "off"}, BrightWhite, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.Options;
    // Each case writes the same out.png, so the exit code is asserted before the file is read;
    // otherwise the picture of the case before could be checked instead.
    arguments.insert(arguments.end(), {"--out", "out.png", "blink.ans"});
    const ToolRun run = Ansrender(folder, arguments);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Render::Image image = Png(folder, "out.png");
    // The number of options (0, 2, 1 or 3) tells the cases apart in a failure message.
    EXPECT_TRUE(AreaIs(image, 0, 0, 360, 1, c.Background)) << c.Options.size();
    EXPECT_EQ(AreaHas(image, 0, 0, 360, 16, Blue), c.GlyphsShown) << c.Options.size();
  }
}

TEST(Ansrender, ScaleAndAspectSetTheSize) {
  AnsTest::ScratchFolder folder;
  folder.Write("art.ans", FortyColumnArt(0x01));
  struct Case {
    std::vector<std::string> Options;
    // The aspect correction makes the picture 1.35 times as tall and leaves the width alone: 64
    // lines at scale 2 become 86.4, stored as 86.
    int Width, Height;
  };
  const Case cases[] = {
      {{"--scale", "2"}, 720, 64},
      {{"--aspect"}, 360, 43},  // 32 lines as 43.2
      {{"--scale", "2", "--aspect"}, 720, 86},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.Options;
    arguments.insert(arguments.end(), {"--out", "out.png", "art.ans"});
    const ToolRun run = Ansrender(folder, arguments);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Render::Image image = Png(folder, "out.png");
    EXPECT_EQ(image.Width, c.Width);
    EXPECT_EQ(image.Height, c.Height);
  }
}

TEST(Ansrender, ARegionRendersThoseCellsAsTheWholeArtShowsThem) {
  AnsTest::ScratchFolder folder;
  folder.Write("art.ans", FortyColumnArt(0x01));
  ASSERT_EQ(Ansrender(folder, {"--out", "whole.png", "art.ans"}).ExitCode, 0);
  // Columns 3 to 5 of row 1, and column 1 of rows 1 to 2, counted from 1.
  struct Case {
    const char* Region;
    int Column, Row, Columns, Rows;
  };
  for (const Case& c : {Case{"3,1,5,1", 2, 0, 3, 1}, Case{"1,1,1,2", 0, 0, 1, 2}}) {
    const ToolRun run = Ansrender(folder, {"--region", c.Region, "--out", "part.png", "art.ans"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Render::Image whole = Png(folder, "whole.png");
    const Render::Image part = Png(folder, "part.png");
    ASSERT_EQ(part.Width, c.Columns * 9) << c.Region;
    ASSERT_EQ(part.Height, c.Rows * 16) << c.Region;
    int wrong = 0;
    for (int y = 0; y < part.Height; y++) {
      for (int x = 0; x < part.Width; x++) {
        if (part.At(x, y) != whole.At(c.Column * 9 + x, c.Row * 16 + y)) wrong++;
      }
    }
    EXPECT_EQ(wrong, 0) << c.Region;
  }
  // A region beyond the art's 40x2 cells is an error of the file.
  const ToolRun beyond = Ansrender(folder, {"--region", "39,1,41,2", "art.ans"});
  EXPECT_EQ(beyond.ExitCode, 1);
  EXPECT_NE(beyond.Err.find("does not lie within its 40x2 cells"), std::string::npos) << beyond.Err;

  // Every column the tool renders may be named, the widest art's last too.
  AnsTest::SauceFields widest;
  widest.Width = 1024;
  widest.Lines = 1;
  folder.Write("widest.ans", AnsTest::AnsFile("hello", widest));
  const ToolRun last =
      Ansrender(folder, {"--region", "1000,1,1024,1", "--out", "last.png", "widest.ans"});
  ASSERT_EQ(last.ExitCode, 0) << last.Err;
  EXPECT_EQ(Png(folder, "last.png").Width, 25 * 9);
}

TEST(Ansrender, TheEditionsPicturesRenderWholeAsTheReaderStoresThem) {
  // The program's own copies of the pictures: Width x Height cells behind a 6-byte header. The
  // boot picture is 100 rows tall, of which the reader shows the first 25.
  for (const auto& [name, image] : {std::pair{"menu", MenuScreen}, std::pair{"boot", BootScreen}}) {
    SCOPED_TRACE(name);
    AnsTest::ScratchFolder folder;
    const ToolRun run = Ansrender(
        folder, {"--out", "out.png", std::string(ZOL_EDITION) + "/pictures/" + name + ".ans"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The header holds the width and then the height as 16-bit numbers, low byte first: bytes 0x50
    // 0x00 give 80 columns.
    const int columns = image.Bytes[0] | (image.Bytes[1] << 8);
    const int rows = image.Bytes[2] | (image.Bytes[3] << 8);
    // The cells start after the header and are drawn with default options, as the run above gives
    // none that change the drawing.
    const Render::Image stored = Render::RenderImage({image.Bytes + 6, columns, rows}, {});
    const Render::Image rendered = Png(folder, "out.png");
    EXPECT_EQ(rendered.Width, 720);
    EXPECT_EQ(rendered.Height, rows * 16);
    // Comparing all pixels checks each character and colour that the .ans file yields, which the
    // sizes alone would not.
    EXPECT_TRUE(rendered.Pixels == stored.Pixels);
  }
}

TEST(Ansrender, RawCellsRenderAsAScreenOrAsWideAsTheirSauceSays) {
  AnsTest::ScratchFolder folder;
  std::string screen;
  // 2000 cells are a screen of 80 x 25, each a character byte followed by an attribute byte. The
  // casts keep the low 8 bits: cell 100 gets character 300 - 256 = 44 and attribute 100. Within
  // 256 cells every character and every attribute occurs.
  for (int cell = 0; cell < 2000; cell++) {
    screen += static_cast<char>(cell * 3);
    screen += static_cast<char>(cell);
  }
  folder.Write("screen.bin", screen);
  // The same bytes under an extension that does not say what they are, for the run with --format
  // bin.
  folder.Write("screen.dump", screen);
  AnsTest::SauceFields binary;
  binary.DataType = 5;
  // SAUCE stores the width of BinaryText halved in its file type.
  binary.FileType = 20;  // 40 columns
  binary.Flags = 0x01;
  std::string fortyByTwo;
  // 80 cells make two rows of 40. They are spaces, so only the background shows and the whole
  // picture must have one colour.
  for (int cell = 0; cell < 80; cell++) fortyByTwo += " \xD0";  // bit 7 and magenta behind
  folder.Write("forty.BIN", fortyByTwo + "\x1A" + AnsTest::SauceTrailer(binary));
  // Here the record follows the cells directly; it must still be found and not be drawn as cells.
  folder.Write("forty-without-ctrl-z.bin", fortyByTwo + AnsTest::SauceTrailer(binary));

  ASSERT_EQ(Ansrender(folder, {"screen.bin"}).ExitCode, 0);
  // The cells are passed on by pointer, so this copy has to live until the expected picture is
  // drawn.
  const std::vector<std::uint8_t> cells(screen.begin(), screen.end());
  const Render::Image expected = Render::RenderImage(Render::ScreenCells(cells.data()), {});
  EXPECT_TRUE(Png(folder, "screen.png").Pixels == expected.Pixels);
  ASSERT_EQ(Ansrender(folder, {"--format", "bin", "--out", "dump.png", "screen.dump"}).ExitCode, 0);
  EXPECT_TRUE(Png(folder, "dump.png").Pixels == expected.Pixels);

  for (const std::string name : {"forty.BIN", "forty-without-ctrl-z.bin"}) {
    SCOPED_TRACE(name);
    const ToolRun forty = Ansrender(folder, {"--out", "forty.png", name});
    ASSERT_EQ(forty.ExitCode, 0) << forty.Err;
    const Render::Image image = Png(folder, "forty.png");
    ASSERT_EQ(image.Width, 360);
    ASSERT_EQ(image.Height, 32);
    EXPECT_TRUE(AreaIs(image, 0, 0, 360, 32, Rgb{0xFF, 0x55, 0xFF}));  // iCE: bright magenta
  }
}

TEST(Ansrender, WritesToStandardOutputOnRequest) {
  AnsTest::ScratchFolder folder;
  folder.Write("art.ans", FortyColumnArt(0x01));
  const ToolRun run = Ansrender(folder, {"--out", "-", "art.ans"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  // Standard output must carry the PNG's bytes alone, since anything printed before them would
  // spoil the decoding.
  EXPECT_EQ(RenderTest::DecodePng(std::vector<std::uint8_t>(run.Out.begin(), run.Out.end())).Width,
            360);
  EXPECT_FALSE(std::filesystem::exists(folder.File("art.png")));
}

TEST(Ansrender, BadInputIsAClearErrorWithExitCodeOne) {
  AnsTest::ScratchFolder folder;
  std::filesystem::create_directory(folder.File("folder.ans"));
  AnsTest::SauceFields bitmap;
  bitmap.DataType = 2;
  AnsTest::SauceFields wide;
  wide.Width = 2000;
  AnsTest::SauceFields character;
  AnsTest::SauceFields tall;  // a few bytes that claim far more rows than can be drawn
  tall.Width = 1024;
  tall.Lines = 65535;
  AnsTest::SauceFields long8;  // drawable at scale 1, but not eight times as tall
  long8.Lines = 8000;
  folder.Write("tall.ans", AnsTest::AnsFile("hello", tall));
  folder.Write("long.ans", AnsTest::AnsFile("hello", long8));
  folder.Write("cut.ans", "hello\x1ASAUCE00 too short");
  folder.Write("bitmap.ans", AnsTest::AnsFile("hello", bitmap));
  folder.Write("wide.ans", AnsTest::AnsFile("hello", wide));
  folder.Write("empty.ans", "");
  folder.Write("odd.bin", std::string(4001, 'x'));
  folder.Write("ansi.bin", std::string(160, 'x') + "\x1A" + AnsTest::SauceTrailer(character));
  folder.Write("ok.ans", "hello");
  struct Case {
    std::vector<std::string> Arguments;
    std::string Named;    // the file the message names
    std::string Message;  // part of what it says
  };
  const Case cases[] = {
      {{"missing.ans"}, "missing.ans", "cannot read"},
      {{"folder.ans"}, "folder.ans", "cannot read"},
      {{"cut.ans"}, "cut.ans", "not a SAUCE record"},
      {{"bitmap.ans"}, "bitmap.ans", "not character art"},
      {{"wide.ans"}, "wide.ans", "2000 columns wide"},
      {{"tall.ans"}, "tall.ans", "65535 rows tall; ansrender renders 1 to 62500"},
      {{"--scale", "8", "long.ans"}, "long.ans", "5760x1024000 pixels"},
      {{"empty.ans"}, "empty.ans", "draws no cells"},
      {{"odd.bin"}, "odd.bin", "not whole rows of 80 cells"},
      {{"ansi.bin"}, "ansi.bin", "not BinaryText"},
      {{"--out", "no/such/folder.png", "ok.ans"}, "no/such/folder.png", "cannot create"},
      {{"--out", "ok.ans", "--format", "ans", "ok.ans"}, "ok.ans", "would replace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments.back());
    const ToolRun run = Ansrender(folder, c.Arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err.rfind("ansrender: " + c.Named + ": ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
  for (const char* name :
       {"missing.png", "cut.png", "bitmap.png", "wide.png", "empty.png", "odd.png", "ansi.png"}) {
    EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
  }
  EXPECT_EQ(ReadText(folder.File("ok.ans")), "hello");
}

TEST(Ansrender, BadUsageIsExitCodeTwoWithTheUsageAndHelpIsZero) {
  AnsTest::ScratchFolder folder;
  folder.Write("ok.ans", "hello");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"ok.ans", "other.ans"},
      {"--scale", "9", "ok.ans"},
      {"--scale", "0", "ok.ans"},
      {"--scale", "two", "ok.ans"},
      {"--blink-phase", "maybe", "ok.ans"},
      {"--format", "gif", "ok.ans"},
      {"--region", "2,1,1,1", "ok.ans"},
      {"--region", "1,1,5", "ok.ans"},
      {"--region", "0,1,5,1", "ok.ans"},
      {"--aspect", "--aspect", "ok.ans"},
      {"--frobnicate", "ok.ans"},
      {"ok.ans", "--out"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const ToolRun run = Ansrender(folder, arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.size();
    EXPECT_EQ(run.Err.rfind("ansrender: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find("usage: ansrender"), std::string::npos);
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("ok.png")));
  const ToolRun help = Ansrender(folder, {"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out.rfind("usage: ansrender", 0), 0u);
  EXPECT_EQ(help.Err, "");
}

}  // namespace
