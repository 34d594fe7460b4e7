// The start in a window: SDL2 loaded and set up, the window opened at the largest whole scale
// that fits the desktop, and the magazine run on the PC with the window host serving it.
#include "host/window/Start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/PrintableText.h"
#include "host/RunMagazine.h"
#include "host/window/Host.h"
#include "host/window/Sdl.h"
#include "render/Display.h"

namespace Window {

namespace {

using Render::ScreenPixelHeight;
using Render::ScreenPixelWidth;

// Whether an environment variable is set to something.
bool Named(const char* value) {
  return value != nullptr && value[0] != '\0';
}

// Says why no window opens and ends before the program has started.
[[noreturn]] void FailToOpen(const char* programName, const std::string& reason) {
  std::fprintf(stderr, "%s: cannot open a window: %s\n", programName, reason.c_str());
  std::exit(1);
}

// The displays named, for messages: "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0" or both, as
// printable text (they come from the environment, and go to a terminal).
std::string DisplayNames(const char* x11, const char* wayland) {
  char shown[256];
  std::string names;
  if (Named(x11)) names = std::string("DISPLAY=") + PrintableText::Copy(x11, shown, sizeof shown);
  if (Named(wayland)) {
    names += (names.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") +
             PrintableText::Copy(wayland, shown, sizeof shown);
  }
  return names;
}

// Opens the window, centred, at the largest whole scale that fits the desktop.
SDL_Window* OpenWindow(const SdlLibrary& sdl) {
  SDL_Rect usable{0, 0, ScreenPixelWidth, ScreenPixelHeight};
  if (sdl.SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const int scale = Render::InitialScale(usable.w, usable.h);
  SDL_Window* window = sdl.SDL_CreateWindow("Zol #5", SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, ScreenPixelWidth * scale,
                                            ScreenPixelHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window != nullptr) {
    sdl.SDL_SetWindowMinimumSize(window, ScreenPixelWidth, ScreenPixelHeight);
    sdl.SDL_RaiseWindow(window);
  }
  return window;
}

}  // namespace

bool DisplayNamed(const char* x11Display, const char* waylandDisplay) {
  return Named(x11Display) || Named(waylandDisplay);
}

std::string VideoDrivers(const char* x11Display, const char* waylandDisplay) {
  std::string drivers = Named(x11Display) ? "x11" : "";
  if (Named(waylandDisplay)) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

bool WindowWanted() {
  const bool terminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
  return !terminal && DisplayNamed(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

void RunInWindow(const char* programName) {
  static SdlLibrary sdl;
  std::string error;
  if (!LoadSdl(SdlLibraryName, sdl, error)) {
    FailToOpen(programName, error + " (Debian: apt-get install libsdl2-2.0-0)");
  }
  // Only the displays named, never a console or an invisible driver that SDL might fall back on
  // (SDL_VIDEODRIVER, when the user sets it, still wins).
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string drivers = VideoDrivers(x11, wayland);
  sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  // A reader is no game: leave the desktop's compositor on.
  sdl.SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0) {
    FailToOpen(programName, "no display answers (" + DisplayNames(x11, wayland) + ": " +
                                sdl.SDL_GetError() + ")");
  }
  SDL_Window* window = OpenWindow(sdl);
  if (window == nullptr) {
    const std::string reason = sdl.SDL_GetError();
    sdl.SDL_Quit();
    FailToOpen(programName, reason);
  }
  sdl.SDL_StartTextInput();
  static WindowHost host(sdl, window);
  RunMagazineOn(host);
}

}  // namespace Window
