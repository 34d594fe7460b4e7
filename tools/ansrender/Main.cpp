// ansrender: renders an ANSI art file, or a file of raw text-mode cells, to a PNG picture as the
// VGA's 80x25 colour text mode shows it: 9x16 dots a cell in the sixteen colours.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ArtInput.h"
#include "PngFile.h"
#include "ans/Bytes.h"
#include "ans/Decimal.h"
#include "render/Picture.h"

namespace {

// main turns the arguments into one Request, which ReadArguments and ApplyValueOption fill and
// RenderRequest then carries out. Parsing hands back a problem as an optional string, empty when
// all is well, and main answers it with the usage exit code; later failures go through InputError
// and its own code. RenderRequest loads the cells, crops them, settles the meaning of bit 7,
// builds the picture and checks its size, and only then turns to the output. An output file is
// therefore not touched until the input has proved renderable.
constexpr int ExitSuccess = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;
constexpr int MostScale = 8;
// The widest and tallest picture libpng writes (its limits on the PNG files it makes).
constexpr int PngMostPixels = 1000000;

// The limits in this text are typed out, so a change to MostScale or AnsRender::MostColumns needs
// one here too.
const char* const Usage =
    "usage: ansrender [options] FILE\n"
    "       ansrender --help\n"
    "\n"
    "Renders FILE to a PNG picture as the VGA's colour text mode shows it: 9x16 dots a cell,\n"
    "the sixteen colours, 720x400 for an 80x25 screen. FILE is ANSI art (its SAUCE record's\n"
    "width and iCE colour flag are honoured), or raw cells, a character and an attribute byte\n"
    "for each cell (a recorded 4,000-byte screen, or a BinaryText .bin file). The picture is\n"
    "as tall as the SAUCE record says, or as the art draws if that is more: tall art renders\n"
    "whole. Art may be 1 to 1024 columns wide.\n"
    "\n"
    "options:\n"
    "  --out FILE             the PNG to write; '-' for standard output (default: FILE with\n"
    "                         its extension replaced by .png)\n"
    "  --scale N              each dot as N x N pixels, 1 to 8 (default 1)\n"
    "  --aspect               stretch to the 4:3 monitor of the time: 720x400 becomes 720x540\n"
    "                         (lines are blended, so the picture is no longer 16 colours)\n"
    "  --blink-phase on|off   the phase blinking characters are drawn in: shown (on, the\n"
    "                         default) or hidden in their background (off)\n"
    "  --ice                  attribute bit 7 as a bright background (iCE colours) even when\n"
    "                         the file does not say so\n"
    "  --format ans|bin       read FILE as ANSI art or as raw cells (default: bin for a name\n"
    "                         ending in .bin, else ans)\n"
    "  --region C1,R1,C2,R2   only columns C1 to C2 of rows R1 to R2 (counted from 1, as in\n"
    "                         the edition's layout.txt), which must lie within the art\n"
    "  --help                 this text\n"
    "\n"
    "exit codes: 0 written, 1 the file cannot be read, rendered or written, 2 bad usage\n";

// A rectangle of cells: columns First to Last of rows Top to Bottom, counted from 1.
struct Region {
  // Both ends are inclusive. The order of the fields is that of C1,R1,C2,R2, which ParseRegion
  // relies on when it fills them by position.
  int FirstColumn = 0, Top = 0, LastColumn = 0, Bottom = 0;
};

// What the command line asks for.
struct Request {
  std::string Input;
  // Empty means that --out was not given, and RenderRequest then derives a name; "-" means
  // standard output.
  std::string Output;
  std::optional<AnsRender::InputFormat> Format;
  std::optional<Region> Cells;
  Render::RenderOptions Options;
  // Can only add to what the file says: RenderRequest joins it to the SAUCE flag with "or".
  bool ForceIce = false;
};

// Reports bad usage; always the usage exit code.
int UsageError(const std::string& problem) {
  // Standard error, because standard output may be where the picture goes.
  std::cerr << "ansrender: " << problem << "\n" << Usage;
  return ExitUsage;
}

// Reports a problem with the input or the output.
int InputError(const std::string& file, const std::string& problem) {
  std::cerr << "ansrender: " << file << ": " << problem << "\n";
  return ExitBadInput;
}

// The default output: the input's name with its extension replaced by .png.
std::string DefaultOutput(const std::string& input) {
  // Searching for either character finds the last of both, so a dot in a folder's name is not
  // taken for an extension: "art.d/logo" stops at the slash and becomes "art.d/logo.png". A name
  // that starts with its only dot keeps it: "a/.ans" becomes "a/.ans.png".
  const std::size_t dot = input.find_last_of("./");
  const std::string stem =
      dot != std::string::npos && input[dot] == '.' && dot > 0 && input[dot - 1] != '/'
          ? input.substr(0, dot)
          : input;
  return stem + ".png";
}

// Reads a whole number in [low, high]; nothing for anything else.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  // The digit limit follows from high, but the range still needs its own test: counting digits
  // cannot tell 9 from 8.
  const std::optional<int> value = Ans::ParseDecimal(text, Ans::DecimalDigits(high));
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// Reads "C1,R1,C2,R2" with 1 <= C1 <= C2 <= MostColumns and 1 <= R1 <= R2 <= MostRows; nothing
// else.
std::optional<Region> ParseRegion(const std::string& text) {
  int values[4];
  std::size_t at = 0;
  for (int i = 0; i < 4; i++) {
    // The fourth number runs to the end of the text, so in "1,1,80,25,3" it is "25,3" that goes to
    // ParseNumber; the surplus is not silently dropped.
    const std::size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos) return std::nullopt;
    const std::optional<int> value = ParseNumber(
        text.substr(at, end - at), 1, i % 2 == 0 ? AnsRender::MostColumns : AnsRender::MostRows);
    if (!value) return std::nullopt;
    values[i] = *value;
    at = end + 1;
  }
  if (values[0] > values[2] || values[1] > values[3]) return std::nullopt;
  return Region{values[0], values[1], values[2], values[3]};
}

// Keeps only the region's cells of the art; false when the region does not lie within it.
bool CropArt(const Region& region, AnsRender::LoadedArt& art) {
  // Only the far edges need a test, since ParseRegion has already ensured that the near ones are
  // at least 1 and not beyond them. On false the art is unchanged, and the caller's message still
  // gives its full size.
  if (region.LastColumn > art.Columns || region.Bottom > art.Rows) return false;
  const int columns = region.LastColumn - region.FirstColumn + 1;
  std::vector<std::uint8_t> cells;
  for (int row = region.Top - 1; row < region.Bottom; row++) {
    // A cell is two bytes, and row already counts from 0 while the column counts from 1. Column 11
    // of row 3 in art 80 wide starts at byte (2 * 80 + 11 - 1) * 2 = 340.
    const auto from = art.Cells.begin() + (row * art.Columns + region.FirstColumn - 1) * 2;
    cells.insert(cells.end(), from, from + columns * 2);
  }
  art.Cells = std::move(cells);
  // Changed only after the loop, which steps through the old cells by the old width.
  art.Columns = columns;
  art.Rows = region.Bottom - region.Top + 1;
  return true;
}

// Applies an option that takes a value; the problem when the value is not one it takes.
std::optional<std::string> ApplyValueOption(const std::string& name, const std::string& value,
                                            Request& request) {
  if (name == "--out") {
    if (value.empty()) return std::string("--out needs a file name");
    request.Output = value;
  } else if (name == "--scale") {
    const std::optional<int> scale = ParseNumber(value, 1, MostScale);
    if (!scale) return "--scale takes a whole number from 1 to " + std::to_string(MostScale);
    request.Options.Scale = *scale;
  } else if (name == "--blink-phase") {
    if (value != "on" && value != "off") return std::string("--blink-phase takes on or off");
    request.Options.BlinkShown = value == "on";
  } else if (name == "--format") {
    if (value != "ans" && value != "bin") return std::string("--format takes ans or bin");
    request.Format =
        value == "bin" ? AnsRender::InputFormat::RawCells : AnsRender::InputFormat::Ansi;
  } else if (name == "--region") {
    request.Cells = ParseRegion(value);
    if (!request.Cells) return std::string("--region takes C1,R1,C2,R2 with C1 <= C2, R1 <= R2");
  }
  // A name without a branch above also ends here as a success, so each name in ReadArguments' list
  // of valued options needs its branch.
  return std::nullopt;
}

// Reads the command line into a request; the problem when it is not one.
std::optional<std::string> ReadArguments(const std::vector<std::string>& arguments,
                                         Request& request) {
  const std::vector<std::string> valued = {"--out", "--scale", "--blink-phase", "--format",
                                           "--region"};
  std::vector<std::string> seen;
  for (std::size_t at = 0; at < arguments.size(); at++) {
    const std::string& argument = arguments[at];
    // A lone "-" is not an option, so here it counts as the input's name.
    const bool isOption = argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      if (!request.Input.empty()) return std::string("one file at a time");
      request.Input = argument;
      continue;
    }
    // Repeats are refused instead of letting the last one win. Values never enter this list, as
    // they are consumed together with their option.
    for (const std::string& name : seen) {
      if (name == argument) return argument + " given twice";
    }
    seen.push_back(argument);
    if (argument == "--aspect") {
      request.Options.MonitorAspect = true;
    } else if (argument == "--ice") {
      request.ForceIce = true;
    } else if (std::find(valued.begin(), valued.end(), argument) != valued.end()) {
      if (at + 1 >= arguments.size()) return argument + " needs a value";
      // Stepping past the value here keeps it from being read as an argument of its own, so "--out
      // -" works.
      if (auto problem = ApplyValueOption(argument, arguments[++at], request)) return problem;
    } else {
      return "unknown option \"" + argument + "\"";
    }
  }
  if (request.Input.empty()) return std::string("no file to render");
  return std::nullopt;
}

// Whether any argument asks for help.
bool AsksForHelp(const std::vector<std::string>& arguments) {
  // main asks this before parsing, so a request for help wins over mistakes elsewhere on the line.
  return std::find(arguments.begin(), arguments.end(), "--help") != arguments.end() ||
         std::find(arguments.begin(), arguments.end(), "-h") != arguments.end();
}

// Loads, renders and writes the request's file.
int RenderRequest(Request& request) {
  Ans::Bytes bytes;
  if (!Ans::ReadFileBytes(request.Input, bytes)) {
    return InputError(request.Input, "cannot read the file (not a readable file)");
  }
  AnsRender::LoadedArt art;
  std::string problem;
  const AnsRender::InputFormat format =
      request.Format.value_or(AnsRender::FormatOfName(request.Input));
  if (!AnsRender::LoadArt(bytes, format, art, problem)) return InputError(request.Input, problem);
  // Cropping comes before the picture is built, so the size limit below applies to the region
  // alone, and a part of art too tall to render whole can still be written.
  if (request.Cells && !CropArt(*request.Cells, art)) {
    return InputError(request.Input, "the region does not lie within its " +
                                         std::to_string(art.Columns) + "x" +
                                         std::to_string(art.Rows) + " cells");
  }
  // Has to be settled before the next step, because the picture takes its options when it is
  // constructed.
  if (art.IceColours || request.ForceIce) {
    request.Options.Bit7 = Render::AttributeBit7::BrightBackground;
  }
  const Render::Picture picture({art.Cells.data(), art.Columns, art.Rows}, request.Options);
  // Art within MostRows can still be too tall once scaled: 10,000 rows at scale 8 make 10,000 * 16
  // * 8 = 1,280,000 pixels.
  if (picture.Width() > PngMostPixels || picture.Height() > PngMostPixels) {
    return InputError(request.Input, "its picture would be " + std::to_string(picture.Width()) +
                                         "x" + std::to_string(picture.Height()) +
                                         " pixels; a PNG file holds at most " +
                                         std::to_string(PngMostPixels) + " each way");
  }
  if (request.Output.empty()) request.Output = DefaultOutput(request.Input);
  if (request.Output == "-") {
    // The output is buffered, so a failed write may only show at the flush; problem is then still
    // empty and the general wording stands in.
    if (!Png::WritePicture(picture, stdout, problem) || std::fflush(stdout) != 0) {
      return InputError("standard output", problem.empty() ? "cannot write" : problem);
    }
    return ExitSuccess;
  }
  // Input "logo.png" without --out leads here, as its default output is the same name. The test
  // must precede the writing, which empties the file on opening and removes it on failure.
  if (request.Output == request.Input) {
    return InputError(request.Output, "the picture would replace the file it is made from");
  }
  if (!Png::WritePictureFile(picture, request.Output, problem)) {
    return InputError(request.Output, problem);
  }
  return ExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (AsksForHelp(arguments)) {
    std::cout << Usage;
    return ExitSuccess;
  }
  Request request;
  if (const auto problem = ReadArguments(arguments, request)) return UsageError(*problem);
  return RenderRequest(request);
}
