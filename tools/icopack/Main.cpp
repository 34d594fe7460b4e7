// icopack: makes a Windows icon file from a PNG picture, at the sizes asked for
// (icopack --out zol.ico --sizes 16,32,48,256 moon.png).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "IconFile.h"

namespace {

const char* const Usage =
    "usage: icopack --out FILE.ico --sizes N,N,... PICTURE.png\n"
    "Scales the picture (by area) to each size, 1 to 256 pixels square, into one icon file.\n";

// Reads "16,32,48,256"; empty for anything else.
std::vector<int> ParseSizes(const std::string& text) {
  std::vector<int> sizes;
  std::size_t at = 0;
  // The bound includes text.size() so that an empty text or a trailing comma yields one more,
  // empty number and is refused: after "16," at is 3, equal to the size. After a last number, at
  // is size + 1 and the loop ends.
  while (at <= text.size()) {
    const std::size_t end =
        text.find(',', at) == std::string::npos ? text.size() : text.find(',', at);
    const std::string number = text.substr(at, end - at);
    // Three digits at most keep std::stoi within int; 0 or 999 still pass here and are turned down
    // by MakeIcon's range check.
    if (number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      return {};
    }
    sizes.push_back(std::stoi(number));
    at = end + 1;
  }
  return sizes;
}

// Writes the bytes to a new file at path; false when it cannot.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes what is still buffered, so its result counts as much as fwrite's. It stands
  // first in the condition so that the file is closed even after a short write, before the partial
  // file is removed.
  if (std::fclose(file) != 0 || !written) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string input;
  std::vector<int> sizes;
  for (int i = 1; i < argc; i++) {
    const std::string argument = argv[i];
    // An option given last, without its value, falls through to the usage message because of its
    // dash.
    if (argument == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (argument == "--sizes" && i + 1 < argc) {
      sizes = ParseSizes(argv[++i]);
      if (sizes.empty()) {
        std::cerr << "icopack: --sizes takes whole numbers separated by commas\n" << Usage;
        return 2;
      }
    } else if (input.empty() && !argument.empty() && argument[0] != '-') {
      input = argument;
    } else {
      std::cerr << Usage;
      return 2;
    }
  }
  if (out.empty() || input.empty() || sizes.empty()) {
    std::cerr << Usage;
    return 2;
  }
  Icon::RgbaPicture picture;
  std::vector<std::uint8_t> icon;
  std::string error;
  // The icon is complete in memory before WriteFile opens the output, so a failure here leaves an
  // existing file untouched.
  if (!Icon::ReadPng(input, picture, error) || !Icon::MakeIcon(picture, sizes, icon, error)) {
    std::cerr << "icopack: " << input << ": " << error << "\n";
    return 1;
  }
  if (!WriteFile(out, icon)) {
    std::cerr << "icopack: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
