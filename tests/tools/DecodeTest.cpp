// The decoder: colours and attributes, cursor moves, wrapping, control bytes, and the errors with
// the line and column of the offending byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "ans/AnsiArt.h"

namespace {

using AnsTest::DecodeOk;
using AnsTest::ToBytes;

// ESC and '[' together, two bytes. Cases about a broken introducer write "\x1b" by itself instead.
const std::string Esc = "\x1b[";
// Exactly one row at the default width: after it the cursor is still at column 80 with the wrap
// pending.
const std::string FullRow(80, 'a');

// One cell expected after decoding some art.
struct CellCase {
  const char* Name;
  std::string Art;
  // Columns and rows count from 1, as Cells.At does.
  int Column;
  int Row;
  std::uint8_t Character;
  // Bits 0-2 are the foreground, bit 3 intensity, bits 4-6 the background and bit 7 blink.
  // Blinking white on blue is 0x80 + 0x10 + 0x07 = 0x97.
  std::uint8_t Attribute;
};

// Prints a case by its name in gtest's messages.
std::ostream& operator<<(std::ostream& out, const CellCase& c) {
  return out << c.Name;
}

// The Attributes, CursorMoves, PendingWrap and ControlBytes groups all feed the one test below. A
// new case needs only a row in one of them.
class DecodedCell : public testing::TestWithParam<CellCase> {};

TEST_P(DecodedCell, HoldsCharacterAndAttribute) {
  const CellCase& c = GetParam();
  // DecodeOk records a failed decode but does not stop the test, so the checks below still run on
  // whatever art came back.
  const Ans::Artwork art = DecodeOk(c.Art);
  const Ans::Cell cell = art.Cells.At(c.Column, c.Row);
  EXPECT_EQ(cell.Character, c.Character) << c.Name;
  // For reversed art the colours are swapped before intensity and blink are added. "7;1;31;42" has
  // foreground 4 and background 2; swapped they give 0x42, and bold makes it 0x4A. "7;5;33;41"
  // turns 6 on 4 into 0x64, and blink makes it 0xE4. Swapping whole nibbles would carry the
  // intensity bit into blink.
  EXPECT_EQ(cell.Attribute, c.Attribute) << c.Name;
}

// SGR: ANSI colour order (black red green yellow blue magenta cyan white) becomes the PC's bit
// order (0 4 2 6 1 5 3 7); bold is bit 3, blink bit 7; reverse swaps only the 3-bit colours.
INSTANTIATE_TEST_SUITE_P(
    Attributes, DecodedCell,
    testing::Values(
        CellCase{"default", "A", 1, 1, 'A', 0x07},
        CellCase{"black", Esc + "30;47mA", 1, 1, 'A', 0x70},
        CellCase{"red", Esc + "31mA", 1, 1, 'A', 0x04},
        CellCase{"green", Esc + "32mA", 1, 1, 'A', 0x02},
        CellCase{"yellow", Esc + "33mA", 1, 1, 'A', 0x06},
        CellCase{"blue", Esc + "34mA", 1, 1, 'A', 0x01},
        CellCase{"magenta", Esc + "35mA", 1, 1, 'A', 0x05},
        CellCase{"cyan", Esc + "36mA", 1, 1, 'A', 0x03},
        CellCase{"white", Esc + "31m" + Esc + "37mA", 1, 1, 'A', 0x07},
        CellCase{"red background", Esc + "41mA", 1, 1, 'A', 0x47},
        CellCase{"blue background", Esc + "44mA", 1, 1, 'A', 0x17},
        CellCase{"yellow background", Esc + "30;43mA", 1, 1, 'A', 0x60},
        CellCase{"bold", Esc + "1;34mA", 1, 1, 'A', 0x09},
        CellCase{"bold stays over colour change", Esc + "1m" + Esc + "32mA", 1, 1, 'A', 0x0A},
        CellCase{"blink", Esc + "5;37;44mA", 1, 1, 'A', 0x97},
        CellCase{"reverse keeps intensity in bit 3", Esc + "7;1;31;42mA", 1, 1, 'A', 0x4A},
        CellCase{"reverse keeps blink in bit 7", Esc + "7;5;33;41mA", 1, 1, 'A', 0xE4},
        CellCase{"reverse set before colours", Esc + "7m" + Esc + "36mA", 1, 1, 'A', 0x30},
        CellCase{"reset", Esc + "1;5;7;31;42m" + Esc + "0mA", 1, 1, 'A', 0x07},
        CellCase{"empty list resets", Esc + "1;31m" + Esc + "mA", 1, 1, 'A', 0x07},
        CellCase{"empty last parameter resets", Esc + "1;31;mA", 1, 1, 'A', 0x07},
        CellCase{"empty first parameter resets", Esc + "1m" + Esc + ";32mA", 1, 1, 'A', 0x02},
        CellCase{"later character keeps pen", Esc + "31mA" + Esc + "32mB", 2, 1, 'B', 0x02}));

// Cursor moves with their counts and defaults, clamped to columns 1-80 and rows from 1.
INSTANTIATE_TEST_SUITE_P(
    CursorMoves, DecodedCell,
    testing::Values(CellCase{"forward", Esc + "5CX", 6, 1, 'X', 0x07},
                    CellCase{"forward by default 1", Esc + "CX", 2, 1, 'X', 0x07},
                    CellCase{"count 0 moves 1", Esc + "0CX", 2, 1, 'X', 0x07},
                    CellCase{"forward clamped", Esc + "200CX", 80, 1, 'X', 0x07},
                    CellCase{"down keeps column", "ab" + Esc + "2BX", 3, 3, 'X', 0x07},
                    CellCase{"up", "\r\n\r\n\r\nab" + Esc + "2AX", 3, 2, 'X', 0x07},
                    CellCase{"up clamped", "\r\n\r\n" + Esc + "9AX", 1, 1, 'X', 0x07},
                    CellCase{"back", "abcd" + Esc + "2DX", 3, 1, 'X', 0x07},
                    CellCase{"back clamped", "abc" + Esc + "99DX", 1, 1, 'X', 0x07},
                    CellCase{"position", Esc + "3;10HX", 10, 3, 'X', 0x07},
                    CellCase{"position with f", Esc + "3;10fX", 10, 3, 'X', 0x07},
                    CellCase{"position home by default", "abc" + Esc + "HX", 1, 1, 'X', 0x07},
                    CellCase{"position row only", Esc + "4HX", 1, 4, 'X', 0x07},
                    CellCase{"position column only", Esc + ";7HX", 7, 1, 'X', 0x07},
                    CellCase{"position zeros clamp", Esc + "0;0HX", 1, 1, 'X', 0x07},
                    CellCase{"position column clamped", Esc + "2;999HX", 80, 2, 'X', 0x07},
                    CellCase{"count past any integer", Esc + "99999999999999999999999CX", 80, 1,
                             'X', 0x07},
                    CellCase{"save and restore", "ab" + Esc + "s" + Esc + "5;5Hcd" + Esc + "uX", 3,
                             1, 'X', 0x07},
                    CellCase{"restore without save goes home", "abc" + Esc + "uX", 1, 1, 'X', 0x07},
                    CellCase{"carriage return", "abc\rX", 1, 1, 'X', 0x07},
                    CellCase{"line feed starts the row", "abc\nX", 1, 2, 'X', 0x07}));

// After column 80 the wrap waits: the next character starts the next row, but CR, LF or a cursor
// move cancel it.
INSTANTIATE_TEST_SUITE_P(
    PendingWrap, DecodedCell,
    testing::Values(CellCase{"character wraps", FullRow + "X", 1, 2, 'X', 0x07},
                    CellCase{"CR LF after column 80", FullRow + "\r\nX", 1, 2, 'X', 0x07},
                    CellCase{"LF after column 80", FullRow + "\nX", 1, 2, 'X', 0x07},
                    CellCase{"CR after column 80", FullRow + "\rX", 1, 1, 'X', 0x07},
                    CellCase{"back after column 80", FullRow + Esc + "DX", 79, 1, 'X', 0x07},
                    CellCase{"forward after column 80", FullRow + Esc + "CX", 80, 1, 'X', 0x07},
                    CellCase{"save while pending", FullRow + Esc + "s" + Esc + "uX", 80, 1, 'X',
                             0x07}));

// Every byte but ESC, CR, LF and SUB is a character, shown by its glyph.
INSTANTIATE_TEST_SUITE_P(ControlBytes, DecodedCell,
                         testing::Values(CellCase{"NUL", std::string("\0X", 2), 2, 1, 'X', 0x07},
                                         CellCase{"NUL drawn", Esc + "31m" + std::string("\0", 1),
                                                  1, 1, 0x00, 0x04},
                                         CellCase{"smiley", "\x01", 1, 1, 0x01, 0x07},
                                         CellCase{"bell", "\x07X", 2, 1, 'X', 0x07},
                                         CellCase{"backspace", "ab\x08X", 4, 1, 'X', 0x07},
                                         CellCase{"tab", "\tX", 2, 1, 'X', 0x07},
                                         CellCase{"tab drawn", "\t", 1, 1, 0x09, 0x07},
                                         CellCase{"form feed", "\x0C", 1, 1, 0x0C, 0x07},
                                         CellCase{"delete", "\x7F", 1, 1, 0x7F, 0x07},
                                         CellCase{"high byte", "\xDB", 1, 1, 0xDB, 0x07},
                                         CellCase{"0xFF", "\xFF", 1, 1, 0xFF, 0x07}));

TEST(Canvas, CellsNeverDrawnAreNulOnLightGrey) {
  // The pen is already blue when the cursor jumps to row 2, column 3. A jump draws nothing, so the
  // cells it passes must keep the default attribute and not take the pen's.
  const Ans::Artwork art = DecodeOk(Esc + "44m" + Esc + "2;3HX");
  EXPECT_EQ(art.Cells.Width(), 80);
  EXPECT_EQ(art.Cells.Rows(), 2);
  EXPECT_EQ(art.Cells.At(1, 1), (Ans::Cell{0x00, 0x07}));
  EXPECT_EQ(art.Cells.At(80, 2), (Ans::Cell{0x00, 0x07}));
  // Blue background 1 in the high nibble and the default foreground 7 make 0x17.
  EXPECT_EQ(art.Cells.At(3, 2), (Ans::Cell{'X', 0x17}));
  // Row 3 lies below the two-row canvas. At answers with a blank cell there, so callers may read
  // past the last row.
  EXPECT_EQ(art.Cells.At(1, 3), (Ans::Cell{0x00, 0x07}));
}

TEST(Canvas, IsAsTallAsItsLowestDrawnCell) {
  // The line ends put the cursor on row 3 and the move takes it to row 8, yet only row 1 holds a
  // drawn cell. Cursor travel alone does not add rows.
  EXPECT_EQ(DecodeOk("A\r\n\r\n" + Esc + "5B").Cells.Rows(), 1);
  // The line end cancels the pending wrap. Were the wrap done at once, a full row followed by CR
  // LF would skip a row, and the two full rows in the next check would end up on rows 1 and 3.
  EXPECT_EQ(DecodeOk(FullRow + "\r\n").Cells.Rows(), 1);
  EXPECT_EQ(DecodeOk(FullRow + "\r\n" + FullRow + "\r\n").Cells.Rows(), 2);
  // The line feed takes the place of the wrap, so 'b' is on row 2 and not on row 3.
  EXPECT_EQ(DecodeOk(FullRow + "\nb").Cells.Rows(), 2);
  // Empty input is valid art with no rows, not an error.
  EXPECT_EQ(DecodeOk("").Cells.Rows(), 0);
}

TEST(Canvas, ClearScreenForgetsTheArtAndHomesThePenButKeepsItsColours) {
  // The cursor stands at row 2, column 4 when the screen is cleared. X at the top left shows the
  // move home, and its 0x04 shows that the red pen survived.
  const Ans::Artwork art = DecodeOk(Esc + "31mabc\r\ndef" + Esc + "2JX");
  EXPECT_EQ(art.Cells.Rows(), 1);
  EXPECT_EQ(art.Cells.At(1, 1), (Ans::Cell{'X', 0x04}));
  // This cell and the one below it held 'b' and 'd'. Both must be back to the default, and the row
  // count must have dropped from 2 to 1.
  EXPECT_EQ(art.Cells.At(2, 1), (Ans::Cell{0x00, 0x07}));
  EXPECT_EQ(art.Cells.At(1, 2), (Ans::Cell{0x00, 0x07}));
}

TEST(Canvas, TakesItsWidthFromTheSauceRecord) {
  AnsTest::SauceFields fields;
  fields.Width = 40;
  // 40 letters fill the narrower row, so X wraps to row 2. At the usual 80 columns it would be at
  // column 41 of row 1. The record still says 25 lines, which the decoder accepts for this two-row
  // art; comparing that number is left to loading an edition.
  const Ans::Artwork art = DecodeOk(AnsTest::AnsFile(std::string(40, 'a') + "X", fields));
  EXPECT_EQ(art.Cells.Width(), 40);
  EXPECT_EQ(art.Cells.At(1, 2).Character, 'X');
}

TEST(Canvas, RefusesArtFarBelowAnyRealPicture) {
  // The move from row 1 leads to row 70001, but the move by itself is no error. Drawing there is,
  // so the offset, counted from 0, is that of X: two bytes of introducer and six of "70000B" come
  // before it.
  const Ans::DecodeResult result = Ans::DecodeAnsi(ToBytes(Esc + "70000BX"));
  // A fatal check, since the next lines dereference Error, which is empty after a successful
  // decode.
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Error->Offset, 8u);
  EXPECT_THAT(result.Error->Message, testing::HasSubstr("below row 65535"));
}

// An art file that must not decode, and where and why.
struct ErrorCase {
  const char* Name;
  std::string File;
  // Line and Column count from 1, and Column counts bytes, including ESC and other control bytes.
  std::size_t Line;
  std::size_t Column;
  // Only a part of the message, so its wording around that part can change without breaking the
  // case.
  const char* Message;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) {
  return out << c.Name;
}

class DecodeError : public testing::TestWithParam<ErrorCase> {};

TEST_P(DecodeError, NamesTheOffendingByte) {
  const ErrorCase& c = GetParam();
  // Kept in a variable because the decoder reports a byte offset, and DiagnosticAt needs the same
  // bytes to turn it into a line and column.
  const Ans::Bytes bytes = ToBytes(c.File);
  const Ans::DecodeResult result = Ans::DecodeAnsi(bytes);
  ASSERT_FALSE(result.Ok());
  const Ans::Diagnostic diagnostic = Ans::DiagnosticAt("art.ans", bytes, *result.Error);
  EXPECT_EQ(diagnostic.Where, "art.ans:" + std::to_string(c.Line) + ":" + std::to_string(c.Column));
  EXPECT_THAT(diagnostic.Message, testing::HasSubstr(c.Message));
}

// The position depends on what is wrong. An unknown final byte is named itself: in "c", ESC, '[',
// 'K' the K is column 4. A bad or surplus parameter is named at its first digit: in ESC[1;22m the
// 22 starts at column 5. A sequence that is cut off is named at its ESC, since no later byte is to
// blame: after "xy" that is column 3. Ctrl-Z ends the art, so it cuts a sequence off just as the
// end of the file does.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeError,
    testing::Values(
        ErrorCase{"unknown final byte", "ab\r\nc" + Esc + "K", 2, 4,
                  "unsupported escape sequence ESC[K"},
        ErrorCase{"erase line with a count", "\r\n\r\n  " + Esc + "1K", 3, 6, "ESC[1K"},
        ErrorCase{"SGR 256 colours", Esc + "38;5;12m", 1, 3, "unsupported SGR parameter 38"},
        ErrorCase{"SGR parameter later in the list", Esc + "1;22m", 1, 5,
                  "unsupported SGR parameter 22"},
        ErrorCase{"private sequence", "x\r\n" + Esc + "?7h", 2, 3, "parameter byte '?'"},
        ErrorCase{"ESC without bracket",
                  "ab\x1b"
                  "A",
                  1, 4, "rather than '['"},
        ErrorCase{"intermediate byte", Esc + "1 q", 1, 4, "intermediate byte"},
        ErrorCase{"line end inside a sequence", "ab" + Esc + "1\r\n", 1, 6, "unexpected byte 0x0D"},
        ErrorCase{"cut off by the end of the file", "ab\r\nxy" + Esc + "12", 2, 3, "cut off"},
        ErrorCase{"ESC as the last byte", "ab\x1b", 1, 3, "cut off"},
        ErrorCase{"cut off by Ctrl-Z", "ab" + Esc + "1\x1a", 1, 3, "cut off"},
        ErrorCase{"erase below", Esc + "J", 1, 3, "only ESC[2J"},
        ErrorCase{"erase above", Esc + "1J", 1, 3, "only ESC[2J"},
        ErrorCase{"cursor step with two counts", Esc + "1;2A", 1, 5, "too many parameters"},
        ErrorCase{"position with three numbers", Esc + "1;2;3H", 1, 7, "too many parameters"},
        ErrorCase{"save with a number", Esc + "1s", 1, 3, "too many parameters"}));

// Bytes after the Ctrl-Z must form a SAUCE record (with its comment block, if it announces one).
INSTANTIATE_TEST_SUITE_P(
    SauceRecords, DecodeError,
    testing::Values(ErrorCase{"junk after Ctrl-Z", "ab\r\n\x1ajunk", 2, 2, "not a SAUCE record"},
                    ErrorCase{"record cut short",
                              "ab\r\n\x1a" + AnsTest::SauceTrailer({}).substr(0, 127), 2, 2,
                              "not a SAUCE record"},
                    ErrorCase{"unknown version",
                              [] {
                                std::string file = AnsTest::AnsFile("ab\r\n", {});
                                // The two version digits follow the five letters of "SAUCE", so
                                // this turns "00" into "01".
                                file[5 + 5] = '0';
                                file[5 + 6] = '1';
                                return file;
                              }(),
                              2, 2 + 5, "unknown SAUCE version"},
                    ErrorCase{"data type not character",
                              [] {
                                AnsTest::SauceFields fields;
                                // The data type follows 7 bytes of identifier and version, 35 + 20
                                // + 20 + 8 of text fields and 4 of file size: offset 94.
                                fields.DataType = 5;
                                return AnsTest::AnsFile("ab\r\n", fields);
                              }(),
                              2, 2 + 94, "SAUCE data type 5"},
                    ErrorCase{"file type not ANSi",
                              [] {
                                AnsTest::SauceFields fields;
                                // The data type stays valid here, so the decoder gets past it and
                                // stops at the next byte, offset 95.
                                fields.FileType = 3;
                                return AnsTest::AnsFile("ab\r\n", fields);
                              }(),
                              2, 2 + 95, "SAUCE file type 3"},
                    ErrorCase{"malformed date",
                              [] {
                                AnsTest::SauceFields fields;
                                // Eight characters, as long as a valid date, so only the content
                                // is wrong. The field starts at 7 + 35 + 20 + 20 = 82.
                                fields.Date = "15.04.96";
                                return AnsTest::AnsFile("ab\r\n", fields);
                              }(),
                              2, 2 + 82, "not CCYYMMDD"},
                    ErrorCase{"comment block missing",
                              [] {
                                AnsTest::SauceFields fields;
                                fields.Comments = {"one"};
                                std::string trailer = AnsTest::SauceTrailer(fields);
                                // Drops "COMNT" and the one 64-byte comment. What is left is a
                                // whole record that still counts one comment.
                                return "ab\r\n\x1a" + trailer.substr(5 + 64);
                              }(),
                              2, 2, "announces 1 comment lines"},
                    ErrorCase{"comment block shorter than announced",
                              [] {
                                AnsTest::SauceFields fields;
                                fields.Comments = {"one", "two"};
                                std::string trailer = AnsTest::SauceTrailer(fields);
                                // Removes the first comment but keeps "COMNT" and the second: 69
                                // bytes where a count of 2 calls for 133.
                                return "ab\r\n\x1a" + trailer.erase(5, 64);
                              }(),
                              2, 2, "announces 2 comment lines"},
                    ErrorCase{"comment block not announced",
                              [] {
                                AnsTest::SauceFields fields;
                                fields.Comments = {"one"};
                                std::string trailer = AnsTest::SauceTrailer(fields);
                                // The record is the last 128 bytes, and its comment count is at
                                // offset 104. With the count at zero nothing accounts for the
                                // block in front of the record, so the error is at the block's
                                // first byte, column 2.
                                trailer[trailer.size() - 128 + 104] = 0;
                                return "ab\r\n\x1a" + trailer;
                              }(),
                              2, 2, "between Ctrl-Z and the SAUCE record"},
                    ErrorCase{"record without Ctrl-Z", "ab\r\n" + AnsTest::SauceTrailer({}), 2, 1,
                              "without a Ctrl-Z"}));

}  // namespace
