// The tests' PNG reading: libpng's simplified reader for the pixels, and a plain chunk walker.
#include "support/PngReader.h"

#include <png.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace RenderTest {

Render::Image DecodePng(const std::vector<std::uint8_t>& file) {
  png_image image{};
  // libpng checks this field, so it must be set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  Render::Image result;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return result;
  // The format is chosen after the header is read and before the buffer is sized, since
  // PNG_IMAGE_SIZE depends on it: at three bytes a pixel, 640x400 needs 768,000 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return result;
  }
  // The size is filled in only once the pixels have decoded, so both failure returns above give a
  // 0x0 image.
  result.Width = static_cast<int>(image.width);
  result.Height = static_cast<int>(image.height);
  result.Pixels = std::move(pixels);
  return result;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  // Needs four readable bytes. Each is widened before its shift, because a top byte of 0x80 or
  // more would not fit a signed int; 00 00 01 02 gives 258.
  return (static_cast<std::uint32_t>(bytes[0]) << 24) |
         (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

std::vector<PngChunk> PngChunks(const std::vector<std::uint8_t>& file) {
  static const std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<PngChunk> chunks;
  if (file.size() < 8 || !std::equal(Signature, Signature + 8, file.begin())) return chunks;
  std::size_t at = 8;
  // A chunk takes 12 bytes besides its data: length, type and CRC, four each. One without data,
  // such as IEND, still fits when exactly 12 remain.
  while (at + 12 <= file.size()) {
    const std::uint32_t length = BigEndian32(file.data() + at);
    // A length that runs past the end of the file stops the walk, and the whole chunks before it
    // are still returned.
    if (at + 12 + length > file.size()) break;
    PngChunk chunk;
    chunk.Type.assign(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    chunk.Data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // four extra bytes.
    const auto crc = crc32(0L, file.data() + at + 4, length + 4);
    chunk.CrcOk = crc == BigEndian32(file.data() + at + 8 + length);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

std::vector<std::uint8_t> JoinPngChunks(const std::vector<PngChunk>& chunks) {
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto append32 = [&file](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      file.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  for (const PngChunk& chunk : chunks) {
    append32(static_cast<std::uint32_t>(chunk.Data.size()));
    // Kept as an offset, not a pointer, because the inserts below may move the buffer. The CRC is
    // computed afresh from here on, whatever CrcOk says.
    const std::size_t typeAt = file.size();
    file.insert(file.end(), chunk.Type.begin(), chunk.Type.end());
    file.insert(file.end(), chunk.Data.begin(), chunk.Data.end());
    append32(static_cast<std::uint32_t>(
        crc32(0L, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt))));
  }
  return file;
}

}  // namespace RenderTest
