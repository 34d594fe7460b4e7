// Private mounts for the fault tests.
#include "Mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Gives the test process a mount namespace of its own, once; empty, or why it cannot.
std::string EnterPrivateMounts() {
  // The static's initializer runs on the first call only, so later mounts share one namespace, and
  // a failure is remembered and returned again without another try.
  static const std::string problem = []() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) {
      return std::string("no mount namespace of its own: ") + std::strerror(errno);
    }
    // Mounts made from now on stay in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    return "";
  }();
  return problem;
}

}  // namespace

MountOver::MountOver(std::string folder, std::string problem)
    : folder_(std::move(folder)), problem_(std::move(problem)) {}

MountOver::MountOver(MountOver&& other) noexcept
    : folder_(std::move(other.folder_)), problem_(std::move(other.problem_)) {
  // A moved-from string may still hold its text; clearing it makes the destructor skip this
  // object, so the folder is unmounted once, by the new owner.
  other.folder_.clear();
}

MountOver::~MountOver() {
  // A recorded problem means no mount is left to undo. MNT_DETACH takes the folder's mount away
  // even while files on it are open.
  if (!folder_.empty() && problem_.empty()) umount2(folder_.c_str(), MNT_DETACH);
}

MountOver MountOver::SmallDisk(const std::string& folder, unsigned long bytes) {
  std::string problem = EnterPrivateMounts();
  // Without a mode the root of a tmpfs is writable by everyone.
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (problem.empty() && mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    problem = std::string("cannot mount a small disk: ") + std::strerror(errno);
  }
  return MountOver(folder, problem);
}

MountOver MountOver::ReadOnly(const std::string& folder) {
  std::string problem = EnterPrivateMounts();
  // Binding the folder to itself gives it a mount of its own, so that the read-only flag can apply
  // there and not to the whole file system. It takes a second call because a new bind ignores
  // MS_RDONLY.
  if (problem.empty() && mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    problem = std::string("cannot bind the folder: ") + std::strerror(errno);
  }
  if (problem.empty() &&
      mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    // The bind is already in place here, and the destructor skips an object with a problem, so it
    // must be undone now.
    umount2(folder.c_str(), MNT_DETACH);
    problem = std::string("cannot make the folder read-only: ") + std::strerror(errno);
  }
  return MountOver(folder, problem);
}

long long FreeBytes(const std::string& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return -1;
  // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 256
  // blocks of 4096 bytes give 1048576.
  return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

bool OnReadOnlyMount(const std::string& folder) {
  struct statvfs info {};
  // A folder that cannot be queried also gives false.
  return statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}
