// The virtual PC: qemu as a child process, QMP over a Unix socket one line of JSON at a time, the
// screen dump read back from its PPM file, and the kernel's font out of its xz-compressed image.
#include "support/QemuMachine.h"

#include <lzma.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/HostClock.h"

namespace {

// Sleeps a little between tries.
void Pause(int milliseconds) {
  timespec pause{0, static_cast<long>(milliseconds) * 1000000L};
  nanosleep(&pause, nullptr);
}

// The bytes of a file; empty when it cannot be read.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The full path of a command on the PATH; empty when there is none.
std::string CommandPath(const std::string& name) {
  FILE* shell = popen(("command -v '" + name + "' 2>/dev/null").c_str(), "r");
  if (shell == nullptr) return "";
  char line[4096] = {};
  const bool read = std::fgets(line, sizeof line, shell) != nullptr;
  pclose(shell);
  std::string path = read ? line : "";
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

// Connects to the Unix socket at the path; -1 when nothing listens there (yet).
int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return -1;
  }
  return socket;
}

// The next number of a PPM header from position on, past blanks and comments; -1 when none.
int HeaderNumber(const std::string& file, std::size_t& position) {
  while (position < file.size()) {
    if (file[position] == '#') {
      while (position < file.size() && file[position] != '\n') position++;
    } else if (std::isspace(static_cast<unsigned char>(file[position])) != 0) {
      position++;
    } else {
      break;
    }
  }
  int number = -1;
  while (position < file.size() && std::isdigit(static_cast<unsigned char>(file[position]))) {
    number = (number < 0 ? 0 : number * 10) + (file[position++] - '0');
  }
  return number;
}

// A binary PPM (P6, 8 bits a channel) as an image; 0x0 when it is not one.
Render::Image ParsePpm(const std::string& file) {
  Render::Image image;
  if (file.compare(0, 2, "P6") != 0) return image;
  std::size_t position = 2;
  const int width = HeaderNumber(file, position);
  const int height = HeaderNumber(file, position);
  const int maximum = HeaderNumber(file, position);
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  if (width <= 0 || height <= 0 || maximum != 255 || file.size() < position + 1 + size) {
    return image;
  }
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(file.begin() + static_cast<long>(position + 1),
                      file.begin() + static_cast<long>(position + 1 + size));
  return image;
}

// The whole of the first xz stream in the bytes from offset on; empty when it does not decode.
std::vector<std::uint8_t> DecompressXz(const std::string& bytes, std::size_t offset) {
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK) return {};
  std::vector<std::uint8_t> out(1 << 26);
  stream.next_in = reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
  stream.avail_in = bytes.size() - offset;
  lzma_ret result = LZMA_OK;
  while (result == LZMA_OK) {
    if (stream.total_out == out.size()) out.resize(out.size() * 2);
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = out.size() - stream.total_out;
    result = lzma_code(&stream, LZMA_FINISH);
  }
  out.resize(result == LZMA_STREAM_END ? stream.total_out : 0);
  lzma_end(&stream);
  return out;
}

}  // namespace

QemuMachine::QemuMachine(const std::string& folder, const std::string& kernel,
                         const std::string& initramfs, const std::string& kernelLine)
    : folder_(folder) {
  const std::string qemu = CommandPath("qemu-system-x86_64");
  if (qemu.empty()) {
    problem_ = "qemu-system-x86_64 is not installed (Debian: apt-get install qemu-system-x86)";
    return;
  }
  const std::string socket = folder + "/monitor";
  // TCG: the tests cannot count on KVM. No network, no disks, no reboot after a panic.
  qemu_ = std::make_unique<RenderTest::ChildProgram>(
      std::vector<std::string>{qemu,
                               "-machine",
                               "pc,accel=tcg",
                               "-m",
                               "256",
                               "-display",
                               "none",
                               "-vga",
                               "std",
                               "-nodefaults",
                               "-no-reboot",
                               "-nic",
                               "none",
                               "-kernel",
                               kernel,
                               "-initrd",
                               initramfs,
                               "-append",
                               kernelLine,
                               "-serial",
                               "file:" + folder + "/serial",
                               "-qmp",
                               "unix:" + socket + ",server=on,wait=off",
                               "-monitor",
                               "none"},
      folder, std::vector<std::string>{"PATH=/usr/bin:/bin"}, folder + "/qemu-output");
  const long long deadline = HostClock::NowMilliseconds() + 60000;
  while (monitor_ < 0 && qemu_->Running() && HostClock::NowMilliseconds() < deadline) {
    monitor_ = ConnectTo(socket);
    if (monitor_ < 0) Pause(20);
  }
  std::string greeting;
  if (monitor_ < 0 || !ReadLine(greeting, 30000) ||
      !Execute("{\"execute\":\"qmp_capabilities\"}")) {
    if (monitor_ >= 0) close(monitor_);
    monitor_ = -1;
    problem_ = "qemu's monitor did not answer";
  }
}

QemuMachine::~QemuMachine() {
  if (monitor_ >= 0) {
    Execute("{\"execute\":\"quit\"}");
    close(monitor_);
  }
  if (qemu_ && !qemu_->WaitForExit(10000)) qemu_.reset();  // killed
}

std::string QemuMachine::Problem() const {
  return problem_ + "\nqemu: " + Contents(folder_ + "/qemu-output") + "\nserial line:\n" + Serial();
}

std::string QemuMachine::Serial() const {
  return Contents(folder_ + "/serial");
}

bool QemuMachine::WaitForSerial(const std::string& text, int milliseconds) const {
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  while (Serial().find(text) == std::string::npos) {
    if (HostClock::NowMilliseconds() >= deadline) return false;
    Pause(50);
  }
  return true;
}

bool QemuMachine::SendKey(const std::string& key) {
  return Execute(R"({"execute":"send-key","arguments":{"keys":[{"type":"qcode","data":")" + key +
                 "\"}]}}");
}

std::vector<std::uint8_t> QemuMachine::ReadMemory(std::uint64_t address, int size) {
  const std::string file = folder_ + "/memory-" + std::to_string(dumps_++);
  const bool saved =
      Execute(R"({"execute":"pmemsave","arguments":{"val":)" + std::to_string(address) +
              ",\"size\":" + std::to_string(size) + ",\"filename\":\"" + file + "\"}}");
  const std::string bytes = saved ? Contents(file) : "";
  unlink(file.c_str());
  if (bytes.size() != static_cast<std::size_t>(size)) return {};
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Render::Image QemuMachine::ScreenDump() {
  const std::string file = folder_ + "/screen-" + std::to_string(dumps_++) + ".ppm";
  const bool saved =
      Execute(R"({"execute":"screendump","arguments":{"filename":")" + file + "\"}}");
  Render::Image image = saved ? ParsePpm(Contents(file)) : Render::Image{};
  unlink(file.c_str());
  return image;
}

bool QemuMachine::Execute(const std::string& command, std::string* answer) {
  if (monitor_ < 0) return false;
  const std::string line = command + "\n";
  if (write(monitor_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    problem_ = "cannot write to qemu's monitor";
    return false;
  }
  // Events may come before the answer; a loaded machine may take long over a screen dump.
  std::string reply;
  while (ReadLine(reply, 60000)) {
    if (reply.find("\"event\"") != std::string::npos) continue;
    if (answer != nullptr) *answer = reply;
    if (reply.find("\"return\"") != std::string::npos) return true;
    problem_ = "qemu refused " + command + ": " + reply;
    return false;
  }
  problem_ = "qemu's monitor did not answer " + command;
  return false;
}

bool QemuMachine::ReadLine(std::string& line, int milliseconds) {
  const long long deadline = HostClock::NowMilliseconds() + milliseconds;
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    const long long left = deadline - HostClock::NowMilliseconds();
    if (left <= 0) return false;
    pollfd ready{monitor_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(monitor_, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

bool HaveQemu() {
  return !CommandPath("qemu-system-x86_64").empty();
}

std::vector<std::uint8_t> KernelFont8x16(const std::string& bzImage) {
  const std::string image = Contents(bzImage);
  const std::string xzMagic(
      "\xFD"
      "7zXZ\0",
      6);
  const std::size_t start = image.find(xzMagic);
  if (start == std::string::npos) return {};
  const std::vector<std::uint8_t> kernel = DecompressXz(image, start);
  // The font's data follows the kernel's header of four ints: 0, 0, its size (4,096), 0. Among
  // the places that header occurs, the font is where glyph 0 and the space are empty and the
  // full block (DBh) is full.
  const std::uint8_t header[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0};
  const auto rowsAre = [](const std::uint8_t* glyph, std::uint8_t value) {
    for (int row = 0; row < 16; row++) {
      if (glyph[row] != value) return false;
    }
    return true;
  };
  for (std::size_t at = 0; at + 16 + 4096 <= kernel.size(); at++) {
    if (std::memcmp(kernel.data() + at, header, sizeof header) != 0) continue;
    const std::uint8_t* font = kernel.data() + at + 16;
    if (rowsAre(font, 0) && rowsAre(font + 0x20 * 16, 0) && rowsAre(font + 0xDB * 16, 0xFF)) {
      return std::vector<std::uint8_t>(font, font + 4096);
    }
  }
  return {};
}
