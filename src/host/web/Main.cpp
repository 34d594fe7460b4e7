// The reader in a page: the page has put the module's own bytes on the in-memory disk as
// Zol-05.Exe (the table of contents is the module's last section, so its last bytes), and the
// magazine runs on the PC with the web host serving it. The functions below are what the page
// calls: its keys, its wheel and swipes, the 4:3 stretch and the blink switch.
#include <emscripten/emscripten.h>

#include <string_view>

#include "host/RunMagazine.h"
#include "host/web/WebHost.h"
#include "host/web/WebKeys.h"
#include "platform/Dos.h"
#include "platform/Pc.h"

namespace {

Web::WebHost Host;

// What the page has chosen before the start (Module.zolChoices): bit 0 the 4:3 stretch, bit 1
// blinking.
EM_JS(int, PageChoices, (), { return Module.zolChoices(); });

// Where the page writes a key event's code and key (UTF-8, each ended by a zero byte).
constexpr int KeyTextBytes = 64;
char KeyText[2][KeyTextBytes];

// The text of one half of KeyText, never beyond its end.
std::string_view KeyTextOf(const char* text) {
  std::size_t length = 0;
  while (length < KeyTextBytes && text[length] != '\0') length++;
  return {text, length};
}

}  // namespace

extern "C" {

// Where the page writes the code (first 64 bytes) and the key (next 64) of a key event.
EMSCRIPTEN_KEEPALIVE char* zol_key_text() {
  return &KeyText[0][0];
}

// A key pressed on the page, its code and key in zol_key_text(); 1 when the page is to keep it
// from the browser.
EMSCRIPTEN_KEEPALIVE int zol_key(int modifiers) {
  const Web::KeyDown key =
      Web::TranslateKey(KeyTextOf(KeyText[0]), KeyTextOf(KeyText[1]), modifiers);
  if (!Host.Ended()) {
    if (key.Meaning == Web::KeyMeaning::Break) Pc::BreakPending = 1;
    if (key.Meaning == Web::KeyMeaning::Keystroke) Pc::PushKey(key.Key);  // a full buffer drops it
  }
  return Web::KeptFromBrowser(key) ? 1 : 0;
}

// The wheel turned by notches (positive: towards the reader, down the text).
EMSCRIPTEN_KEEPALIVE void zol_wheel(double notches) {
  if (!Host.Ended()) Host.Wheel().AddNotches(notches);
}

// A swipe over the screen by rows of it (positive: down the text).
EMSCRIPTEN_KEEPALIVE void zol_swipe(double rows) {
  if (!Host.Ended()) Host.Wheel().AddRows(rows);
}

// Shows the screen stretched to the 4:3 monitor (1) or in its dots (0).
EMSCRIPTEN_KEEPALIVE void zol_stretch(int stretched) {
  Host.SetMonitorAspect(stretched != 0);
}

// Lets the screen blink (1) or keeps blinking characters and the cursor shown (0).
EMSCRIPTEN_KEEPALIVE void zol_blink(int blinking) {
  Host.SetBlinking(blinking != 0);
}

}  // extern "C"

int main() {
  const int choices = PageChoices();
  Host.SetMonitorAspect((choices & 1) != 0);
  Host.SetBlinking((choices & 2) != 0);
  Dos::SetPaceWait(Web::WebHost::WaitForPace);  // a sleep here would spin the page's one thread
  RunMagazineOn(Host);
}
