// The web host's waits, drawing, text and end, and the page's side of them (Module.zol* in
// index.html).
#include "host/web/WebHost.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

#include "host/HostClock.h"
#include "host/web/ScreenText.h"
#include "render/Display.h"
#include "render/VgaFont.h"
#include "vga/Blink.h"

namespace Web {

namespace {

// While the program writes without waiting (the progress bar), the page is drawn at most this
// often, about once a frame of a 60 Hz display.
constexpr long long ProgressFrameMilliseconds = 16;
// The longest single wait for the page's events.
constexpr int LongestWaitMilliseconds = 500;

constexpr int StretchedHeight = 540;

// The canvas's pixels, red, green, blue and opacity a byte each, row after row.
std::uint32_t Pixels[Render::ScreenPixelWidth * StretchedHeight];

// The text of each row handed to the page, ended by a zero byte.
char RowTexts[Pc::ScreenRows][RowTextBytes + 1];

// Whether two rows of cells show the same glyphs, whatever their colours.
bool SameGlyphs(const std::uint8_t* a, const std::uint8_t* b) {
  for (int at = 0; at < Pc::ScreenColumns * 2; at += 2) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

// A colour as the canvas's bytes hold it, in a little-endian word.
std::uint32_t CanvasPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | static_cast<std::uint32_t>(blue) << 16 |
         static_cast<std::uint32_t>(green) << 8 | red;
}

// The page's part: Module.zolShowFrame puts the pixels of lines top to bottom (excluded) on the
// canvas (and notes how long the frame took), zolWaitForInput resolves on the page's next key,
// wheel or tap or after the time, zolYield lets the page draw, zolKeyWait and zolEnded tell it
// where the program is (at a key wait, with the rows worth saying), zolShowText puts the text of
// the rows changed (bits of a mask) in the page's text layer, marking the art rows.
EM_JS(void, ShowFrameOnPage,
      (const std::uint32_t* pixels, int width, int height, int top, int bottom, double ms), {
        Module.zolShowFrame(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height,
                            top, bottom, ms);
      });
EM_ASYNC_JS(void, WaitOnPage, (int milliseconds), { await Module.zolWaitForInput(milliseconds); });
EM_ASYNC_JS(void, YieldToPage, (), { await Module.zolYield(); });
EM_JS(void, ShowTextOnPage, (int changed, int art, const char* texts, int rowBytes), {
  Module.zolShowText(
      changed, art, function(row) { return UTF8ToString(texts + row * rowBytes); });
});
EM_JS(void, TellKeyWait, (int spoken), { Module.zolKeyWait(spoken); });
EM_JS(void, TellEnd, (int exitCode), { Module.zolEnded(exitCode); });
EM_JS(void, BeepOnPage, (), { Module.zolBeep(); });

}  // namespace

void WebHost::WaitForKey() {
  Present();
  TellKeyWait(static_cast<int>(SpokenRows(spokenCells_, shown_.Cells())));
  std::memcpy(spokenCells_, shown_.Cells(), Pc::ScreenBytes);
  while (!Pc::KeyOrBreakWaiting() && !wheel_.TypeRow()) WaitForEvents();
}

void WebHost::Beep() {
  BeepOnPage();
}

void WebHost::ScreenChanged() {
  const long long now = HostClock::NowMilliseconds();
  if (!drawing_) {  // the page shows the boot picture with the bar begun, the next frame goes on
    drawing_ = true;
    lastDrawn_ = now;
  }
  if (now - lastDrawn_ < ProgressFrameMilliseconds) return;
  Present();
  YieldToPage();  // the page shows the frame and answers meanwhile
  lastDrawn_ = HostClock::NowMilliseconds();
}

void WebHost::WaitForPace(int microseconds) {
  WaitOnPage(microseconds / 1000);
}

void WebHost::EndProgram(int exitCode) {
  ended_ = true;
  Present();
  TellEnd(exitCode);
  for (;;) WaitForEvents();  // the closing picture blinks on until the page starts anew
}

void WebHost::SetMonitorAspect(bool stretched) {
  stretched_ = stretched;
  if (!shown_.Drawn()) return;  // before the first frame: it is drawn so
  shown_.Forget();
  Present();
}

void WebHost::SetBlinking(bool blinking) {
  blinking_ = blinking;
  if (shown_.Drawn()) Present();
}

void WebHost::WaitForEvents() {
  const long long elapsed = HostClock::NowMilliseconds();
  const bool blinking = blinking_ && shown_.Blinking();
  const bool cursor = blinking_ && Render::HardwareCursor(Pc::Hardware).Shown;
  const long long until = Vga::UntilNextPhase(elapsed, blinking, cursor);
  WaitOnPage(static_cast<int>(until < 0 ? LongestWaitMilliseconds
                                        : std::min<long long>(until, LongestWaitMilliseconds)));
  Present();
}

void WebHost::Present() {
  // Without blinking, the phases of the clock's start: blinking cells and the cursor shown.
  const long long elapsed = blinking_ ? HostClock::NowMilliseconds() : 0;
  Render::RenderOptions options = Render::ShownFrame::PhasesAt(elapsed, Pc::Hardware);
  options.MonitorAspect = stretched_;
  const std::uint8_t* cells = Pc::Hardware.ColourText;
  if (shown_.Shows(cells, options)) return;
  int firstRow = 0;
  int endRow = Pc::ScreenRows;
  if (!stretched_) shown_.ChangedRows(cells, options, firstRow, endRow);
  ShowText(cells);
  shown_.Remember(cells, options);
  Draw(options, firstRow, endRow);
}

void WebHost::ShowText(const std::uint8_t* cells) const {
  int changed = 0;
  int art = 0;
  constexpr int RowBytes = Pc::ScreenColumns * 2;
  for (int row = 0; row < Pc::ScreenRows; row++) {
    const std::uint8_t* cellsOfRow = cells + row * RowBytes;
    if (shown_.Drawn() && SameGlyphs(cellsOfRow, shown_.Cells() + row * RowBytes)) continue;
    RowTexts[row][RowText(cellsOfRow, RowTexts[row])] = '\0';
    changed |= 1 << row;
    if (IsArtRow(cellsOfRow)) art |= 1 << row;
  }
  if (changed != 0) ShowTextOnPage(changed, art, &RowTexts[0][0], RowTextBytes + 1);
}

void WebHost::Draw(const Render::RenderOptions& options, int firstRow, int endRow) {
  const double start = emscripten_get_now();
  const Render::Picture picture(Render::ScreenCells(shown_.Cells()), options);
  const int width = picture.Width();
  int top = 0;
  int bottom = picture.Height();
  if (picture.PaletteOnly()) {
    top = firstRow * Render::GlyphLines;
    bottom = endRow * Render::GlyphLines;
    std::uint32_t colours[Vga::Colours];
    for (int i = 0; i < Vga::Colours; i++) {
      const Vga::Rgb& colour = Vga::Palette[i];
      colours[i] = CanvasPixel(colour.Red, colour.Green, colour.Blue);
    }
    std::uint8_t indices[Render::ScreenPixelWidth];
    for (int y = top; y < bottom; y++) {
      std::uint32_t* row = Pixels + static_cast<std::ptrdiff_t>(y) * width;
      picture.IndexRow(y, indices);
      for (int x = 0; x < width; x++) row[x] = colours[indices[x]];
    }
  } else {
    std::uint8_t rgb[Render::ScreenPixelWidth * 3];
    for (int y = top; y < bottom; y++) {
      std::uint32_t* row = Pixels + static_cast<std::ptrdiff_t>(y) * width;
      picture.RgbRow(y, rgb);
      for (int x = 0; x < width; x++) {
        row[x] = CanvasPixel(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
      }
    }
  }
  ShowFrameOnPage(Pixels, width, picture.Height(), top, bottom, emscripten_get_now() - start);
}

}  // namespace Web
