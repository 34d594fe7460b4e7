// The watch over a terminal whose far end may have stopped taking what is sent.
#include "host/terminal/StallWatch.h"

namespace Terminal {

void StallWatch::Start(long long now) {
  heardAt_ = now;
  sentAt_ = -1;
  askedAt_ = -1;
}

void StallWatch::Sent(long long now) {
  sentAt_ = now;
}

void StallWatch::Heard(long long now) {
  heardAt_ = now;
}

void StallWatch::Answered() {
  answers_ = true;
  askedAt_ = -1;
}

void StallWatch::Asked(long long now) {
  askedAt_ = now;
}

StallAction StallWatch::Due(long long now) {
  if (askedAt_ >= 0) {
    if (now - askedAt_ < AnswerWithinMilliseconds) return StallAction::None;
    // Nothing at all since the question, from a terminal that answers it: gone.
    if (answers_ && heardAt_ < askedAt_) return StallAction::HangUp;
    askedAt_ = -1;  // it sent keys but no answer, or never answers: it is asked again later
  }
  // Still sending long after the terminal last said anything (an article's blink): the question.
  // A screen that stays as it is sends nothing, and sshd's keepalive, which only a quiet
  // session lets ask, finds a caller gone there.
  if (sentAt_ - heardAt_ >= QuietBeforeAskingMilliseconds) return StallAction::Ask;
  return StallAction::None;
}

long long StallWatch::NextDueAt() const {
  return askedAt_ >= 0 ? askedAt_ + AnswerWithinMilliseconds : -1;
}

}  // namespace Terminal
