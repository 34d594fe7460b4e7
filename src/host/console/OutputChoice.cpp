// The choice of the console host's way of drawing, by the cursor position question.
#include "host/console/OutputChoice.h"

#include "host/HostClock.h"
#include "host/console/Keys.h"

namespace Console {

namespace {

// Keeps the events outside the span (none when the span is empty) for the host.
void Keep(OutputChoice& choice, const InputEvent* events, int count, AnswerSpan answer) {
  for (int i = 0; i < count; i++) {
    if (answer.Found() && i >= answer.First && i < answer.End) continue;
    if (choice.KeptCount < OutputChoice::KeptCapacity) choice.Kept[choice.KeptCount++] = events[i];
  }
}

}  // namespace

OutputChoice ChooseOutputPath(Device& console, int deadlineMilliseconds) {
  OutputChoice choice;
  if (!console.EnableVirtualTerminal()) return choice;
  if (!console.WriteText(PositionQuestion)) return choice;
  const long long deadline = HostClock::NowMilliseconds() + deadlineMilliseconds;
  // What came so far, held until the answer is found in it: an answer may come over reads.
  InputEvent pending[OutputChoice::KeptCapacity];
  int count = 0;
  for (;;) {
    const long long left = deadline - HostClock::NowMilliseconds();
    if (left <= 0) break;
    const int got = console.ReadInput(pending + count, OutputChoice::KeptCapacity - count,
                                      static_cast<int>(left));
    if (got < 0) break;
    count += got;
    const AnswerSpan answer = FindPositionReport(pending, count);
    if (answer.Found()) {
      Keep(choice, pending, count, answer);
      choice.Path = OutputPath::VirtualTerminal;
      return choice;
    }
    if (count == OutputChoice::KeptCapacity) break;  // a flood of keys, and no answer in it
  }
  Keep(choice, pending, count, AnswerSpan{});
  return choice;
}

}  // namespace Console
