// Reading PNG files back in the tests: the pixels (through libpng, whatever the colour type), the
// header's colour type and depth, and the chunks one by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/Picture.h"

namespace RenderTest {

// The picture in a PNG file's bytes as RGB; an image of size 0x0 when it does not decode.
Render::Image DecodePng(const std::vector<std::uint8_t>& file);

// The bytes of a whole file; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::string& path);

// One chunk of a PNG file.
struct PngChunk {
  std::string Type;
  std::vector<std::uint8_t> Data;
  bool CrcOk = false;
};

// The chunks of a PNG file in order; empty when the signature is wrong.
std::vector<PngChunk> PngChunks(const std::vector<std::uint8_t>& file);

// A PNG file made of chunks (the signature and each chunk's length and CRC added).
std::vector<std::uint8_t> JoinPngChunks(const std::vector<PngChunk>& chunks);

// A big-endian 32-bit number.
std::uint32_t BigEndian32(const std::uint8_t* bytes);

}  // namespace RenderTest
