// The icon file: scaling by area, the entries' bitmaps and PNG, and the directory in front.
#include "IconFile.h"

#include <png.h>

#include <cmath>

namespace Icon {

namespace {

// Sizes at and above this are stored as PNG, as Windows Vista and later take them; smaller ones
// as bitmaps, which every version of Windows and every tool reads.
constexpr int SmallestPngEntry = 256;
constexpr std::size_t DirectoryBytes = 6;
constexpr std::size_t EntryBytes = 16;
constexpr std::uint32_t BitmapHeaderBytes = 40;

// Appends a number of count bytes (1 to 4), least significant first.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; i++) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// How much of source pixel i (of a row of from pixels) falls into target pixel t (of to).
double Coverage(int i, int t, int from, int to) {
  const double begin = static_cast<double>(t) * from / to;
  const double end = static_cast<double>(t + 1) * from / to;
  const double overlap = std::fmin(end, i + 1.0) - std::fmax(begin, static_cast<double>(i));
  return overlap > 0 ? overlap : 0;
}

// The entry's image as a 32-bit bitmap: its header (twice the height: the colours, then the AND
// mask), the pixels from the bottom row up as blue, green, red, alpha, and an AND mask of zeros
// (the alpha says what shows).
std::vector<std::uint8_t> BitmapEntry(const RgbaPicture& picture) {
  const int size = picture.Width;
  const std::uint32_t maskRowBytes = static_cast<std::uint32_t>((size + 31) / 32 * 4);
  const std::uint32_t imageBytes =
      static_cast<std::uint32_t>(size * size * 4) + maskRowBytes * static_cast<std::uint32_t>(size);
  std::vector<std::uint8_t> bytes;
  PutLittleEndian(bytes, BitmapHeaderBytes, 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(size), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(size * 2), 4);
  PutLittleEndian(bytes, 1, 2);   // planes
  PutLittleEndian(bytes, 32, 2);  // bits a pixel
  PutLittleEndian(bytes, 0, 4);   // uncompressed
  PutLittleEndian(bytes, imageBytes, 4);
  bytes.insert(bytes.end(), 16, 0);  // resolution and palette: none
  for (int y = size - 1; y >= 0; y--) {
    for (int x = 0; x < size; x++) {
      const std::uint8_t* pixel = &picture.Pixels[static_cast<std::size_t>((y * size + x) * 4)];
      bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
    }
  }
  bytes.insert(bytes.end(), maskRowBytes * static_cast<std::uint32_t>(size), 0);
  return bytes;
}

// The entry's image as a PNG file in memory; false with the reason in error.
bool PngEntry(const RgbaPicture& picture, std::vector<std::uint8_t>& bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width);
  image.height = static_cast<png_uint_32>(picture.Height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  if (png_image_write_to_memory(&image, nullptr, &length, 0, picture.Pixels.data(), 0, nullptr) ==
      0) {
    error = image.message;
    return false;
  }
  bytes.resize(length);
  if (png_image_write_to_memory(&image, bytes.data(), &length, 0, picture.Pixels.data(), 0,
                                nullptr) == 0) {
    error = image.message;
    return false;
  }
  bytes.resize(length);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, RgbaPicture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

RgbaPicture Scaled(const RgbaPicture& picture, int size) {
  RgbaPicture scaled{size, size,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 4))};
  for (int ty = 0; ty < size; ty++) {
    for (int tx = 0; tx < size; tx++) {
      double sums[4] = {0, 0, 0, 0};
      double area = 0;
      const int firstY = ty * picture.Height / size;
      const int firstX = tx * picture.Width / size;
      for (int y = firstY; y < picture.Height; y++) {
        const double down = Coverage(y, ty, picture.Height, size);
        if (down == 0 && y > firstY) break;
        for (int x = firstX; x < picture.Width; x++) {
          const double across = Coverage(x, tx, picture.Width, size);
          if (across == 0 && x > firstX) break;
          const std::uint8_t* pixel =
              &picture.Pixels[static_cast<std::size_t>((y * picture.Width + x) * 4)];
          for (int c = 0; c < 4; c++) sums[c] += pixel[c] * down * across;
          area += down * across;
        }
      }
      for (int c = 0; c < 4; c++) {
        scaled.Pixels[static_cast<std::size_t>((ty * size + tx) * 4 + c)] =
            static_cast<std::uint8_t>(std::lround(sums[c] / area));
      }
    }
  }
  return scaled;
}

bool MakeIcon(const RgbaPicture& picture, const std::vector<int>& sizes,
              std::vector<std::uint8_t>& icon, std::string& error) {
  std::vector<std::vector<std::uint8_t>> images;
  for (int size : sizes) {
    if (size < 1 || size > 256) {
      error = "an icon is 1 to 256 pixels square";
      return false;
    }
    const RgbaPicture scaled = Scaled(picture, size);
    images.emplace_back();
    if (size < SmallestPngEntry) {
      images.back() = BitmapEntry(scaled);
    } else if (!PngEntry(scaled, images.back(), error)) {
      return false;
    }
  }
  icon.clear();
  PutLittleEndian(icon, 0, 2);  // reserved
  PutLittleEndian(icon, 1, 2);  // an icon (2 would be a cursor)
  PutLittleEndian(icon, static_cast<std::uint32_t>(sizes.size()), 2);
  std::size_t offset = DirectoryBytes + EntryBytes * sizes.size();
  for (std::size_t i = 0; i < sizes.size(); i++) {
    const auto side = static_cast<std::uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);  // 0 is 256
    icon.insert(icon.end(), {side, side, 0, 0});                                  // no palette
    PutLittleEndian(icon, 1, 2);                                                  // planes
    PutLittleEndian(icon, 32, 2);                                                 // bits a pixel
    PutLittleEndian(icon, static_cast<std::uint32_t>(images[i].size()), 4);
    PutLittleEndian(icon, static_cast<std::uint32_t>(offset), 4);
    offset += images[i].size();
  }
  for (const std::vector<std::uint8_t>& image : images) {
    icon.insert(icon.end(), image.begin(), image.end());
  }
  return true;
}

}  // namespace Icon
