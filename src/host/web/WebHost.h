// The web host: brings the PC to a page. Each frame is drawn by the renderer at the VGA's 720x400
// (720x540 when stretched to 4:3) into the page's canvas; blinking characters and the cursor
// blink at the card's rate on the page's clock (or stay in their shown phase when the page turns
// blinking off). The rows whose glyphs changed go to the page's text layer as text, and at each
// key wait the page hears which rows are worth saying (see ScreenText.h). Every wait of the program
// (for a key, between the steps of the extraction bar, after the end) yields to the browser, so
// that the page draws and takes its keys meanwhile. When the program ends its last screen stays,
// blinking, until the page starts the magazine again.
#pragma once

#include <cstdint>

#include "host/WheelScroll.h"
#include "platform/Pc.h"
#include "render/Picture.h"
#include "render/ShownFrame.h"

namespace Web {

class WebHost final : public Pc::Host {
 public:
  void WaitForKey() override;
  void CollectTypedKeys() override {}  // the page's keys go into the buffer as they come
  void Beep() override;
  void ScreenChanged() override;
  [[noreturn]] void EndProgram(int exitCode) override;

  // Shows the screen stretched to 4:3 or not, from the next frame on.
  void SetMonitorAspect(bool stretched);
  // Lets blinking characters and the cursor blink, or keeps them in their shown phase.
  void SetBlinking(bool blinking);
  // The disk's pace: lets the page take its events (and the browser its rest) for a while.
  static void WaitForPace(int microseconds);
  // Whether the program has ended (the page then starts it anew on a key).
  bool Ended() const { return ended_; }
  // The page's wheel and swipes, scrolled a row at each key wait.
  WheelScroll::Accumulator& Wheel() { return wheel_; }

 private:
  // Draws the screen when it or its blink phases changed since the last frame.
  void Present();
  // Renders the screen's rows [firstRow, endRow) into the page's canvas (all of it, stretched).
  void Draw(const Render::RenderOptions& options, int firstRow, int endRow);
  // Hands the page the text of the rows whose glyphs differ from those on the canvas.
  void ShowText(const std::uint8_t* cells) const;
  // Lets the page take its events until the next blink phase is due (or a while), then draws.
  void WaitForEvents();

  bool ended_ = false;
  bool stretched_ = false;
  bool blinking_ = true;
  Render::ShownFrame shown_;                        // what the canvas shows
  std::uint8_t spokenCells_[Pc::ScreenBytes] = {};  // the screen at the last key wait
  bool drawing_ = false;  // whether the program has written to the screen yet
  long long lastDrawn_ = 0;
  WheelScroll::Accumulator wheel_;
};

}  // namespace Web
