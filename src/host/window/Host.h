// The window host: brings the PC to a window of its own through SDL2. It shows the screen as the
// VGA draws it (the renderer's pixels at the largest whole scale the window allows), keeps
// blinking characters and the cursor blinking at the card's rate while the program waits, turns
// the window's key events into PC keystrokes and its wheel into Up and Down, and takes the window's
// closing as the break key. When the program ends by itself its last screen stays until a key is
// pressed or the window is closed, as the PC's screen stayed after the program.
#pragma once

#include <cstdint>

#include "host/WheelScroll.h"
#include "host/window/Sdl.h"
#include "platform/Pc.h"
#include "render/Picture.h"
#include "render/ShownFrame.h"

namespace Window {

class WindowHost final : public Pc::Host {
 public:
  // Serves the PC in the window, which the SDL library has opened.
  WindowHost(const SdlLibrary& sdl, SDL_Window* window);

  void WaitForKey() override;
  void CollectTypedKeys() override;
  void Beep() override;
  void ScreenChanged() override;
  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  // Acts on one event of the window: keys, closing, resizing.
  void Handle(const SDL_Event& event);
  // Acts on every event waiting, without waiting for more.
  void HandleWaitingEvents();
  // Draws the PC's screen when it, the blink phases or the window changed since the last time.
  void Present();
  // Draws the screen into the window's surface and shows it; false when there is no surface.
  bool Draw(const Render::RenderOptions& options);
  // Waits for events until the next blink phase is due (or a while), then acts on them.
  void WaitForEvents();
  // Milliseconds since the host's clock started.
  long long Elapsed() const;
  // Closes the window and ends the process with the exit code.
  [[noreturn]] void Close(int exitCode);

  const SdlLibrary& sdl_;
  SDL_Window* window_;
  long long clockStart_;
  bool closed_ = false;       // the user closed the window (or the session asked it to)
  bool ended_ = false;        // the program has ended; the last screen waits for a key
  bool keyAfterEnd_ = false;  // a key came after the end
  Render::ShownFrame shown_;  // what the window's surface shows
  long long lastDrawn_ = 0;
  WheelScroll::Accumulator wheel_;  // the wheel's rows not yet scrolled
};

}  // namespace Window
