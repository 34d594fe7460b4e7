// A virtual PC for the tests: qemu-system-x86_64 booting a kernel and an initramfs, with its
// serial line in a file and its monitor (QMP) on a socket, through which the test types on its
// keyboard, reads its memory and takes its screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/Picture.h"
#include "support/XvfbSession.h"

class QemuMachine {
 public:
  // Boots the kernel with the initramfs and the kernel line, on a standard VGA, with the files
  // of the run (the monitor's socket, the serial line, qemu's output) in the folder. Started()
  // tells whether the monitor answered.
  QemuMachine(const std::string& folder, const std::string& kernel, const std::string& initramfs,
              const std::string& kernelLine);
  ~QemuMachine();  // quits qemu
  QemuMachine(const QemuMachine&) = delete;
  QemuMachine& operator=(const QemuMachine&) = delete;

  bool Started() const { return monitor_ >= 0; }
  // Why it did not start, or what the monitor last refused, with qemu's own output.
  std::string Problem() const;

  // Everything the machine has written on its serial line so far.
  std::string Serial() const;
  // Waits up to the time until the serial line holds the text; false when it never did.
  bool WaitForSerial(const std::string& text, int milliseconds) const;

  // Presses and releases a key by its QEMU name (down, ret, esc, pgdn, ...).
  bool SendKey(const std::string& key);
  // The bytes of the machine's memory from the physical address on; empty when it fails.
  std::vector<std::uint8_t> ReadMemory(std::uint64_t address, int size);
  // The picture the display shows; 0x0 when it fails.
  Render::Image ScreenDump();

 private:
  // Sends one command (a JSON object) and reads up to its answer; true when it returned.
  bool Execute(const std::string& command, std::string* answer = nullptr);
  // Reads one line from the monitor within the time; false at its end or after the time.
  bool ReadLine(std::string& line, int milliseconds);

  std::string folder_;
  std::unique_ptr<RenderTest::ChildProgram> qemu_;
  int monitor_ = -1;
  std::string pending_;  // what the monitor sent after the last line read
  std::string problem_;
  int dumps_ = 0;
};

// True when qemu-system-x86_64 is on the PATH.
bool HaveQemu();

// The 256 glyphs of 8x16 pixels (16 bytes each, the top row first, the leftmost pixel in the high
// bit) of the kernel's own font (VGA8x16), found in its compressed image (bzImage, xz); empty
// when the image holds none.
std::vector<std::uint8_t> KernelFont8x16(const std::string& bzImage);
