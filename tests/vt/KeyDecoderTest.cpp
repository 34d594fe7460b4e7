// The key decoder against tables of {bytes typed -> PC keystrokes} for the terminal families it
// serves, with the Escape timeout between chunks of bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/terminal/Terminfo.h"
#include "vt/Capabilities.h"
#include "vt/Keys.h"
#include "vt/StartQuestion.h"

namespace {

using Keys = std::vector<std::pair<int, int>>;  // {character code, scan code}

// One row of a table: bytes in chunks, with the Escape timeout passing after each chunk.
struct Case {
  const char* Name;
  // A break between two strings stands for a pause in the typing: ESC and [ in two chunks must
  // give Escape and then [, while the same two bytes in one chunk are Alt-[. Bytes that belong to
  // one sequence therefore have to stay in one string.
  std::vector<std::string> Chunks;
  // The keys of all the chunks in one list, with no mark of the chunk a key came from. An empty
  // list asks that the bytes leave no key at all.
  Keys Expected;
};

// The keystrokes the decoder gives for the chunks.
Keys Decode(const std::vector<std::string>& chunks) {
  // A new decoder for each call, so that a sequence left half read by one row cannot change the
  // result of the next.
  Terminal::KeyDecoder decoder;
  Keys keys;
  // A byte may give no key, while the decoder holds it back, or more than one, when it settles
  // what was held before it. Count says how many entries of Keys are filled.
  const auto take = [&keys](const Terminal::DecodedKeys& decoded) {
    for (int i = 0; i < decoded.Count; i++)
      keys.emplace_back(decoded.Keys[i].Char, decoded.Keys[i].Scan);
  };
  for (const std::string& chunk : chunks) {
    // A plain char may be signed, and then the byte C3 of a UTF-8 character is -61; the cast makes
    // it 195 again.
    for (char byte : chunk) take(decoder.Feed(static_cast<std::uint8_t>(byte)));
    take(decoder.Flush());
    // Checked after each chunk of each row: once the timeout has passed, the decoder may hold
    // nothing back, whatever the bytes were.
    EXPECT_FALSE(decoder.Pending());
  }
  return keys;
}

// Checks every row of a table.
void ExpectTable(const std::vector<Case>& table) {
  for (const Case& row : table) {
    // The trace adds the row's name to a failure. The check below it doesn't stop the loop, so one
    // wrong row leaves the later ones still tested.
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Decode(row.Chunks), row.Expected);
  }
}

constexpr int Esc = 27;

// The character code 0 marks a key without a character, which the scan code alone tells apart. The
// second parameter is one more than a sum of 1 for Shift, 2 for Alt, 4 for Ctrl and 8 for Meta: 5
// is Ctrl, 6 is Ctrl and Shift, 7 is Ctrl and Alt. Where several are held, Alt goes before Ctrl
// and Ctrl before Shift, so 7 with Home gives Alt-Home's 151.
TEST(KeyDecoder, XtermCursorAndFunctionKeys) {
  // Shift changes the code of a function key but not of a cursor key: Shift-F1 gives 84 instead of
  // 59, Shift-Up the same 72 as Up. The last row holds three sequences without a pause, so each
  // has to end at its own final byte.
  ExpectTable({
      {"Up", {"\x1b[A"}, {{0, 72}}},
      {"Down", {"\x1b[B"}, {{0, 80}}},
      {"Right", {"\x1b[C"}, {{0, 77}}},
      {"Left", {"\x1b[D"}, {{0, 75}}},
      {"Home", {"\x1b[H"}, {{0, 71}}},
      {"End", {"\x1b[F"}, {{0, 79}}},
      {"application Up", {"\x1bOA"}, {{0, 72}}},
      {"application Down", {"\x1bOB"}, {{0, 80}}},
      {"application Right", {"\x1bOC"}, {{0, 77}}},
      {"application Left", {"\x1bOD"}, {{0, 75}}},
      {"application Home", {"\x1bOH"}, {{0, 71}}},
      {"application End", {"\x1bOF"}, {{0, 79}}},
      {"F1-F4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {{0, 59}, {0, 60}, {0, 61}, {0, 62}}},
      {"Shift-Up is Up, as on the PC", {"\x1b[1;2A"}, {{0, 72}}},
      {"Ctrl-Up", {"\x1b[1;5A"}, {{0, 141}}},
      {"Alt-Down", {"\x1b[1;3B"}, {{0, 160}}},
      {"Ctrl-Shift-End: Ctrl wins", {"\x1b[1;6F"}, {{0, 117}}},
      {"Meta-Left counts as Alt", {"\x1b[1;9D"}, {{0, 155}}},
      {"Ctrl-Alt-Home: Alt wins", {"\x1b[1;7H"}, {{0, 151}}},
      {"Shift-F1", {"\x1b[1;2P"}, {{0, 84}}},
      {"Ctrl-F4", {"\x1b[1;5S"}, {{0, 97}}},
      {"Alt-F3", {"\x1b[1;3R"}, {{0, 106}}},
      {"older Shift-F2 (ESC O 2 Q)", {"\x1bO2Q"}, {{0, 85}}},
      {"Shift-Tab", {"\x1b[Z"}, {{0, 15}}},
      {"keypad Enter in application mode", {"\x1bOM"}, {{13, 28}}},
      {"keypad 0, plus, star", {"\x1bOp\x1bOk\x1bOj"}, {{'0', 82}, {'+', 78}, {'*', 55}}},
  });
}

// The number before the tilde names the key and a second one its modifiers, so 3;5 is Delete with
// Ctrl. The numbers have gaps, F5 being 15 and F6 17, and the scan codes jump from 68 for F10 to
// 133 for F11, so neither follows from the other by adding a constant.
TEST(KeyDecoder, Vt220TildeKeys) {
  ExpectTable({
      {"Home (Find)", {"\x1b[1~"}, {{0, 71}}},
      {"Insert", {"\x1b[2~"}, {{0, 82}}},
      {"Delete", {"\x1b[3~"}, {{0, 83}}},
      {"End (Select)", {"\x1b[4~"}, {{0, 79}}},
      {"Page Up", {"\x1b[5~"}, {{0, 73}}},
      {"Page Down", {"\x1b[6~"}, {{0, 81}}},
      {"F5-F10",
       {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
       {{0, 63}, {0, 64}, {0, 65}, {0, 66}, {0, 67}, {0, 68}}},
      {"F11, F12", {"\x1b[23~\x1b[24~"}, {{0, 133}, {0, 134}}},
      {"Ctrl-Page Up", {"\x1b[5;5~"}, {{0, 132}}},
      {"Alt-Page Down", {"\x1b[6;3~"}, {{0, 161}}},
      {"Shift-F12", {"\x1b[24;2~"}, {{0, 136}}},
      {"Ctrl-Delete", {"\x1b[3;5~"}, {{0, 147}}},
      {"Alt-F10", {"\x1b[21;3~"}, {{0, 113}}},
  });
}

// In rxvt's forms the final byte carries the modifier: ^ is Ctrl, $ is Shift and @ both, so ESC
// [5^ must give the same 132 as xterm's ESC [5;5~. An extra Escape before F1, F2 or F5 makes it
// the Alt key and is not typed as a key of its own.
TEST(KeyDecoder, RxvtLinuxConsoleAndScreen) {
  // The Linux console's F1 to F5 have a second [ before their letter. Taken as the end of the
  // sequence, that bracket would leave the letter to be typed as text.
  ExpectTable({
      {"rxvt Home, End", {"\x1b[7~\x1b[8~"}, {{0, 71}, {0, 79}}},
      {"rxvt F1-F4", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, {{0, 59}, {0, 60}, {0, 61}, {0, 62}}},
      {"rxvt Ctrl-Page Up", {"\x1b[5^"}, {{0, 132}}},
      {"rxvt Shift-Page Down", {"\x1b[6$"}, {{0, 81}}},
      {"rxvt Shift-F11", {"\x1b[23$"}, {{0, 135}}},
      {"rxvt Ctrl-Shift-Insert", {"\x1b[2@"}, {{0, 146}}},
      {"rxvt Shift-Up", {"\x1b[a"}, {{0, 72}}},
      {"rxvt Ctrl-Down", {"\x1bOb"}, {{0, 145}}},
      {"rxvt Ctrl-Right", {"\x1bOc"}, {{0, 116}}},
      {"rxvt Alt-F1 (extra Escape)", {"\x1b\x1b[11~"}, {{0, 104}}},
      {"rxvt Alt-Shift-F2: Alt wins", {"\x1b\x1b[12$"}, {{0, 105}}},
      {"Linux console Alt-F5", {"\x1b\x1b[[E"}, {{0, 108}}},
      {"Linux console F1-F5",
       {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       {{0, 59}, {0, 60}, {0, 61}, {0, 62}, {0, 63}}},
      {"Linux console Home, End", {"\x1b[1~\x1b[4~"}, {{0, 71}, {0, 79}}},
      {"screen Page Up, Page Down", {"\x1b[5~\x1b[6~"}, {{0, 73}, {0, 81}}},
      {"screen and tmux Home, End", {"\x1b[1~\x1b[4~"}, {{0, 71}, {0, 79}}},
      {"screen and tmux cursor keys in keypad mode", {"\x1bOA\x1bOD"}, {{0, 72}, {0, 75}}},
      {"screen and tmux F1, F5, F12", {"\x1bOP\x1b[15~\x1b[24~"}, {{0, 59}, {0, 63}, {0, 134}}},
      {"tmux Ctrl-Left", {"\x1b[1;5D"}, {{0, 115}}},
      {"tmux Alt-Up", {"\x1b[1;3A"}, {{0, 152}}},
      {"tmux Shift-F5", {"\x1b[15;2~"}, {{0, 88}}},
      {"tmux Ctrl-Page Down", {"\x1b[6;5~"}, {{0, 118}}},
      {"tmux back tab", {"\x1b[Z"}, {{0, 15}}},
      {"screen Alt-x (ESC prefix)", {"\x1bx"}, {{0, 45}}},
  });
}

// The PC's scan code of a key without a character, alone.
int PlainScanCode(PcKeyboard::NamedKey key) {
  // Indexed by the value of the key's name, so the order here must follow the enumeration's: a
  // name put in between shifts the codes after it. There are 23 entries, and the key must lie
  // within them. The codes agree with the tables above, such as 71 for Home and 133 for F11.
  static const int codes[] = {71, 72, 73, 75, 77, 79, 80, 81, 82,  83,  59, 60,
                              61, 62, 63, 64, 65, 66, 67, 68, 133, 134, 15};
  return codes[key];
}

// Each key string of each description goes into a decoder that was given the same description, and
// must come out as that one key without modifiers. The entries have to be found in the terminfo
// database of the machine that runs the test.
TEST(KeyDecoder, EveryKeyOfTheTerminalsOwnDescriptions) {
  for (const char* entry : {"xterm", "xterm-256color", "xterm-mono", "screen", "screen-256color",
                            "tmux", "tmux-256color", "linux", "rxvt", "rxvt-unicode-256color",
                            "vt100", "vt220", "Eterm", "ansi", "cons25", "hurd", "cygwin"}) {
    const Terminal::Capabilities terminal = Terminal::LoadCapabilities(entry);
    // Stops the whole test, since strings that are not from the database would say nothing about
    // the terminal named.
    ASSERT_TRUE(terminal.FromDatabase) << entry;
    // Without a least number, an entry with no key strings would pass, because the loop below
    // would not run at all.
    EXPECT_GE(terminal.Keys.Count, 4) << entry;
    for (int i = 0; i < terminal.Keys.Count; i++) {
      const Terminal::KeyString& key = terminal.Keys.Entries[i];
      const std::string bytes(key.Bytes, key.Length);
      SCOPED_TRACE(std::string(entry) + " key " + std::to_string(key.Key));
      // The decoder gets the address of the strings, and terminal outlives each decoder made here.
      // No Flush follows the bytes, so a string that is also the start of a longer one would be
      // caught as still pending.
      Terminal::KeyDecoder decoder(&terminal.Keys);
      Keys keys;
      for (char byte : bytes) {
        const Terminal::DecodedKeys decoded = decoder.Feed(static_cast<std::uint8_t>(byte));
        for (int k = 0; k < decoded.Count; k++)
          keys.emplace_back(decoded.Keys[k].Char, decoded.Keys[k].Scan);
      }
      EXPECT_FALSE(decoder.Pending());  // whole at once, without waiting for the timeout
      // Compares the whole list, so a string read as an Alt key with some letters after it fails
      // as surely as a wrong scan code does.
      EXPECT_EQ(keys, (Keys{{0, PlainScanCode(key.Key)}}));
    }
  }
}

TEST(KeyDecoder, TheTerminalsOwnStringsComeFirst) {
  Terminal::KeyStrings strings;
  // The literal is in two parts because a hex escape takes in all the hex digits after it: with
  // the A directly behind, it would be the single number 1BA. The same split is used below before
  // A and B.
  strings.Add(
      "\x1b"
      "A",
      PcKeyboard::Up);                      // a VT52's cursor keys: ESC and a letter
  // These bytes are F1, code 59, in the decoder's own tables. The 60 expected further down shows
  // that the terminal's description overrules them.
  strings.Add("\x1b[11~", PcKeyboard::F2);  // a made-up terminal that numbers its keys its own way
  strings.Add("plain", PcKeyboard::F3);     // no ESC first: not a key string, a typed word
  EXPECT_EQ(strings.Count, 2);
  Terminal::KeyDecoder decoder(&strings);
  Keys keys;
  // All the sequences come without a Flush between them, so each must be recognised by its own
  // last byte. ESC B has no string of its own here and falls back to the Alt form.
  for (char byte : std::string("\x1b"
                               "A\x1b[11~\x1b"
                               "B\x1b[1;3A")) {
    const Terminal::DecodedKeys decoded = decoder.Feed(static_cast<std::uint8_t>(byte));
    for (int k = 0; k < decoded.Count; k++)
      keys.emplace_back(decoded.Keys[k].Char, decoded.Keys[k].Scan);
  }
  // Up and F2 as described; ESC B is still Alt-B, and the xterm forms still work.
  EXPECT_EQ(keys, (Keys{{0, 72}, {0, 60}, {0, 48}, {0, 152}}));
  EXPECT_EQ(Decode({"\x1b"
                    "A"}),
            (Keys{{0, 30}}));  // without the strings: Alt-A
}

// A control code keeps its value and takes the scan code of its letter's key: byte 10 is Ctrl-J
// with J's 36. Bytes 8, 9 and 13 are also Ctrl-H, Ctrl-I and Ctrl-M, but go to Backspace, Tab and
// Enter. DEL, 127, is turned into 8.
TEST(KeyDecoder, ControlCodesAndCharacters) {
  // The scan code names the key and not the character, so 1 and ! share 2. The zero byte of Ctrl-@
  // is built with a count, because a literal holding it would be taken as an empty string.
  ExpectTable({
      {"Enter", {"\r"}, {{13, 28}}},
      {"Tab", {"\t"}, {{9, 15}}},
      {"Backspace as DEL", {"\x7f"}, {{8, 14}}},
      {"Backspace as BS", {"\b"}, {{8, 14}}},
      {"Ctrl-J", {"\n"}, {{10, 36}}},
      {"Ctrl-A", {"\x01"}, {{1, 30}}},
      {"Ctrl-@", {std::string(1, '\0')}, {{0, 3}}},
      {"Ctrl-]", {"\x1d"}, {{29, 27}}},
      {"letters", {"aZ"}, {{'a', 30}, {'Z', 44}}},
      {"capital H is code 72, with its own scan code", {"H"}, {{'H', 35}}},
      {"digits and symbols",
       {"1!0~ /"},
       {{'1', 2}, {'!', 2}, {'0', 11}, {'~', 41}, {' ', 57}, {'/', 53}}},
  });
}

// ESC is a key by itself, the mark of Alt and the start of a sequence, and these rows fix which it
// is. A character right behind it makes an Alt key; a pause makes it Escape. Before a sequence
// that isn't F1 to F10 it is typed as Escape first, and stays typed even if the sequence is
// unknown and dropped.
TEST(KeyDecoder, EscapeAndAlt) {
  // Alt keys drop the character and ignore its case, so x and X both give 45. The digits run from
  // 120 for 1 to 129 for 0. Enter, Tab, Backspace and Ctrl-A get no Alt form here: Escape comes
  // out, then the key.
  ExpectTable({
      {"lone Escape after the timeout", {"\x1b"}, {{Esc, 1}}},
      {"lone Escape, then a key", {"\x1b", "a"}, {{Esc, 1}, {'a', 30}}},
      {"Escape, then '[' typed slowly", {"\x1b", "["}, {{Esc, 1}, {'[', 26}}},
      {"Escape, then 'O' typed slowly", {"\x1b", "O"}, {{Esc, 1}, {'O', 24}}},
      {"Escape, then Down", {"\x1b", "\x1b[B"}, {{Esc, 1}, {0, 80}}},
      {"two Escapes at once", {"\x1b\x1b"}, {{Esc, 1}, {Esc, 1}}},
      {"three Escapes at once", {"\x1b\x1b\x1b"}, {{Esc, 1}, {Esc, 1}, {Esc, 1}}},
      // tmux with its escape-time joins an Escape and the key after it into one read; Alt with
      // any key but F1-F10 and those with a character had no form of its own on the PC.
      {"Escape, then Down (tmux)", {"\x1b\x1b[B"}, {{Esc, 1}, {0, 80}}},
      {"Escape, then application Down", {"\x1b\x1bOB"}, {{Esc, 1}, {0, 80}}},
      {"Escape, then Ctrl-Up", {"\x1b\x1b[1;5A"}, {{Esc, 1}, {0, 141}}},
      {"Escape, then Alt-Down", {"\x1b\x1b[1;3B"}, {{Esc, 1}, {0, 160}}},
      {"Escape, then Page Down", {"\x1b\x1b[6~"}, {{Esc, 1}, {0, 81}}},
      {"Escape, then Shift-Tab", {"\x1b\x1b[Z"}, {{Esc, 1}, {0, 15}}},
      {"Escape, then F12", {"\x1b\x1b[24~"}, {{Esc, 1}, {0, 134}}},
      {"Escape, then keypad 5", {"\x1b\x1bOu"}, {{Esc, 1}, {'5', 76}}},
      {"Escape, then an unknown sequence", {"\x1b\x1b[99~"}, {{Esc, 1}}},
      {"Escape, then Enter", {"\x1b\r"}, {{Esc, 1}, {13, 28}}},
      {"two Escapes, then Enter", {"\x1b\x1b\r"}, {{Esc, 1}, {Esc, 1}, {13, 28}}},
      {"Escape, then Backspace and Tab",
       {"\x1b\x7f\x1b\t"},
       {{Esc, 1}, {8, 14}, {Esc, 1}, {9, 15}}},
      {"Escape, Escape, then Down", {"\x1b\x1b\x1b[B"}, {{Esc, 1}, {Esc, 1}, {0, 80}}},
      {"Escape and a control code without an Alt form", {"\x1b\x01"}, {{Esc, 1}, {1, 30}}},
      {"Alt-x, Alt-X", {"\x1bx\x1bX"}, {{0, 45}, {0, 45}}},
      {"Alt-digits",
       {"\x1b"
        "1\x1b"
        "0"},
       {{0, 120}, {0, 129}}},
      {"Alt-minus, Alt-equals", {"\x1b-\x1b="}, {{0, 130}, {0, 131}}},
      {"Alt-[ (ESC [ and nothing more)", {"\x1b["}, {{0, 26}}},
      {"Alt-O (ESC O and nothing more)", {"\x1bO"}, {{0, 24}}},
  });
}

// The letter after most of the sequences is the real check: it must come out alone. A decoder that
// gave up in the middle would type the rest of the sequence, and one that waited too long would
// swallow the letter.
TEST(KeyDecoder, UnknownAndBrokenSequencesAreDroppedWhole) {
  // The position report ends in R as F3 does, but starts with 24 where a modified F3 has 1. Sixty
  // digits must neither overflow into some key nor end the sequence early. A cut sequence
  // vanishes, while the ESC or control code that cut it still counts: after ESC [1; the ESC [B is
  // Down.
  ExpectTable({
      {"unknown tilde key", {"\x1b[99~x"}, {{'x', 45}}},
      {"F13 and above", {"\x1b[25~\x1b[34~x"}, {{'x', 45}}},
      {"private sequence (device attributes)", {"\x1b[?1;2cq"}, {{'q', 16}}},
      {"bracketed paste marks", {"\x1b[200~a\x1b[201~"}, {{'a', 30}}},
      {"focus in and out", {"\x1b[I\x1b[Ox"}, {{'x', 45}}},
      {"cursor position report is no F3", {"\x1b[24;80R"}, {}},
      {"too many parameters", {"\x1b[1;2;3Ax"}, {{'x', 45}}},
      {"sub-parameters", {"\x1b[1:2Ax"}, {{'x', 45}}},
      {"kitty's CSI u", {"\x1b[97;5ux"}, {{'x', 45}}},
      {"unknown SS3 final", {"\x1bOzx"}, {{'x', 45}}},
      {"unknown Linux console key", {"\x1b[[Zx"}, {{'x', 45}}},
      {"endless parameters", {"\x1b[" + std::string(60, '1') + "Ax"}, {{'x', 45}}},
      {"a sequence cut by a new one", {"\x1b[1;\x1b[B"}, {{0, 80}}},
      {"a sequence cut by a control code", {"\x1b[1\r"}, {{13, 28}}},
      {"a sequence cut by the timeout", {"\x1b[1;5", "a"}, {{'a', 30}}},
  });
}

// What the decoder made of reads of bytes: the keys, and the answers in the order they ended.
struct Decoded {
  Keys Typed;
  // Holds an entry just for the bytes that ended a recognised answer. The order within each list
  // is kept, but not which of a key and an answer came first.
  std::vector<int> Answers;
};

// Decodes reads one after another with no timeout between them, except where a read is empty:
// there the Escape timeout passes. The timeout passes at the end too.
Decoded DecodeReads(const std::vector<std::string>& reads) {
  Terminal::KeyDecoder decoder;
  Decoded decoded;
  const auto take = [&decoded](const Terminal::DecodedKeys& keys) {
    for (int i = 0; i < keys.Count; i++)
      decoded.Typed.emplace_back(keys.Keys[i].Char, keys.Keys[i].Scan);
    // Zero means that no answer was recognised at this byte, and it is left out so that the tables
    // need not list it.
    if (keys.Answers != 0) decoded.Answers.push_back(keys.Answers);
  };
  for (const std::string& read : reads) {
    if (read.empty()) take(decoder.Flush());
    for (char byte : read) take(decoder.Feed(static_cast<std::uint8_t>(byte)));
  }
  take(decoder.Flush());
  EXPECT_FALSE(decoder.Pending());
  return decoded;
}

// Each byte of the text a read of its own.
std::vector<std::string> ByteByByte(const std::string& text) {
  std::vector<std::string> reads;
  // The 1 is a count: each string is made of one copy of the byte.
  for (char byte : text) reads.emplace_back(1, byte);
  return reads;
}

// Answers arrive on the same input as keys and can be split anywhere, so the decoder must carry a
// half-read one from read to read. The rows check that answers turn into values and never into
// keys, and that keys typed around them survive.
TEST(KeyDecoder, TheTerminalsAnswersAreSwallowedWholeAndTold) {
  constexpr int Attributes = Terminal::AnsweredAttributes;
  constexpr int Direct = Terminal::AnsweredDirectColour;
  constexpr int Palette = Terminal::AnsweredPaletteColours;
  // xterm's answers to the start-up question, as it sends them.
  const std::string colour = "\x1bP1$r0;48:2::1:2:3m\x1b\\";
  const std::string capability = "\x1bP1+r524742=38\x1b\\";
  const std::string secondary = "\x1b[>41;379;0c";
  const std::string attributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  // Four answers go in but three values come out: the colour and the capability each tell Direct,
  // the device attributes tell Attributes, and these secondary attributes tell nothing.
  const std::string xterm = colour + capability + secondary + attributes;
  // PuTTY's: only the two device attributes.
  const std::string putty = "\x1b[>0;136;0c\x1b[?6c";
  struct Row {
    const char* Name;
    std::vector<std::string> Reads;
    Keys Typed;
    std::vector<int> Answers;
  };
  // Matching is exact, as the near misses show. The colour 1, 2, 3 counts as a background but not
  // as a foreground, and not with a 4 at its end; palette entry 16 counts and 256 does not;
  // secondary attributes 0;136;0 count and 0;136;1 do not. Where nothing is recognised, the string
  // still has to be swallowed, which the letter after it shows.
  const Row table[] = {
      {"xterm's answers whole", {xterm}, {}, {Direct, Direct, Attributes}},
      {"split byte by byte", ByteByByte(xterm), {}, {Direct, Direct, Attributes}},
      {"split at each answer's terminator",
       {"\x1bP1$r0;48:2::1:2:3m\x1b", "\\\x1b[?6", "4c"},
       {},
       {Direct, Attributes}},
      {"mixed with typed keys",
       {"a" + colour + "\x1b[A" + attributes + "b"},
       {{'a', 30}, {0, 72}, {'b', 48}},
       {Direct, Attributes}},
      {"the colour with semicolons", {"\x1bP1$r48;2;1;2;3m\x1b\\"}, {}, {Direct}},
      {"the colour with a colour space", {"\x1bP1$r0;48:2:0:1:2:3m\x1b\\"}, {}, {Direct}},
      {"mlterm's: a palette entry for it, the 24-bit form taken but shown near",
       {"\x1bP1$r0;48;5;16m\x1b\\"},
       {},
       {Terminal::AnsweredQuantised}},
      {"a palette entry out of range is none", {"\x1bP1$r0;48;5;256m\x1b\\x"}, {{'x', 45}}, {}},
      {"a palette foreground is none", {"\x1bP1$r0;38;5;16m\x1b\\x"}, {{'x', 45}}, {}},
      {"another colour is none either", {"\x1bP1$r0;48:2::1:2:4m\x1b\\x"}, {{'x', 45}}, {}},
      {"the colour as foreground is none either", {"\x1bP1$r38;2;1;2;3m\x1b\\x"}, {{'x', 45}}, {}},
      {"a refused question",
       {"\x1bP0$r\x1b\\"
        "\x1bP0+r524742\x1b\\x"},
       {{'x', 45}},
       {}},
      {"tmux's and screen's attributes", {"\x1b[?1;2c"}, {}, {Attributes}},
      {"PuTTY's: the 256-colour table", {putty}, {}, {Palette, Attributes}},
      {"PuTTY's byte by byte", ByteByByte(putty), {}, {Palette, Attributes}},
      {"VTE's: 24-bit colours",
       {"\x1bP0$r\x1b\\\x1b[>65;7006;1c\x1b[?65;1;9c"},
       {},
       {Direct, Attributes}},
      {"VTE's with a version of five digits", {"\x1b[>65;10200;1c"}, {}, {Direct}},
      {"tmux's: 24-bit colours", {"\x1b[>84;0;0c\x1b[?1;2c"}, {}, {Direct, Attributes}},
      {"GNU screen's: its own", {"\x1b[>83;40900;0c"}, {}, {Terminal::AnsweredScreen}},
      {"other secondary attributes tell nothing and are no key",
       {"\x1b[>85;95;0c\x1b[>1;10;0c\x1b[>0;136;1c\x1b[>0;1360;0c\x1b[>65;7006;0c\x1b[>65;1c\x1b[>"
        "0;136;0;1cx"},
       {{'x', 45}},
       {}},
      {"answers after the deadline, whole",
       {"x", "", xterm, "", "q"},
       {{'x', 45}, {'q', 16}},
       {Direct, Direct, Attributes}},
      {"a long string swallowed whole",
       {"\x1bP" + std::string(200, 'p') + "\x1b\\k"},
       {{'k', 37}},
       {}},
      {"a string cancelled (CAN)", {"\x1bP1$r\x18z"}, {{'z', 44}}, {}},
      {"a string without terminator before a key", {"\x1bP1$r0m\x1b[A"}, {{0, 72}}, {}},
      {"a string cut short by the timeout is dropped", {"\x1bP1$r0;4", "", "q"}, {{'q', 16}}, {}},
      {"ESC P alone is Alt-P", {"\x1bP", "", "q"}, {{0, 25}, {'q', 16}}, {}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.Name);
    const Decoded decoded = DecodeReads(row.Reads);
    // Both lists are compared, so an answer that is recognised but also leaks some of its bytes as
    // keys fails.
    EXPECT_EQ(decoded.Typed, row.Typed);
    EXPECT_EQ(decoded.Answers, row.Answers);
  }
}

// ESC ] begins a command and is also Alt-], and the next byte decides: a digit makes it a command,
// anything else here gives Alt-] and then its own key. Hence ESC ]2 cut by the timeout leaves
// nothing, while ESC ] alone leaves 27. An ESC that ends the string without a backslash also
// begins what follows, so the Down after it is kept.
TEST(KeyDecoder, OperatingSystemCommandsAreSwallowedWholeAtAnyTime) {
  ExpectTable({
      {"a colour report ended by BEL", {"\x1b]11;rgb:0000/0000/0000\x07x"}, {{'x', 45}}},
      {"a title ended by ST", {"\x1b]0;title\x1b\\y"}, {{'y', 21}}},
      {"in pieces", {"\x1b]11;rgb:00\x1b\\x"}, {{'x', 45}}},
      {"a number alone, cut short", {"\x1b]2"}, {}},
      {"cancelled", {"\x1b]2;t\x18x"}, {{'x', 45}}},
      {"ended by a lone ESC (rxvt-unicode) before a key",
       {"\x1b]4;1;rgb:cd/00/00\x1b[B"},
       {{0, 80}}},
      {"Alt-] alone", {"\x1b]"}, {{0, 27}}},
      {"Alt-], then a letter", {"\x1b]x"}, {{0, 27}, {'x', 45}}},
      {"Alt-], then Escape", {"\x1b]\x1b"}, {{0, 27}, {Esc, 1}}},
      {"Alt-], then Enter", {"\x1b]\r"}, {{0, 27}, {13, 28}}},
      {"Alt-] twice", {"\x1b]", "\x1b]"}, {{0, 27}, {0, 27}}},
  });
}

// A palette report is told with its entry and colour as the terminal wrote it; others are not.
TEST(KeyDecoder, PaletteReportsAreTold) {
  struct Row {
    const char* Bytes;
    // Stays at -1 where the string must not be told as a palette report.
    int Entry;
    // Digits is the number of hex digits in each part. The colour is not scaled, so ff with two
    // digits is told as 255 and cdcd with four as 52685; the number is needed to compare them.
    int Red, Green, Blue, Digits;
  };
  const Row table[] = {
      {"\x1b]4;1;rgb:cdcd/0000/0000\x07", 1, 0xCDCD, 0, 0, 4},
      {"\x1b]4;15;rgb:ff/ff/ff\x1b\\", 15, 0xFF, 0xFF, 0xFF, 2},
      {"\x1b]4;3;rgb:CdCd/cDcD/0000\x1b\x1b[?6c", 3, 0xCDCD, 0xCDCD, 0, 4},  // a lone ESC
      {"\x1b]4;16;rgb:ff/ff/ff\x07", -1, 0, 0, 0, 0},                        // not one of the 16
      {"\x1b]4;2;rgb:ff/ff/fff\x07", -1, 0, 0, 0, 0},                        // uneven digits
      {"\x1b]4;2;rgb:fffff/0/0\x07", -1, 0, 0, 0, 0},                        // too many digits
      {"\x1b]4;2;#ff0000\x07", -1, 0, 0, 0, 0},
      {"\x1b]10;rgb:ffff/ffff/ffff\x07", -1, 0, 0, 0, 0},
      {"\x1bP4;1;rgb:ff/00/00\x1b\\", -1, 0, 0, 0, 0},  // a device control string
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.Bytes);
    Terminal::KeyDecoder decoder;
    // Nothing is assigned to this for a refused string, so the -1 expected there is the value it
    // starts with.
    Terminal::ReportedColour told;
    for (const char* byte = row.Bytes; *byte != '\0'; byte++) {
      const Terminal::DecodedKeys keys = decoder.Feed(static_cast<std::uint8_t>(*byte));
      // No byte may turn into a key, not even those of the attributes that follow the lone ESC in
      // the third row.
      EXPECT_EQ(keys.Count, 0);
      // The bytes after a report carry no colour, and without this test they would overwrite the
      // one already told.
      if (keys.Colour.Entry >= 0) told = keys.Colour;
    }
    EXPECT_EQ(told.Entry, row.Entry);
    if (row.Entry < 0) continue;
    EXPECT_EQ((std::vector<int>{told.Red, told.Green, told.Blue, told.Digits}),
              (std::vector<int>{row.Red, row.Green, row.Blue, row.Digits}));
  }
}

// The decoded character is looked up in code page 437: C3 A9 is 3 * 64 + 41 = 233, e acute, which
// is 82 hex there. Its scan code is 0. A character without a glyph gives no key.
TEST(KeyDecoder, Utf8BecomesCodePage437) {
  // An overlong form is dropped and not read as the slash it would spell. A sequence cut short
  // loses its own bytes but not the ASCII byte that cut it.
  ExpectTable({
      {"e acute", {"\xc3\xa9"}, {{0x82, 0}}},
      {"light shade", {"\xe2\x96\x91"}, {{0xB0, 0}}},
      {"sharp s", {"\xc3\x9f"}, {{0xE1, 0}}},
      {"middle dot", {"\xc2\xb7"}, {{0xFA, 0}}},
      {"Escape, then a UTF-8 character", {"\x1b\xc3\xa9"}, {{Esc, 1}, {0x82, 0}}},
      {"no code page 437 glyph: euro sign", {"\xe2\x82\xac"}, {}},
      {"no code page 437 glyph: emoji", {"\xf0\x9f\x98\x80"}, {}},
      {"cut short by an ASCII byte",
       {"\xc3"
        "a"},
       {{'a', 30}}},
      {"stray continuation byte",
       {"\xa9"
        "b"},
       {{'b', 48}}},
      {"overlong slash", {"\xc0\xaf\xe0\x80\xaf"}, {}},
      {"surrogate", {"\xed\xa0\x80"}, {}},
      {"cut short by the timeout", {"\xe2\x96", "c"}, {{'c', 46}}},
  });
}

// Whatever bytes came before, once the timeout passed the next key comes through whole.
TEST(KeyDecoder, RandomBytesNeverSwallowTheNextKey) {
  // A fixed seed, so that a failing round comes back when the test is run again.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> anyByte(0, 255);
  // Bytes drawn evenly would start with ESC once in 256 times, so each round begins with one of
  // these and gets deep into the decoder's states. With seven of them, each has at least 714 of
  // the 5000 rounds.
  const std::string introducers[] = {"\x1b",     "\x1b[", "\x1bO", "\x1b[[",
                                     "\x1b\x1b", "\xe2",  "\x1bP"};
  for (int round = 0; round < 5000; round++) {
    Terminal::KeyDecoder decoder;
    std::string junk = introducers[static_cast<std::size_t>(round) % std::size(introducers)];
    for (int i = length(random); i > 0; i--) junk += static_cast<char>(anyByte(random));
    int produced = 0;
    for (char byte : junk) produced += decoder.Feed(static_cast<std::uint8_t>(byte)).Count;
    produced += decoder.Flush().Count;
    // Guards against input that multiplies: at most one key more than there were bytes.
    ASSERT_LE(produced, static_cast<int>(junk.size()) + 1);
    ASSERT_FALSE(decoder.Pending());
    const Terminal::DecodedKeys next = decoder.Feed('\r');
    // Has to stop the test on failure, as Keys[0] is read next.
    ASSERT_EQ(next.Count, 1);
    EXPECT_EQ(next.Keys[0].Char, 13);
    EXPECT_EQ(next.Keys[0].Scan, 28);
  }
}

TEST(KeyDecoder, HoldsBackOnlyWhatMayContinue) {
  Terminal::KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed('a').Count, 1);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Feed(0x1B).Count, 0);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('[').Count, 0);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('B').Count, 1);
  EXPECT_FALSE(decoder.Pending());
  // A timeout with nothing held back gives no key, so a Flush at such a moment does no harm.
  EXPECT_EQ(decoder.Flush().Count, 0);
}

}  // namespace
