// The window host's waits, events, drawing and end.
#include "host/window/Host.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/HostClock.h"
#include "host/WheelScroll.h"
#include "host/window/Keys.h"
#include "render/Display.h"
#include "vga/Blink.h"

namespace Window {

namespace {

// While the program writes without waiting (the progress bar), the window is drawn at most
// this often, about once a frame of a 60 Hz display.
constexpr long long ProgressFrameMilliseconds = 16;
// The longest single wait for events, so that nothing can hold the host for long.
constexpr int LongestWaitMilliseconds = 500;

constexpr const char* EndedTitle = "Zol #5 (ended: press a key or close the window)";

using HostClock::NowMilliseconds;
using Vga::UntilNextPhase;

// True for the keys that only modify others, which do not count as the key that closes.
bool IsModifierKey(SDL_Keycode symbol) {
  return (symbol >= SDLK_LCTRL && symbol <= SDLK_RGUI) || symbol == SDLK_CAPSLOCK ||
         symbol == SDLK_NUMLOCKCLEAR || symbol == SDLK_SCROLLLOCK || symbol == SDLK_MODE;
}

// Stores palette indices as pixels of the surface's format, bytesPerPixel bytes each.
void StorePixels(std::uint8_t* out, int bytesPerPixel, const std::uint8_t* indices, int count,
                 const Uint32 (&mapped)[Vga::Colours]) {
  for (int x = 0; x < count; x++, out += bytesPerPixel) {
    const Uint32 pixel = mapped[indices[x]];
    switch (bytesPerPixel) {
      case 4:
        std::memcpy(out, &pixel, 4);
        break;
      case 2: {
        const auto narrow = static_cast<Uint16>(pixel);
        std::memcpy(out, &narrow, 2);
        break;
      }
      case 3:
        for (int byte = 0; byte < 3; byte++) {
          const int shift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 * byte : 8 * (2 - byte);
          out[byte] = static_cast<std::uint8_t>(pixel >> shift);
        }
        break;
      default:
        *out = static_cast<std::uint8_t>(pixel);
    }
  }
}

}  // namespace

WindowHost::WindowHost(const SdlLibrary& sdl, SDL_Window* window)
    : sdl_(sdl), window_(window), clockStart_(NowMilliseconds()) {}

void WindowHost::WaitForKey() {
  HandleWaitingEvents();
  Present();
  while (!Pc::KeyOrBreakWaiting() && !wheel_.TypeRow()) WaitForEvents();
}

void WindowHost::CollectTypedKeys() {
  HandleWaitingEvents();
}

void WindowHost::Beep() {
  if (sdl_.SDL_FlashWindow != nullptr) sdl_.SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

void WindowHost::ScreenChanged() {
  const long long now = NowMilliseconds();
  if (now - lastDrawn_ < ProgressFrameMilliseconds) return;
  HandleWaitingEvents();  // so that the window answers (and can be closed) meanwhile
  Present();
  lastDrawn_ = now;
}

void WindowHost::EndProgram(int exitCode) {
  if (!closed_) {
    ended_ = true;
    sdl_.SDL_SetWindowTitle(window_, EndedTitle);
    HandleWaitingEvents();
    keyAfterEnd_ = false;  // keys typed before the end do not close the window
    Present();
    while (!keyAfterEnd_ && !closed_) WaitForEvents();
  }
  Close(exitCode);
}

void WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      Pc::BreakPending = 1;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        Pc::BreakPending = 1;
      } else {
        shown_.Forget();  // resized, exposed, restored: draw everything again
      }
      break;
    case SDL_KEYDOWN: {
      if (ended_) {
        if (event.key.repeat == 0 && !IsModifierKey(event.key.keysym.sym)) keyAfterEnd_ = true;
        break;
      }
      const KeyDown key =
          TranslateKeyDown(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
      if (key.Meaning == KeyMeaning::Break) Pc::BreakPending = 1;
      if (key.Meaning == KeyMeaning::Keystroke) Pc::PushKey(key.Key);  // a full buffer drops it
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ended_) break;
      // SDL before 2.0.18 leaves preciseY at 0 and counts whole notches only.
      float notches =
          event.wheel.preciseY != 0 ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // SDL's positive is away from the user: towards the start of the text.
      wheel_.AddNotches(-static_cast<double>(notches));
      break;
    }
    case SDL_TEXTINPUT: {
      if (ended_) break;
      Pc::KeyStroke keys[MostTextKeys];
      const int count = TranslateText(event.text.text, keys);
      for (int i = 0; i < count; i++) Pc::PushKey(keys[i]);
      break;
    }
    default:
      break;
  }
}

void WindowHost::HandleWaitingEvents() {
  SDL_Event event;
  while (sdl_.SDL_PollEvent(&event) != 0) Handle(event);
}

void WindowHost::WaitForEvents() {
  const bool cursor = Render::HardwareCursor(Pc::Hardware).Shown;
  const long long until = Vga::UntilNextPhase(Elapsed(), shown_.Blinking(), cursor);
  const int timeout = static_cast<int>(
      until < 0 ? LongestWaitMilliseconds : std::min<long long>(until, LongestWaitMilliseconds));
  SDL_Event event;
  if (sdl_.SDL_WaitEventTimeout(&event, timeout) != 0) {
    Handle(event);
    HandleWaitingEvents();
  }
  Present();
}

void WindowHost::Present() {
  const Render::RenderOptions options = Render::ShownFrame::PhasesAt(Elapsed(), Pc::Hardware);
  const std::uint8_t* cells = Pc::Hardware.ColourText;
  if (shown_.Shows(cells, options)) return;
  shown_.Remember(cells, options);
  if (!Draw(options)) shown_.Forget();  // try again at the next chance
}

bool WindowHost::Draw(const Render::RenderOptions& phases) {
  SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  const Render::Placement placement = Render::PlaceScreen(surface->w, surface->h);
  Render::RenderOptions options = phases;
  options.Scale = placement.Scale;
  const Render::Picture picture(Render::ScreenCells(shown_.Cells()), options);

  Uint32 mapped[Vga::Colours];
  for (int i = 0; i < Vga::Colours; i++) {
    const Vga::Rgb& colour = Vga::Palette[i];
    mapped[i] = sdl_.SDL_MapRGB(surface->format, colour.Red, colour.Green, colour.Blue);
  }
  sdl_.SDL_FillRect(surface, nullptr, mapped[0]);
  if (SDL_MUSTLOCK(surface) && sdl_.SDL_LockSurface(surface) != 0) return false;
  // A window smaller than the screen shows its middle.
  const int firstX = std::max(0, -placement.Left);
  const int firstY = std::max(0, -placement.Top);
  const int endX = std::min(picture.Width(), surface->w - placement.Left);
  const int endY = std::min(picture.Height(), surface->h - placement.Top);
  const int bytesPerPixel = surface->format->BytesPerPixel;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(picture.Width()));
  for (int y = firstY; y < endY; y++) {
    picture.IndexRow(y, indices.data());
    auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(placement.Top + y) * surface->pitch +
                static_cast<std::ptrdiff_t>(placement.Left + firstX) * bytesPerPixel;
    StorePixels(row, bytesPerPixel, indices.data() + firstX, endX - firstX, mapped);
  }
  if (SDL_MUSTLOCK(surface)) sdl_.SDL_UnlockSurface(surface);
  return sdl_.SDL_UpdateWindowSurface(window_) == 0;
}

long long WindowHost::Elapsed() const {
  return NowMilliseconds() - clockStart_;
}

void WindowHost::Close(int exitCode) {
  sdl_.SDL_DestroyWindow(window_);
  sdl_.SDL_Quit();
  std::_Exit(exitCode);
}

}  // namespace Window
