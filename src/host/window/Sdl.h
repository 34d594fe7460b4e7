// The part of SDL2 the window host uses, loaded with dlopen when a window is wanted: the reader
// itself does not link SDL2, so it starts in a terminal on a machine without it.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace Window {

// The name under which the system's SDL2 library is loaded.
constexpr const char* SdlLibraryName = "libSDL2-2.0.so.0";

// Every function the host calls, as X(name): each becomes a member of SdlLibrary holding a
// pointer of the function's own type.
// clang-format off
#define ZOL_SDL_FUNCTIONS(X)    \
  X(SDL_Init)                   \
  X(SDL_Quit)                   \
  X(SDL_GetError)               \
  X(SDL_SetHint)                \
  X(SDL_CreateWindow)           \
  X(SDL_DestroyWindow)          \
  X(SDL_SetWindowTitle)         \
  X(SDL_SetWindowMinimumSize)   \
  X(SDL_RaiseWindow)            \
  X(SDL_GetDisplayUsableBounds) \
  X(SDL_GetWindowSurface)       \
  X(SDL_UpdateWindowSurface)    \
  X(SDL_FillRect)               \
  X(SDL_MapRGB)                 \
  X(SDL_LockSurface)            \
  X(SDL_UnlockSurface)          \
  X(SDL_PollEvent)              \
  X(SDL_WaitEventTimeout)       \
  X(SDL_StartTextInput)
// clang-format on

// The loaded library and its functions. SDL_FlashWindow came with SDL 2.0.16; older libraries
// lack it, and the host then does without.
struct SdlLibrary {
  void* Handle = nullptr;
#define ZOL_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  ZOL_SDL_FUNCTIONS(ZOL_SDL_MEMBER)
#undef ZOL_SDL_MEMBER
  decltype(&::SDL_FlashWindow) SDL_FlashWindow = nullptr;
};

// Loads the library of that name and looks up every function; false with the reason (the
// library missing, or too old for a function) in error, and nothing left loaded.
bool LoadSdl(const char* libraryName, SdlLibrary& sdl, std::string& error);

}  // namespace Window
