// The stall watch over timelines of what went out and came in: when it asks (only while output
// goes on), when it gives the terminal up, and that a terminal never known to answer is never
// given up.
#include "host/terminal/StallWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Terminal {
namespace {

// One moment of a timeline: what happened at the time, and what the watch must say then.
struct Moment {
  long long At;
  const char* Happened;  // "sent", "heard", "answered" (heard, with the attributes), or ""
  StallAction Expected;
};

// Runs the timeline from a start at 0, asking whenever the watch says so.
void ExpectTimeline(const char* name, const std::vector<Moment>& moments) {
  SCOPED_TRACE(name);
  StallWatch watch;
  watch.Start(0);
  for (const Moment& moment : moments) {
    const std::string happened = moment.Happened;
    if (happened == "sent") watch.Sent(moment.At);
    if (happened == "heard" || happened == "answered") watch.Heard(moment.At);
    if (happened == "answered") watch.Answered();
    const StallAction action = watch.Due(moment.At);
    EXPECT_EQ(static_cast<int>(action), static_cast<int>(moment.Expected)) << "at " << moment.At;
    if (action == StallAction::Ask) watch.Asked(moment.At);
  }
}

constexpr long long Quiet = QuietBeforeAskingMilliseconds;
constexpr long long Answer = AnswerWithinMilliseconds;
constexpr StallAction None = StallAction::None;
constexpr StallAction Ask = StallAction::Ask;
constexpr StallAction HangUp = StallAction::HangUp;

TEST(StallWatch, AsksAfterQuietOutputAndGivesUpOnATerminalThatAnsweredBefore) {
  ExpectTimeline("answered at start, then silent while blinking",
                 {{10, "answered", None},
                  {100, "sent", None},
                  {10 + Quiet - 1, "sent", None},
                  {10 + Quiet, "sent", Ask},
                  {10 + Quiet + Answer - 1, "sent", None},
                  {10 + Quiet + Answer, "", HangUp}});
  constexpr long long FirstAnswer = 10 + Quiet + 200;
  ExpectTimeline("answers each question", {{10, "answered", None},
                                           {20, "sent", None},
                                           {10 + Quiet, "sent", Ask},
                                           {FirstAnswer, "answered", None},
                                           {FirstAnswer + 100, "sent", None},
                                           {FirstAnswer + Quiet, "sent", Ask},
                                           {FirstAnswer + Quiet + 300, "answered", None},
                                           {FirstAnswer + Quiet + 400, "sent", None},
                                           {FirstAnswer + Quiet + 300 + Answer, "sent", Ask}});
  ExpectTimeline("a key instead of the answer keeps it, and it is asked again",
                 {{10, "answered", None},
                  {20, "sent", None},
                  {10 + Quiet, "sent", Ask},
                  {10 + Quiet + 5, "heard", None},
                  {10 + Quiet + 10, "sent", None},
                  {10 + Quiet + Answer, "sent", Ask}});
}

TEST(StallWatch, NeverAsksWithoutOutputAndNeverGivesUpOnATerminalNotKnownToAnswer) {
  ExpectTimeline(
      "nothing sent since the last key",
      {{10, "answered", None}, {20, "sent", None}, {30, "heard", None}, {10 * Quiet, "", None}});
  ExpectTimeline("a screen that stays as it is (the menu) after its frame",
                 {{10, "answered", None}, {20, "sent", None}, {10 * Quiet, "", None}});
  ExpectTimeline("never answered", {{20, "sent", None},
                                    {Quiet, "sent", Ask},
                                    {Quiet + Answer, "sent", Ask},  // forgotten, and asked again
                                    {Quiet + 2 * Answer, "sent", Ask}});
}

TEST(StallWatch, TellsWhenTheAnswerIsGivenUpOn) {
  StallWatch watch;
  watch.Start(0);
  watch.Sent(Quiet);
  EXPECT_EQ(watch.NextDueAt(), -1);
  watch.Asked(Quiet);
  EXPECT_TRUE(watch.Awaiting());
  EXPECT_EQ(watch.NextDueAt(), Quiet + Answer);
  watch.Answered();
  EXPECT_FALSE(watch.Awaiting());
  EXPECT_EQ(watch.NextDueAt(), -1);
}

}  // namespace
}  // namespace Terminal
