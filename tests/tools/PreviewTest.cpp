// `ansconv show`: rows as UTF-8 with 24-bit colours, and the SAUCE line.
#include <gtest/gtest.h>

#include <algorithm>

#include "ArtFiles.h"
#include "ans/Preview.h"

namespace {

using AnsTest::AnsFile;
using AnsTest::DecodeOk;

// The escape character and the bracket that open a colour or style sequence, used both in the art
// given to the decoder and in the output expected back.
const std::string Esc = "\x1b[";
// The look of undrawn cells: light grey on black, which a coloured row must still write out up to
// column 80.
const std::string GreyOnBlack = Esc + "0;38;2;170;170;170;48;2;0;0;0m";

TEST(Preview, ColoursEachRunOfCellsAndResetsAtTheEnd) {
  // Each run starts with 0, which clears the one before, so the blink of C cannot carry on into
  // the blanks. Bold turns 33 into the bright yellow 255,255,85. Three cells are drawn, leaving 80
  // - 3 = 77 blanks in a run of their own.
  const Ans::Artwork art = DecodeOk(Esc + "1;33;44mAB" + Esc + "0;5mC");
  EXPECT_EQ(Ans::PreviewRow(art.Cells, 1, Ans::PreviewStyle::Coloured, false),
            Esc + "0;38;2;255;255;85;48;2;0;0;170mAB" + Esc + "0;38;2;170;170;170;48;2;0;0;0;5mC" +
                GreyOnBlack + std::string(77, ' ') + Esc + "0m");
}

TEST(Preview, IceColoursShowBit7AsABrightBackground) {
  // Blink (5) sets the attribute's bit 7. With the last argument true it brightens the red
  // background from 170,0,0 to 255,85,85, and no ";5" is written.
  const Ans::Artwork art = DecodeOk(Esc + "5;31;41mC");
  const std::string row = Ans::PreviewRow(art.Cells, 1, Ans::PreviewStyle::Coloured, true);
  const std::string brightRedOnRed = Esc + "0;38;2;170;0;0;48;2;255;85;85mC";
  EXPECT_EQ(row.substr(0, brightRedOnRed.size()), brightRedOnRed);
}

TEST(Preview, PlainRowsAreTheGlyphsAlone) {
  // The NUL is added by length, since inside a plain literal it would end the string. It shows as
  // a space, so four cells are used and 76 blanks follow. The red is left out of a plain row.
  const Ans::Artwork art = DecodeOk(Esc + "31m\x01\xDB" + std::string("\0", 1) + "x");
  EXPECT_EQ(Ans::PreviewRow(art.Cells, 1, Ans::PreviewStyle::Plain, false),
            "\xE2\x98\xBA\xE2\x96\x88 x" + std::string(76, ' '));
}

TEST(Preview, ShowsTheSauceLinesOrEveryDrawnRowThenTheRecord) {
  AnsTest::SauceFields fields;
  // The art draws one row but the record says 3, so two blank rows are added. The SAUCE line still
  // reports the one row drawn.
  fields.Lines = 3;
  fields.Comments = {"for issue five"};
  const std::string blankRow(80, ' ');
  EXPECT_EQ(Ans::Preview(DecodeOk(AnsFile("hi", fields)), Ans::PreviewStyle::Plain),
            "hi" + std::string(78, ' ') + "\n" + blankRow + "\n" + blankRow + "\n" +
                "sauce: title \"test art\", author \"moth\", group \"zol\", date 19960415, width "
                "80, lines 3, flags 0x00 (blink); the art draws 1 rows\n"
                "comment: for issue five\n");
  // Now the record says fewer rows than are drawn, and the drawn rows win. The first 162
  // characters are two rows of 80 with their newlines.
  fields.Lines = 1;
  const std::string taller =
      Ans::Preview(DecodeOk(AnsFile("a\r\nb", fields)), Ans::PreviewStyle::Plain);
  EXPECT_EQ(taller.substr(0, 162),
            "a" + std::string(79, ' ') + "\nb" + std::string(79, ' ') + "\n");
  EXPECT_NE(taller.find("lines 1, flags 0x00 (blink); the art draws 2 rows"), std::string::npos);
}

TEST(Preview, ARecordClaimingAHugeCanvasPadsNoFurtherThanACanvasHolds) {
  AnsTest::SauceFields fields;
  fields.Width = 65535;
  fields.Lines = 65535;
  // Taken at its word, the record would ask for 65535 × 65535 cells. The rows shown must stay
  // within MaxCells divided by the width.
  const Ans::Artwork art = DecodeOk(AnsFile("x", fields));
  const std::string preview = Ans::Preview(art, Ans::PreviewStyle::Plain);
  const std::size_t rows =
      static_cast<std::size_t>(std::count(preview.begin(), preview.end(), '\n'));
  EXPECT_LE(rows, Ans::MaxCells / 65535 + 1);  // the rows, then the SAUCE line
  EXPECT_GT(rows, 1u);
}

TEST(Preview, SaysWhenThereIsNoRecord) {
  EXPECT_EQ(Ans::Preview(DecodeOk("x"), Ans::PreviewStyle::Plain),
            "x" + std::string(79, ' ') + "\nsauce: none; the art draws 1 rows\n");
}

}  // namespace
