// The picture on a console that interprets VT sequences (Windows Terminal, the console of Windows
// 10 and 11): the terminal host's presenter with xterm's built-in description, the glyphs in
// UTF-8 and the VGA's colours in 24-bit form, each frame's changes in one write.
#pragma once

#include "host/console/Host.h"
#include "vt/Presenter.h"

namespace Console {

class VtScreen final : public TextScreen {
 public:
  VtScreen();

  void SetWindowSize(int columns, int rows) override;
  void Invalidate() override { presenter_.Invalidate(); }
  bool Present(Device& console, bool blinkShown) override;
  bool PresentLast(Device& console) override;
  bool PresentNotice(Device& console, int columns, int rows) override;

 private:
  Terminal::Presenter presenter_;
};

}  // namespace Console
