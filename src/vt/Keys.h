// The key decoder: turns the bytes a terminal sends for key presses into PC keystrokes (character
// code and scan code, as the BIOS keyboard buffer holds them), and swallows the terminal's answers
// to the question the host asks at start, and the strings it sends of its own at any time, whole,
// handing the answers' text to the start-up question's judging (StartQuestion.h) and the colours
// of its palette it reports to the host. A pure state machine: bytes go in one at a time, and the
// caller reports when the lone-Escape timeout has passed with Flush().
#pragma once

#include <cstdint>

#include "platform/Pc.h"
#include "platform/PcKeyboard.h"
#include "vt/TerminalPalette.h"

namespace Terminal {

// The keystrokes one byte (or one flush) gives: none, one, or up to three (Escapes that turned out
// to be keys of their own, then the key that followed them); and the answer it ended, if any.
// Keys after the first came in the same bytes as it (an Escape that tmux or a slow link sent
// together with the key after it).
struct DecodedKeys {
  static constexpr int Capacity = 3;
  Pc::KeyStroke Keys[Capacity];
  int Count = 0;
  std::uint8_t Answers = 0;  // Answer bits of StartQuestion.h
  ReportedColour Colour;     // a colour of its palette the terminal reported, if any

  // Adds a keystroke.
  void Add(Pc::KeyStroke key) {
    if (Count < Capacity) Keys[Count++] = key;
  }
};

// How long a lone Escape waits for a following byte before it counts as the Escape key.
constexpr int EscapeTimeoutMilliseconds = 30;

// The keys terminals send sequences for (the PC keyboard's named keys).
using PcKeyboard::NamedKey;

// The strings a terminal's description gives for its keys (terminfo's kcuu1, kf1, ...). A key
// sequence that equals one of them is that key, whatever the sequence would mean elsewhere.
struct KeyString {
  static constexpr int Capacity = 15;
  char Bytes[Capacity];
  std::uint8_t Length;
  NamedKey Key;
};

struct KeyStrings {
  static constexpr int Capacity = 40;
  KeyString Entries[Capacity];
  int Count = 0;

  // Adds a key's string; only strings led by ESC that fit are kept (a key that sends a plain
  // character or control code is that character to the decoder anyway).
  void Add(const char* bytes, NamedKey key);
  // The key whose string is these bytes, or PcKeyboard::NoKey.
  NamedKey Find(const char* bytes, int length) const;
};

class KeyDecoder {
 public:
  // A decoder of the sequences of the terminal families it knows, and of the terminal's own key
  // strings when given (the strings must outlive the decoder).
  explicit KeyDecoder(const KeyStrings* strings = nullptr) : strings_(strings) {}

  // Takes the next byte the terminal sent.
  DecodedKeys Feed(std::uint8_t byte);

  // No byte followed within the timeout: what is held back becomes keys (a lone Escape, an Alt
  // key) or, when it is part of a sequence, is dropped.
  DecodedKeys Flush();

  // True when bytes are held back waiting for more; the caller then calls Flush() after the
  // timeout without a new byte.
  bool Pending() const { return state_ != State::Ground; }

 private:
  enum class State {
    Ground,                // between keys
    Escape,                // ESC
    EscapeEscape,          // ESC ESC: two Escapes, or an Alt prefix in front of a sequence
    ControlSequence,       // ESC [ ...
    LinuxFunction,         // ESC [ [ (the Linux console's F1-F5)
    SingleShift,           // ESC O ...
    Utf8,                  // a UTF-8 character's continuation bytes
    OperatingSystemStart,  // ESC ]: Alt-], or an operating system command's start
    DeviceString,          // ESC P ...: a device control string, the form of the terminal's answers
                           // (or ESC ] and a number ..., an operating system command)
    DeviceStringEnd,       // an ESC inside one, where ESC and a backslash end it
  };

  // What takes a byte in a state.
  using StateHandler = void (KeyDecoder::*)(std::uint8_t byte, DecodedKeys& keys);

  // A byte in the Ground state.
  void FeedGround(std::uint8_t byte, DecodedKeys& keys);
  // A byte after ESC.
  void FeedEscape(std::uint8_t byte, DecodedKeys& keys);
  // A byte after ESC ESC.
  void FeedEscapeEscape(std::uint8_t byte, DecodedKeys& keys);
  // A byte of the parameters or the final byte of ESC [ or ESC O.
  void FeedSequence(std::uint8_t byte, DecodedKeys& keys);
  // The byte after ESC [ [.
  void FeedLinuxFunction(std::uint8_t byte, DecodedKeys& keys);
  // A continuation byte of a UTF-8 character.
  void FeedUtf8(std::uint8_t byte, DecodedKeys& keys);
  // Starts a device control string, or an operating system command.
  void BeginDeviceString(bool operatingSystem);
  // The byte after ESC ]: a number begins an operating system command, anything else was typed.
  void FeedOperatingSystemStart(std::uint8_t byte, DecodedKeys& keys);
  // Notes what a whole string said: a device control string's answer, or the colour or version
  // an operating system command reports.
  void FinishString(DecodedKeys& keys) const;
  // A byte of a device control string (which gives no keys), and the byte after an ESC inside
  // one.
  void FeedDeviceString(std::uint8_t byte, DecodedKeys& keys);
  void FeedDeviceStringEnd(std::uint8_t byte, DecodedKeys& keys);
  // Keeps a byte of an answer's text (a device control string's, or the parameters of the
  // device attributes), as far as it fits.
  void KeepAnswerByte(std::uint8_t byte);
  // True when the answer collected is whole: short enough to be one of those asked for.
  bool AnswerFits() const;

  // Starts collecting the parameters of a sequence.
  void BeginSequence(State state, bool alt);
  // Keeps a byte of the sequence being collected, to compare it with the terminal's key strings.
  void KeepSequenceByte(std::uint8_t byte);
  // Adds the key whose string the collected sequence is; false when there is none.
  bool FinishAsKeyString(DecodedKeys& keys) const;
  // Decodes a finished ESC [ sequence from its final byte.
  void FinishControlSequence(std::uint8_t final, DecodedKeys& keys) const;
  // Decodes a finished ESC O sequence from its final byte.
  void FinishSingleShift(std::uint8_t final, DecodedKeys& keys) const;
  // The modifier keys of the sequence: its second parameter in the xterm form (the only one in the
  // older SS3 form).
  int SequenceModifiers(bool singleShift) const;
  // Adds the keys a finished sequence gave, after its extra ESC if it had one: Alt with a
  // function key F1-F10 (rxvt's Alt), else an Escape of its own before them.
  void AddAfterPrefix(const DecodedKeys& decoded, DecodedKeys& keys) const;

  const KeyStrings* strings_;
  State state_ = State::Ground;
  bool operatingSystem_ = false;  // the string is an operating system command (ESC ])
  // The sequence being collected.
  char sequence_[KeyString::Capacity] = {};  // its bytes from the ESC on, as far as they fit
  int sequenceKept_ = 0;
  bool alt_ = false;        // led by an extra ESC (rxvt's Alt)
  bool malformed_ = false;  // private markers, intermediates, too many parameters
  bool question_ = false;   // the sequence began with '?', as the device attributes do
  bool secondary_ = false;  // the sequence began with '>', as the secondary attributes do
  int sequenceLength_ = 0;  // bytes after the introducer
  int parameterCount_ = 0;  // parameters begun so far
  int parameters_[2] = {0, 0};
  // The UTF-8 character being collected.
  std::uint32_t codePoint_ = 0;
  std::uint32_t smallestCodePoint_ = 0;  // below this the form was overlong
  int continuationBytes_ = 0;
  // The text of the answer being collected (a device control string's, or the parameters of the
  // device attributes), as far as it fits.
  static constexpr int AnswerCapacity = 64;
  char answer_[AnswerCapacity] = {};
  int answerLength_ = 0;  // bytes taken; past the capacity it is too long to be an answer
};

}  // namespace Terminal
