// Loading SDL2 at run time: dlopen the library, then dlsym each function the host calls.
#include "host/window/Sdl.h"

#include <dlfcn.h>

namespace Window {

namespace {

// Looks one function up; false when the library lacks it.
template <typename Function>
bool LookUp(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

bool LoadSdl(const char* libraryName, SdlLibrary& sdl, std::string& error) {
  sdl = SdlLibrary{};
  void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = std::string(libraryName) + " cannot be loaded" +
            (reason != nullptr ? std::string(": ") + reason : std::string());
    return false;
  }
  sdl.Handle = handle;
#define ZOL_SDL_LOOK_UP(name)                                           \
  if (!LookUp(handle, #name, sdl.name)) {                               \
    error = std::string(libraryName) + " is too old: it has no " #name; \
    dlclose(handle);                                                    \
    sdl = SdlLibrary{};                                                 \
    return false;                                                       \
  }
  ZOL_SDL_FUNCTIONS(ZOL_SDL_LOOK_UP)
#undef ZOL_SDL_LOOK_UP
  LookUp(handle, "SDL_FlashWindow", sdl.SDL_FlashWindow);
  return true;
}

}  // namespace Window
