// zol-docs-frames: the pictures of the README. Runs the reader headless over a short tour (the
// boot picture with its progress bar, the menu, a section's list, three articles, the closing
// picture), renders the screens with the VGA renderer and writes them as PNG files, and the whole
// tour as one animated PNG.
//
//   zol-docs-frames PROGRAM FOLDER
//
// PROGRAM is the built Zol-05.Exe (the reader copies its table of contents out of it); FOLDER
// receives boot.png, menu.png, list.png, article-1.png to article-3.png, exit.png and tour.png.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "PngFile.h"
#include "host/headless/Headless.h"
#include "host/headless/Recorder.h"
#include "render/Picture.h"

namespace {

namespace fs = std::filesystem;

// The keys of the tour: the second menu item, its list, three of its articles (the first read
// a page further), back to the menu, and out.
const char* const TourKeys = "Down Enter Enter PgDn Esc Down Enter Esc Down Enter Esc Esc Esc";

// The frames of the run that the README shows, by their key wait, and how long each stays in
// the animation.
struct Still {
  const char* Name;  // the file, without ".png"; nullptr for frames only in the animation
  int Wait;          // the key wait it was recorded at (-1: the screen at the end)
  int Milliseconds;
};

const Still TourStills[] = {
    {"menu", 0, 1200},        // the menu, its first item lit
    {nullptr, 1, 900},        // Down: the second item
    {"list", 2, 1500},        // Enter: the section's list
    {"article-1", 3, 1800},   // Enter: its first article
    {nullptr, 4, 1800},       // PgDn: a page further
    {nullptr, 5, 700},        // Esc: the list again
    {nullptr, 6, 700},        // Down: the second entry
    {"article-2", 7, 1800},   // Enter: the second article
    {nullptr, 8, 700},        // Esc
    {nullptr, 9, 700},        // Down: the third entry
    {"article-3", 10, 1800},  // Enter: the third article
    {nullptr, 11, 700},       // Esc: the list
    {nullptr, 12, 900},       // Esc: the menu
    {"exit", -1, 2500},       // Esc: the closing picture
};

constexpr int BootStepMilliseconds = 60;
constexpr int BootFullMilliseconds = 1000;

// The boot's frames the animation shows: the bar each time it has grown by ten or more, then
// full.
std::vector<Headless::Frame> RecordBoot(const std::string& folder) {
  int exitCode = -1;
  const std::vector<Headless::Frame> boot = Headless::RecordBoot(folder, exitCode);
  if (boot.empty()) {
    std::fprintf(stderr, "zol-docs-frames: the copy at start ended the program (code %d)\n",
                 exitCode);
    std::exit(1);
  }
  std::vector<Headless::Frame> shown;
  int lastPercent = -10;
  for (const Headless::Frame& frame : boot) {
    const int percent = Headless::BarPercentJustDrawn(frame);
    if (percent < 0 || percent < lastPercent + 10) continue;
    shown.push_back(frame);
    lastPercent = percent;
  }
  shown.push_back(boot.back());
  return shown;
}

// Runs the tour; every frame of it, or the end of this program when the run went otherwise.
std::vector<Headless::Frame> RecordTour(const std::string& folder) {
  const Headless::RunResult run = Headless::Run(Headless::Keys(TourKeys), folder);
  if (run.ExitCode != 0) {
    std::fprintf(stderr, "zol-docs-frames: the tour did not end as planned (%s)\n",
                 run.RanOutOfKeys ? "it still waited for keys" : "the program failed");
    if (!run.Frames.empty()) std::fputs(Headless::FrameText(run.Last()).c_str(), stderr);
    std::exit(1);
  }
  return run.Frames;
}

// The picture of a frame as the VGA shows it, blinking characters in their shown phase.
Render::Picture PictureOf(const Headless::Frame& frame) {
  return Render::Picture(Render::ScreenCells(frame.Cells.data()), Render::RenderOptions{});
}

// Writes one picture; ends this program when it cannot.
void WriteStill(const Headless::Frame& frame, const fs::path& file) {
  std::string error;
  if (!Png::WritePictureFile(PictureOf(frame), file.string(), error)) {
    std::fprintf(stderr, "zol-docs-frames: %s: %s\n", file.c_str(), error.c_str());
    std::exit(1);
  }
  std::printf("%s\n", file.c_str());
}

// A folder of its own under the system's temporary folder, with the program in it.
std::string MakeRunFolder(const std::string& program) {
  std::string pattern = (fs::temp_directory_path() / "zol-docs-XXXXXX").string();
  std::string problem;
  if (mkdtemp(pattern.data()) == nullptr ||
      !Headless::PrepareRunFolder(program, pattern, problem)) {
    std::fprintf(stderr, "zol-docs-frames: a run folder: %s\n",
                 problem.empty() ? std::strerror(errno) : problem.c_str());
    std::exit(1);
  }
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zol-docs-frames PROGRAM FOLDER\n");
    return 2;
  }
  const fs::path output = argv[2];
  std::error_code error;
  fs::create_directories(output, error);
  const std::string folder = MakeRunFolder(argv[1]);
  const std::vector<Headless::Frame> boot = RecordBoot(folder);
  const std::vector<Headless::Frame> tour = RecordTour(folder);
  fs::remove_all(folder, error);

  WriteStill(boot.back(), output / "boot.png");
  std::vector<Render::Picture> pictures;
  std::vector<int> delays;
  pictures.reserve(boot.size() + std::size(TourStills));
  for (std::size_t i = 0; i < boot.size(); i++) {
    pictures.push_back(PictureOf(boot[i]));
    delays.push_back(i + 1 == boot.size() ? BootFullMilliseconds : BootStepMilliseconds);
  }
  for (const Still& still : TourStills) {
    const Headless::Frame& frame =
        still.Wait < 0 ? tour.back() : tour.at(static_cast<std::size_t>(still.Wait));
    if (still.Name != nullptr) WriteStill(frame, output / (std::string(still.Name) + ".png"));
    pictures.push_back(PictureOf(frame));
    delays.push_back(still.Milliseconds);
  }
  std::vector<Png::AnimationFrame> animation;
  for (std::size_t i = 0; i < pictures.size(); i++) animation.push_back({&pictures[i], delays[i]});
  const fs::path tourFile = output / "tour.png";
  std::string problem;
  if (!Png::WriteAnimationFile(animation, tourFile.string(), problem)) {
    std::fprintf(stderr, "zol-docs-frames: %s: %s\n", tourFile.c_str(), problem.c_str());
    return 1;
  }
  std::printf("%s\n", tourFile.c_str());
  return 0;
}
