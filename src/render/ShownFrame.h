// What a host that draws the screen as pixels last put on its surface: the cells, the cursor and
// the blink phase, so that it draws again only when something changed, and only the rows that did.
#pragma once

#include <cstdint>

#include "platform/Pc.h"
#include "render/Picture.h"

namespace Render {

class ShownFrame {
 public:
  // How the PC's screen looks at a time of the VGA's clock: its blink phase and its cursor, lit or
  // not in the cursor's own phase.
  static RenderOptions PhasesAt(long long elapsedMilliseconds, const Pc::Machine& pc);

  // True when the cells drawn with the options would show just what is shown.
  bool Shows(const std::uint8_t* cells, const RenderOptions& options) const;
  // The text rows [firstRow, endRow) that the cells drawn with the options would change (the
  // whole screen when nothing is shown; both 0 when nothing would change).
  void ChangedRows(const std::uint8_t* cells, const RenderOptions& options, int& firstRow,
                   int& endRow) const;
  // Notes that the cells are being drawn with the options.
  void Remember(const std::uint8_t* cells, const RenderOptions& options);
  // The surface lost what it showed: the next frame is drawn whole.
  void Forget() { drawn_ = false; }

  // Whether a frame is on the surface.
  bool Drawn() const { return drawn_; }
  // The cells last drawn.
  const std::uint8_t* Cells() const { return cells_; }
  // Whether the cells on the surface blink, so that their phase changes what is seen.
  bool Blinking() const;

 private:
  bool drawn_ = false;
  std::uint8_t cells_[Pc::ScreenBytes] = {};
  TextCursor cursor_;
  bool blinkShown_ = true;
};

}  // namespace Render
