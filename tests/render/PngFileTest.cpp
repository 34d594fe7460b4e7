// The PNG files: a still picture reads back as the renderer's pixels (as a 16-colour palette
// file, or RGB once the 4:3 stretch blends lines), and an animation holds every frame in order.
#include "PngFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/PngReader.h"
#include "tools/ArtFiles.h"

namespace {

using RenderTest::PngChunk;

// A screen with every attribute once and a run of characters, so that colours and glyphs show.
std::vector<std::uint8_t> BusyScreen() {
  std::vector<std::uint8_t> cells(Pc::ScreenBytes);
  for (int cell = 0; cell < Pc::ScreenBytes / 2; cell++) {
    cells[static_cast<std::size_t>(cell * 2)] = static_cast<std::uint8_t>(cell * 7);
    cells[static_cast<std::size_t>(cell * 2 + 1)] = static_cast<std::uint8_t>(cell);
  }
  return cells;
}

// Writes the picture to a file of the folder and reads the file's bytes back.
std::vector<std::uint8_t> WrittenFile(const Render::Picture& picture,
                                      const AnsTest::ScratchFolder& folder) {
  std::string error;
  EXPECT_TRUE(Png::WritePictureFile(picture, folder.File("out.png"), error)) << error;
  return RenderTest::ReadBytes(folder.File("out.png"));
}

TEST(PngFile, AStillPictureReadsBackAsTheRenderersPixels) {
  AnsTest::ScratchFolder folder;
  const std::vector<std::uint8_t> cells = BusyScreen();
  for (bool aspect : {false, true}) {
    SCOPED_TRACE(aspect ? "4:3" : "plain");
    Render::RenderOptions options;
    options.MonitorAspect = aspect;
    const Render::Picture picture(Render::ScreenCells(cells.data()), options);
    const std::vector<std::uint8_t> file = WrittenFile(picture, folder);
    const std::vector<PngChunk> chunks = RenderTest::PngChunks(file);
    ASSERT_FALSE(chunks.empty());
    ASSERT_EQ(chunks[0].Type, "IHDR");
    EXPECT_EQ(chunks[0].Data[8], aspect ? 8 : 4);  // bit depth
    EXPECT_EQ(chunks[0].Data[9], aspect ? 2 : 3);  // colour type: RGB, or palette
    const Render::Image read = RenderTest::DecodePng(file);
    const Render::Image drawn = Render::RenderImage(Render::ScreenCells(cells.data()), options);
    EXPECT_EQ(read.Width, drawn.Width);
    EXPECT_EQ(read.Height, drawn.Height);
    EXPECT_TRUE(read.Pixels == drawn.Pixels);
  }
}

TEST(PngFile, AFailedWriteLeavesNoFile) {
  AnsTest::ScratchFolder folder;
  const std::vector<std::uint8_t> cells = BusyScreen();
  const Render::Picture picture(Render::ScreenCells(cells.data()), {});
  std::string error;
  EXPECT_FALSE(Png::WritePictureFile(picture, folder.File("missing/out.png"), error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(Png::WritePictureFile(picture, "/dev/full", error));
  }
}

TEST(PngFile, AnAnimationHoldsEachFrameWithItsDelay) {
  AnsTest::ScratchFolder folder;
  std::vector<std::uint8_t> first = BusyScreen();
  std::vector<std::uint8_t> second(Pc::ScreenBytes, 0x1E);
  const Render::Picture one(Render::ScreenCells(first.data()), {});
  const Render::Picture two(Render::ScreenCells(second.data()), {});
  std::string error;
  ASSERT_TRUE(Png::WriteAnimationFile({{&one, 1500}, {&two, 250}}, folder.File("a.png"), error))
      << error;
  const std::vector<std::uint8_t> file = RenderTest::ReadBytes(folder.File("a.png"));
  const std::vector<PngChunk> chunks = RenderTest::PngChunks(file);

  // The order a viewer needs: header, animation control, palette, then each frame's control
  // before its data; sequence numbers count up over fcTL and fdAT together.
  std::string order;
  std::vector<PngChunk> secondFrame;
  std::uint32_t sequence = 0;
  for (const PngChunk& chunk : chunks) {
    EXPECT_TRUE(chunk.CrcOk) << chunk.Type;
    if (order.empty() || order.substr(order.size() - 4) != chunk.Type) order += chunk.Type;
    if (chunk.Type == "fcTL" || chunk.Type == "fdAT") {
      EXPECT_EQ(RenderTest::BigEndian32(chunk.Data.data()), sequence++);
    }
    if (chunk.Type == "fdAT") {
      secondFrame.push_back(
          {"IDAT", std::vector<std::uint8_t>(chunk.Data.begin() + 4, chunk.Data.end())});
    }
  }
  EXPECT_EQ(order, "IHDRacTLPLTEfcTLIDATfcTLfdATIEND");
  EXPECT_EQ(RenderTest::BigEndian32(chunks[1].Data.data()), 2u);      // frames
  EXPECT_EQ(RenderTest::BigEndian32(chunks[1].Data.data() + 4), 0u);  // plays for ever
  std::vector<std::uint16_t> delays;
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type == "fcTL") {
      delays.push_back(static_cast<std::uint16_t>((chunk.Data[20] << 8) | chunk.Data[21]));
      EXPECT_EQ((chunk.Data[22] << 8) | chunk.Data[23], 1000);
    }
  }
  EXPECT_EQ(delays, (std::vector<std::uint16_t>{1500, 250}));

  // The default image is the first frame; the frame data, put in a PNG of its own, the second.
  EXPECT_TRUE(RenderTest::DecodePng(file).Pixels ==
              Render::RenderImage(Render::ScreenCells(first.data()), {}).Pixels);
  std::vector<PngChunk> alone = {chunks[0], chunks[2]};
  alone.insert(alone.end(), secondFrame.begin(), secondFrame.end());
  alone.push_back({"IEND", {}});
  EXPECT_TRUE(RenderTest::DecodePng(RenderTest::JoinPngChunks(alone)).Pixels ==
              Render::RenderImage(Render::ScreenCells(second.data()), {}).Pixels);
}

TEST(PngFile, AnAnimationOfUnlikeFramesIsRefused) {
  AnsTest::ScratchFolder folder;
  std::vector<std::uint8_t> cells = BusyScreen();
  const Render::Picture screen(Render::ScreenCells(cells.data()), {});
  const Render::Picture row({cells.data(), 80, 1}, {});
  std::string error;
  EXPECT_FALSE(Png::WriteAnimationFile({{&screen, 100}, {&row, 100}}, folder.File("a.png"), error));
  EXPECT_FALSE(std::filesystem::exists(folder.File("a.png")));
  EXPECT_FALSE(Png::WriteAnimationFile({}, folder.File("a.png"), error));
}

}  // namespace
