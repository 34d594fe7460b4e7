// The picture by VT sequences, through the terminal host's presenter.
#include "host/console/VtScreen.h"

namespace Console {

// Each picture or notice becomes one string from the shared presenter, sent in a single WriteText
// whose success is the result.
VtScreen::VtScreen() : presenter_(Terminal::ColourDepth::TrueColour) {}

void VtScreen::SetWindowSize(int columns, int rows) {
  presenter_.SetTerminalSize(columns, rows);
}

bool VtScreen::Present(Device& console, bool blinkShown) {
  const std::string_view bytes = presenter_.Present(Terminal::CurrentPcFrame(), blinkShown);
  // No bytes counts as success without touching the console, so false here means only a failed
  // write.
  return bytes.empty() || console.WriteText(bytes);
}

bool VtScreen::PresentLast(Device& console) {
  return console.WriteText(presenter_.PresentLast(Terminal::CurrentPcFrame()));
}

bool VtScreen::PresentNotice(Device& console, int columns, int rows) {
  return console.WriteText(presenter_.PresentNotice(columns, rows, Pc::ScreenRows));
}

}  // namespace Console
