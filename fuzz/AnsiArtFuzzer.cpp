// The ANSI art decoder over any file, and the preview `ansconv show` prints of what it decodes.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "ans/AnsiArt.h"
#include "ans/Preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Ans::Bytes file(data, data + size);
  const Ans::DecodeResult result = Ans::DecodeAnsi(file);
  if (!result.Ok()) {
    // The error names a byte of the file (or its end), whose line and column the message gives.
    if (result.Error->Offset > size) Fuzz::Finding("an error past the end of the file");
    Ans::DiagnosticAt("art.ans", file, *result.Error);
    return 0;
  }
  const Ans::Canvas& cells = result.Art.Cells;
  const auto drawn =
      static_cast<std::size_t>(cells.Rows()) * static_cast<std::size_t>(cells.Width());
  if (cells.Rows() > Ans::MaxRows || drawn > Ans::MaxCells) Fuzz::Finding("a canvas too large");
  // Odd sizes take the coloured preview, even ones the plain: both paths, at the cost of one.
  const auto style = (size & 1) != 0 ? Ans::PreviewStyle::Coloured : Ans::PreviewStyle::Plain;
  Ans::Preview(result.Art, style);
  return 0;
}
