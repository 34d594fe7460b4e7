// Walking the program to a screen on its terminal.
#include "support/Navigation.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/Screens.h"

namespace {

// The key names of a text, in order.
std::vector<std::string> Names(const std::string& keys) {
  std::vector<std::string> names;
  std::istringstream words(keys);
  std::string word;
  while (words >> word) names.push_back(word);
  return names;
}

}  // namespace

std::string KeyBytes(const std::string& keys) {
  static const std::map<std::string, std::string> sent = {
      {"Enter", "\r"},     {"Esc", "\x1b"},     {"Up", "\x1b[A"},   {"Down", "\x1b[B"},
      {"PgUp", "\x1b[5~"}, {"PgDn", "\x1b[6~"}, {"Home", "\x1b[H"}, {"End", "\x1b[F"},
  };
  std::string bytes;
  // An unknown name throws, so a misspelt key fails at once instead of being left out. "Up Enter"
  // gives ESC [ A followed by a carriage return, and an empty string gives no bytes.
  for (const std::string& name : Names(keys)) {
    const auto found = sent.find(name);
    if (found == sent.end()) throw std::invalid_argument("no bytes for the key " + name);
    bytes += found->second;
  }
  return bytes;
}

::testing::AssertionResult ShowsScreenAfter(PtySession& session, const std::string& keys,
                                            const std::string& programBytes,
                                            int timeoutMilliseconds) {
  const Headless::RunResult expected = HeadlessFrames(keys, programBytes);
  // When the program ends before the keys are used up there is no screen to wait for, so this
  // fails at once rather than running into the timeout.
  if (!expected.RanOutOfKeys) return ::testing::AssertionFailure() << "\"" << keys << "\" ends it";
  const Headless::Frame& frame = expected.Last();
  // The frame is captured by reference; it belongs to the run result above, which outlives the
  // wait.
  const auto shown = [&frame](const Emulator& screen) { return ShowsFrame(screen, frame); };
  if (session.WaitFor(shown, timeoutMilliseconds)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "after \"" << keys << "\": " << FrameMismatch(session.Screen(), frame);
}

::testing::AssertionResult WalkTo(PtySession& session, const std::string& keys,
                                  const std::function<void(const std::string&)>& type,
                                  const std::string& programBytes) {
  std::string done;
  for (const std::string& name : Names(keys)) {
    // The check comes before the key, so the first pass, with no keys done, waits for the opening
    // screen. For "Down Enter" the checks are for "", "Down" and, after the loop, "Down Enter";
    // each one runs the whole list so far through the headless host again.
    const ::testing::AssertionResult shown = ShowsScreenAfter(session, done, programBytes);
    if (!shown) return shown;
    type(KeyBytes(name));
    done += (done.empty() ? "" : " ") + name;
  }
  return ShowsScreenAfter(session, done, programBytes);
}

::testing::AssertionResult WalkTo(PtySession& session, const std::string& keys,
                                  const std::string& programBytes) {
  return WalkTo(
      session, keys, [&session](const std::string& bytes) { session.Type(bytes); }, programBytes);
}
