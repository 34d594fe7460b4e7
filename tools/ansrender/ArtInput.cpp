// Reading the art: ANSI through the converter's decoder, raw cells by the SAUCE record of a
// BinaryText file (data type 5, whose file type is half the width) or as 80 columns without one.
#include "ArtInput.h"

#include <algorithm>
#include <cctype>

#include "ans/AnsiArt.h"
#include "ans/Sauce.h"

namespace AnsRender {

namespace {

constexpr std::uint8_t BinaryTextDataType = 5;

// The width a decoded ANSI file may have; an error for one the tool does not render.
bool CheckColumns(int columns, std::string& error) {
  if (columns >= 1 && columns <= MostColumns) return true;
  error = "the art is " + std::to_string(columns) + " columns wide; ansrender renders 1 to " +
          std::to_string(MostColumns);
  return false;
}

// The height a file's art may have; an error for one the tool does not render.
bool CheckRows(int rows, std::string& error) {
  if (rows <= MostRows) return true;
  error = "the art is " + std::to_string(rows) + " rows tall; ansrender renders 1 to " +
          std::to_string(MostRows);
  return false;
}

// Decodes ANSI art; its canvas becomes the cells, never-drawn cells blank.
bool LoadAnsi(const Ans::Bytes& file, LoadedArt& art, std::string& error) {
  const Ans::DecodeResult decoded = Ans::DecodeAnsi(file);
  if (!decoded.Ok()) {
    const Ans::TextPosition at = Ans::PositionOf(file, decoded.Error->Offset);
    error =
        std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": " + decoded.Error->Message;
    return false;
  }
  const Ans::Canvas& canvas = decoded.Art.Cells;
  if (!CheckColumns(canvas.Width(), error)) return false;
  // As tall as the SAUCE record says, or as the art draws if more, as `ansconv show` shows it.
  const int rows = std::max(canvas.Rows(), decoded.Art.Sauce ? int{decoded.Art.Sauce->Lines} : 0);
  if (rows == 0) {
    error = "the art draws no cells";
    return false;
  }
  if (!CheckRows(rows, error)) return false;
  art.Columns = canvas.Width();
  art.Rows = rows;
  art.IceColours = decoded.Art.Sauce && decoded.Art.Sauce->IceColours();
  art.Cells.clear();
  art.Cells.reserve(static_cast<std::size_t>(art.Columns) * static_cast<std::size_t>(art.Rows) * 2);
  for (int row = 1; row <= art.Rows; row++) {
    for (int column = 1; column <= art.Columns; column++) {
      const Ans::Cell cell = canvas.At(column, row);
      art.Cells.push_back(cell.Character);
      art.Cells.push_back(cell.Attribute);
    }
  }
  return true;
}

// Finds the SAUCE record of a raw file (through the converter's reader) and the end of its
// cells; false with the reason when a record is there but is not one of a BinaryText file.
bool SplitRawSauce(const Ans::Bytes& file, std::size_t& cellsEnd, int& columns, bool& ice,
                   std::string& error) {
  cellsEnd = file.size();
  const Ans::SauceAtEnd found = Ans::ReadSauceAtEnd(file);
  if (found.Error) {
    error = found.Error->Message;
    return false;
  }
  if (!found.Record) return true;
  const Ans::SauceRecord& record = *found.Record;
  if (record.DataType != BinaryTextDataType) {
    error = "the SAUCE record's data type " + std::to_string(record.DataType) +
            " is not BinaryText (5): not a file of raw cells";
    return false;
  }
  if (!found.CommentsFound) {
    error = Ans::CommentBlockMismatch(found.CommentLines);
    return false;
  }
  std::size_t end = found.TrailerAt;
  columns = record.FileType * 2;
  // The Ctrl-Z before the record is optional; a cell may end in that byte too, so it is taken
  // for the Ctrl-Z only when the cells then make whole rows.
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * 2;
  if (end > 0 && file[end - 1] == Ans::EndOfArt && rowBytes > 0 && (end - 1) % rowBytes == 0) {
    end--;
  }
  cellsEnd = end;
  ice = record.IceColours();
  return true;
}

// Takes raw cells: 80 columns, or as wide as a BinaryText SAUCE record says.
bool LoadRawCells(const Ans::Bytes& file, LoadedArt& art, std::string& error) {
  std::size_t cellsEnd = 0;
  int columns = 80;
  bool ice = false;
  if (!SplitRawSauce(file, cellsEnd, columns, ice, error)) return false;
  if (!CheckColumns(columns, error)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * 2;
  if (cellsEnd == 0 || cellsEnd % rowBytes != 0) {
    error = "the file holds " + std::to_string(cellsEnd) + " bytes of cells: not whole rows of " +
            std::to_string(columns) + " cells (" + std::to_string(rowBytes) + " bytes a row)";
    return false;
  }
  if (cellsEnd / rowBytes > static_cast<std::size_t>(MostRows)) {
    return CheckRows(MostRows + 1, error);
  }
  art.Columns = columns;
  art.Rows = static_cast<int>(cellsEnd / rowBytes);
  art.IceColours = ice;
  art.Cells.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cellsEnd));
  return true;
}

}  // namespace

InputFormat FormatOfName(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return InputFormat::Ansi;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "bin" ? InputFormat::RawCells : InputFormat::Ansi;
}

bool LoadArt(const Ans::Bytes& file, InputFormat format, LoadedArt& art, std::string& error) {
  return format == InputFormat::RawCells ? LoadRawCells(file, art, error)
                                         : LoadAnsi(file, art, error);
}

}  // namespace AnsRender
