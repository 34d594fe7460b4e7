// Whether the far end of the terminal still takes what the program sends. A terminal's writes
// cannot always tell: a caller whose ssh client stopped (a laptop shut, a network that stalls)
// leaves sshd reading the session's terminal into its buffers for megabytes, which an article's
// blink takes days to fill, and sshd's keepalive asks nothing while output flows. So after a
// while of output with nothing from the terminal, the host asks for the device attributes, which
// terminals answer; one that has answered them before and now sends nothing back for long has
// gone. A terminal that has never answered them is never taken for gone this way, and a screen
// that sends nothing asks nothing (sshd's keepalive finds a caller gone there).
#pragma once

namespace Terminal {

// How long the terminal may send nothing while the program sends before it is asked, and how
// long it has to answer: 50 s without a sign of life in all, so that with sshd's keepalive after
// the reader's end (half a minute and more) a stalled caller is gone well within two minutes. An
// answer takes a round trip; the long wait for it lets a terminal that stopped reading for half
// a minute (its user scrolling back, a window held up) answer once it reads again. The question
// costs 3 bytes out and some 15 back, once in 10 s of output while nothing is typed.
constexpr int QuietBeforeAskingMilliseconds = 10000;
constexpr int AnswerWithinMilliseconds = 40000;

// What the host does next for the watch.
enum class StallAction { None, Ask, HangUp };

class StallWatch {
 public:
  // The terminal is taken over: as if it had just sent something.
  void Start(long long now);
  // A frame went out.
  void Sent(long long now);
  // Bytes came from the terminal (keys or answers): it is there.
  void Heard(long long now);
  // It answered the device attributes (to the watch's question or another's): it answers them.
  void Answered();
  // The question went out.
  void Asked(long long now);

  // What is due at the time: the question, the end as a hang-up, or nothing. A question that went
  // unanswered by a terminal not known to answer is forgotten.
  StallAction Due(long long now);
  // True while the watch's question is out and its answer may still come.
  bool Awaiting() const { return askedAt_ >= 0; }
  // When the question went out; -1 when none is out.
  long long AskedAt() const { return askedAt_; }
  // When the question's answer is given up on; -1 when none is out. The question itself is due
  // only as a frame goes out, after which the host looks.
  long long NextDueAt() const;

 private:
  long long heardAt_ = 0;   // when the terminal last sent something
  long long sentAt_ = -1;   // when the last frame went out; -1 for none yet
  long long askedAt_ = -1;  // when the question went out; -1 when none is out
  bool answers_ = false;    // the terminal has answered the device attributes
};

}  // namespace Terminal
