// PNG writing with libpng. An animation is made from complete PNGs encoded in memory: the first
// one's image data becomes the default image (IDAT), the others' become frame data (fdAT), each
// after its frame control chunk (fcTL), with the animation control chunk (acTL) after the header.
#include "PngFile.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "vga/Palette.h"

namespace Png {

namespace {

constexpr std::size_t SignatureBytes = 8;

// Where libpng's output goes: a C file, or bytes in memory.
struct Sink {
  std::FILE* File = nullptr;
  std::vector<std::uint8_t>* Memory = nullptr;
};

// libpng's write callback.
void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->Memory != nullptr) {
    sink->Memory->insert(sink->Memory->end(), data, data + length);
  } else if (std::fwrite(data, 1, length, sink->File) != length) {
    png_error(png, "cannot write the file");
  }
}

// libpng's flush callback.
void FlushSink(png_structp png) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->File != nullptr) std::fflush(sink->File);
}

// libpng's error callback: keeps the message and returns to the setjmp of the encode.
void KeepError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

// libpng's warnings are not the user's business.
void IgnoreWarning(png_structp, png_const_charp) {}

// Packs a row of palette indices two to a byte, the left pixel in the high nibble.
void PackNibbles(const std::uint8_t* indices, int width, std::uint8_t* packed) {
  for (int x = 0; x < width; x += 2) {
    const int right = x + 1 < width ? indices[x + 1] : 0;
    packed[x / 2] = static_cast<std::uint8_t>((indices[x] << 4) | right);
  }
}

// Sets the header: 4-bit palette of the VGA's colours, or 8-bit RGB.
void SetHeader(png_structp png, png_infop info, const Render::Picture& picture) {
  const auto width = static_cast<png_uint_32>(picture.Width());
  const auto height = static_cast<png_uint_32>(picture.Height());
  if (picture.PaletteOnly()) {
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[Vga::Colours];
    for (int i = 0; i < Vga::Colours; i++) {
      palette[i] = {Vga::Palette[i].Red, Vga::Palette[i].Green, Vga::Palette[i].Blue};
    }
    png_set_PLTE(png, info, palette, Vga::Colours);
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
}

// Encodes the rows after the header has been written.
void WriteRows(png_structp png, const Render::Picture& picture, std::vector<std::uint8_t>& pixels,
               std::vector<std::uint8_t>& packed) {
  for (int y = 0; y < picture.Height(); y++) {
    if (picture.PaletteOnly()) {
      picture.IndexRow(y, pixels.data());
      PackNibbles(pixels.data(), picture.Width(), packed.data());
      png_write_row(png, packed.data());
    } else {
      picture.RgbRow(y, pixels.data());
      png_write_row(png, pixels.data());
    }
  }
}

// Encodes the picture as a whole PNG into the sink; false with libpng's reason.
bool Encode(const Render::Picture& picture, Sink& sink, std::string& error) {
  // Allocated before setjmp, so that nothing with a destructor is skipped by its longjmp.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(picture.Width()) * 3);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(picture.Width() + 1) / 2);
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, IgnoreWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    if (error.empty()) error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, WriteToSink, FlushSink);
  SetHeader(png, info, picture);
  png_write_info(png, info);
  WriteRows(png, picture, pixels, packed);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// One chunk of a PNG: its type and data.
struct Chunk {
  std::string Type;
  std::vector<std::uint8_t> Data;
};

// A big-endian 32-bit number at bytes.
std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) |
         (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

// Appends a big-endian 32-bit number.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends a big-endian 16-bit number.
void AppendBigEndian16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// The chunks of a PNG that Encode made (so well formed).
std::vector<Chunk> SplitChunks(const std::vector<std::uint8_t>& file) {
  std::vector<Chunk> chunks;
  std::size_t at = SignatureBytes;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = ReadBigEndian(file.data() + at);
    Chunk chunk;
    chunk.Type.assign(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    chunk.Data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

// Appends a chunk with its length and CRC.
void AppendChunk(std::vector<std::uint8_t>& out, const std::string& type,
                 const std::vector<std::uint8_t>& data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The data of an animation control chunk: the number of frames, played for ever.
std::vector<std::uint8_t> AnimationControl(std::size_t frames) {
  std::vector<std::uint8_t> data;
  AppendBigEndian(data, static_cast<std::uint32_t>(frames));
  AppendBigEndian(data, 0);
  return data;
}

// The data of a frame control chunk: the whole canvas, shown for the delay, then replaced.
std::vector<std::uint8_t> FrameControl(std::uint32_t sequence, const Render::Picture& picture,
                                       int delayMilliseconds) {
  std::vector<std::uint8_t> data;
  AppendBigEndian(data, sequence);
  AppendBigEndian(data, static_cast<std::uint32_t>(picture.Width()));
  AppendBigEndian(data, static_cast<std::uint32_t>(picture.Height()));
  AppendBigEndian(data, 0);  // x offset
  AppendBigEndian(data, 0);  // y offset
  AppendBigEndian16(data, static_cast<std::uint16_t>(delayMilliseconds));
  AppendBigEndian16(data, 1000);
  data.push_back(0);  // dispose: none
  data.push_back(0);  // blend: source
  return data;
}

// Checks that every frame can share the first one's header.
bool FramesAlike(const std::vector<AnimationFrame>& frames, std::string& error) {
  if (frames.empty()) {
    error = "an animation needs a frame";
    return false;
  }
  const Render::Picture& first = *frames.front().Picture;
  for (const AnimationFrame& frame : frames) {
    if (frame.Picture->Width() != first.Width() || frame.Picture->Height() != first.Height() ||
        frame.Picture->PaletteOnly() != first.PaletteOnly()) {
      error = "the frames of an animation must be alike in size and colours";
      return false;
    }
    if (frame.DelayMilliseconds < 0 || frame.DelayMilliseconds > 65535) {
      error = "a frame's delay must be 0 to 65535 ms";
      return false;
    }
  }
  return true;
}

// Builds the animated PNG's bytes.
bool BuildAnimation(const std::vector<AnimationFrame>& frames, std::vector<std::uint8_t>& out,
                    std::string& error) {
  if (!FramesAlike(frames, error)) return false;
  static const std::uint8_t Signature[SignatureBytes] = {0x89, 'P',  'N',  'G',
                                                         0x0D, 0x0A, 0x1A, 0x0A};
  out.assign(Signature, Signature + SignatureBytes);
  std::uint32_t sequence = 0;
  for (std::size_t index = 0; index < frames.size(); index++) {
    std::vector<std::uint8_t> encoded;
    Sink sink;
    sink.Memory = &encoded;
    if (!Encode(*frames[index].Picture, sink, error)) return false;
    const std::vector<Chunk> chunks = SplitChunks(encoded);
    if (index == 0) {
      for (const Chunk& chunk : chunks) {
        if (chunk.Type != "IHDR" && chunk.Type != "PLTE") continue;
        AppendChunk(out, chunk.Type, chunk.Data);
        if (chunk.Type == "IHDR") AppendChunk(out, "acTL", AnimationControl(frames.size()));
      }
    }
    AppendChunk(out, "fcTL",
                FrameControl(sequence++, *frames[index].Picture, frames[index].DelayMilliseconds));
    for (const Chunk& chunk : chunks) {
      if (chunk.Type != "IDAT") continue;
      if (index == 0) {
        AppendChunk(out, "IDAT", chunk.Data);
      } else {
        std::vector<std::uint8_t> data;
        AppendBigEndian(data, sequence++);
        data.insert(data.end(), chunk.Data.begin(), chunk.Data.end());
        AppendChunk(out, "fdAT", data);
      }
    }
  }
  AppendChunk(out, "IEND", {});
  return true;
}

// Writes bytes to a new file at path; nothing is left there on failure.
bool WriteWholeFile(const std::vector<std::uint8_t>& bytes, const std::string& path,
                    std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::string("cannot create the file: ") + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write the file";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WritePicture(const Render::Picture& picture, std::FILE* out, std::string& error) {
  Sink sink;
  sink.File = out;
  return Encode(picture, sink, error);
}

bool WritePictureFile(const Render::Picture& picture, const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::string("cannot create the file: ") + std::strerror(errno);
    return false;
  }
  const bool encoded = WritePicture(picture, file, error);
  const bool closed = std::fclose(file) == 0;
  if (encoded && !closed) error = std::string("cannot write the file: ") + std::strerror(errno);
  if (!encoded || !closed) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool WriteAnimationFile(const std::vector<AnimationFrame>& frames, const std::string& path,
                        std::string& error) {
  std::vector<std::uint8_t> bytes;
  return BuildAnimation(frames, bytes, error) && WriteWholeFile(bytes, path, error);
}

}  // namespace Png
