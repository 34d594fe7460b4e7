// The edition as the build stores it: every art file the layout names, decoded, checked against
// the layout and the index file, and laid out as the bytes of the pictures and article banks.
#include "ans/Edition.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ans/IndexFile.h"
#include "ans/Layout.h"

namespace Ans {

Bytes StoredCells(const Canvas& canvas, int rows) {
  Bytes cells;
  cells.reserve(static_cast<std::size_t>(rows) * RowBytes);
  for (int row = 1; row <= rows; row++) {
    for (int column = 1; column <= ScreenColumns; column++) {
      const Cell cell = canvas.At(column, row);
      cells.push_back(cell.Character);
      cells.push_back(cell.Attribute);
    }
  }
  return cells;
}

namespace {

// An art file as the checks leave it: the artwork when it decoded and passed them, and the height
// its SAUCE record gives (the layout's when the file could not be read).
struct CheckedArt {
  std::optional<Artwork> Art;
  int Height = 0;
};

// Loads and checks the whole edition, collecting every problem.
class EditionLoader {
 public:
  EditionLoader(const std::string& layoutPath, const std::string& indexPath,
                std::vector<Diagnostic>& problems)
      : layoutPath_(layoutPath), indexPath_(indexPath), problems_(problems) {}

  // Fills the edition; false when any problem was found.
  bool Load(Edition& edition) {
    const std::size_t problemsBefore = problems_.size();
    if (!ReadLayout()) return false;
    ReadIndex();
    LoadPictures(edition);
    LoadBanks(edition);
    CheckAgainstIndex();
    BuildLocator(edition);
    return problems_.size() == problemsBefore;
  }

 private:
  // Reads and parses the layout file; false when it is unreadable or wrong in itself.
  bool ReadLayout() {
    Bytes bytes;
    if (!ReadFileBytes(layoutPath_, bytes)) {
      Problem(layoutPath_, "cannot read the file");
      return false;
    }
    const std::size_t problemsBefore = problems_.size();
    layout_ = ParseLayout(std::string(bytes.begin(), bytes.end()), layoutPath_, problems_);
    return problems_.size() == problemsBefore;
  }

  // Reads and parses the index file; the index checks are skipped when it is unreadable.
  void ReadIndex() {
    Bytes bytes;
    if (!ReadFileBytes(indexPath_, bytes)) {
      Problem(indexPath_, "cannot read the file");
      return;
    }
    IndexResult result = ParseIndexFile(bytes);
    if (result.ErrorLine) {
      Problem(IndexAt(*result.ErrorLine), result.ErrorMessage);
      return;
    }
    index_ = std::move(result.Index);
  }

  // Converts the five pictures, in the order the generated code stores them.
  void LoadPictures(Edition& edition) {
    for (const std::string& name : PictureNames()) {
      const PictureLine& picture = *layout_.FindPicture(name);
      const CheckedArt art = LoadArt(picture.File, picture.Rows, picture.Line);
      if (!art.Art) continue;
      CheckBlankAreas(picture, art.Art->Cells);
      edition.Pictures.push_back({name, picture.Rows, StoredCells(art.Art->Cells, picture.Rows)});
    }
  }

  // Every blank area of the picture holds only spaces and NULs; names the first cell that does not.
  void CheckBlankAreas(const PictureLine& picture, const Canvas& cells) {
    for (const BlankArea& blank : layout_.Blanks) {
      if (blank.Picture != picture.Name) continue;
      const std::optional<Diagnostic> problem = FirstDrawnCell(picture, blank, cells);
      if (problem) problems_.push_back(*problem);
    }
  }

  // The problem of the first cell of a blank area that holds a character, if there is one.
  std::optional<Diagnostic> FirstDrawnCell(const PictureLine& picture, const BlankArea& blank,
                                           const Canvas& cells) const {
    for (int row = blank.FirstRow; row <= blank.LastRow; row++) {
      for (int column = blank.FirstColumn; column <= blank.LastColumn; column++) {
        const std::uint8_t character = cells.At(column, row).Character;
        if (character == 0x20 || character == 0x00) continue;
        return Diagnostic{ArtPath(picture.File),
                          picture.Name + " draws " + HexByte(character) + " at column " +
                              std::to_string(column) + ", row " + std::to_string(row) +
                              ", in the blank area of " + LayoutAt(blank.Line)};
      }
    }
    return std::nullopt;
  }

  // Builds each bank from its articles in the layout's order, checking where each one starts
  // and that together they fill the bank.
  void LoadBanks(Edition& edition) {
    std::vector<const BankLine*> banks;
    for (const BankLine& bank : layout_.Banks) banks.push_back(&bank);
    std::sort(banks.begin(), banks.end(),
              [](const BankLine* a, const BankLine* b) { return a->Number < b->Number; });
    for (const BankLine* bank : banks) edition.Banks.push_back(LoadBank(*bank));
  }

  // One bank: its articles back to back.
  StoredBank LoadBank(const BankLine& bank) {
    StoredBank stored{bank.Number, bank.Rows, {}};
    int nextRow = 0;
    for (const ArticleLine& article : layout_.Articles) {
      if (article.Bank != bank.Number) continue;
      if (nextRow != article.First) {
        Problem(LayoutAt(article.Line), article.File + " starts at row " + std::to_string(nextRow) +
                                            " of bank " + std::to_string(bank.Number) +
                                            " after the articles before it, not at FIRST " +
                                            std::to_string(article.First));
      }
      const CheckedArt art = LoadArt(article.File, article.Reserved, article.Line);
      if (art.Art) {
        const Bytes cells = StoredCells(art.Art->Cells, article.Reserved);
        stored.Cells.insert(stored.Cells.end(), cells.begin(), cells.end());
      }
      nextRow += art.Height;
    }
    if (nextRow != bank.Rows) {
      Problem(LayoutAt(bank.Line), "the articles of bank " + std::to_string(bank.Number) +
                                       " fill " + std::to_string(nextRow) + " rows, not its " +
                                       std::to_string(bank.Rows));
    }
    return stored;
  }

  // Reads, decodes and checks one art file that must be `rows` tall.
  CheckedArt LoadArt(const std::string& relative, int rows, std::size_t layoutLine) {
    CheckedArt checked{std::nullopt, rows};
    const std::string path = ArtPath(relative);
    Bytes bytes;
    if (!ReadFileBytes(path, bytes)) {
      Problem(path, "cannot read the file (named at " + LayoutAt(layoutLine) + ")");
      return checked;
    }
    DecodeResult decoded = DecodeAnsi(bytes);
    if (!decoded.Ok()) {
      problems_.push_back(DiagnosticAt(path, bytes, *decoded.Error));
      return checked;
    }
    if (!decoded.Art.Sauce) {
      Problem(path, "no SAUCE record (the build needs its width, lines, title and author)");
      return checked;
    }
    checked.Height = decoded.Art.Sauce->Lines;
    if (CheckSauceAndRows(path, decoded.Art, rows, layoutLine))
      checked.Art = std::move(decoded.Art);
    return checked;
  }

  // The SAUCE record says 80 columns and the layout's rows, names a title and an author, and the
  // art draws nothing below those rows; false (with the problems) otherwise.
  bool CheckSauceAndRows(const std::string& path, const Artwork& art, int rows,
                         std::size_t layoutLine) {
    const std::size_t problemsBefore = problems_.size();
    const SauceRecord& sauce = *art.Sauce;
    if (sauce.Width != ScreenColumns) {
      Problem(path, "the SAUCE width is " + std::to_string(sauce.Width) + ", not 80");
    }
    if (sauce.Title.empty()) Problem(path, "the SAUCE title is empty");
    if (sauce.Author.empty()) Problem(path, "the SAUCE author is empty");
    if (sauce.Lines != rows) {
      Problem(path, "the SAUCE record gives " + std::to_string(sauce.Lines) + " lines, but " +
                        LayoutAt(layoutLine) + " gives " + std::to_string(rows) + " rows");
    }
    if (art.Cells.Rows() > rows) {
      Problem(path, "the art draws down to row " + std::to_string(art.Cells.Rows()) +
                        ", below its " + std::to_string(rows) + " rows");
    }
    return problems_.size() == problemsBefore;
  }

  // The articles agree with the index: their sections and items exist there, the index's heights
  // fit the viewer's page and the reserved rows, and (once there are articles) every entry of the
  // index has one and the lookup tries every section.
  void CheckAgainstIndex() {
    if (!index_) return;
    for (const std::string& key : layout_.Lookup) {
      if (!index_->Find(key))
        Problem(LayoutAt(layout_.LookupLine), "the index has no section " + key);
    }
    for (const ArticleLine& article : layout_.Articles) CheckArticleEntry(article);
    if (layout_.Articles.empty()) return;
    for (const IndexSection& section : index_->Sections) CheckSectionCovered(section);
  }

  // One article's entry in the index exists and its height fits.
  void CheckArticleEntry(const ArticleLine& article) {
    const IndexSection* section = index_->Find(article.Key);
    const std::string name = article.Key + " " + std::to_string(article.Item);
    if (!section) {
      Problem(LayoutAt(article.Line), "the index has no section " + article.Key);
      return;
    }
    if (static_cast<std::size_t>(article.Item) > section->Entries.size()) {
      Problem(LayoutAt(article.Line), "section " + article.Key + " of the index has " +
                                          std::to_string(section->Entries.size()) +
                                          " entries, none for " + name);
      return;
    }
    const IndexEntry& entry = section->Entries[static_cast<std::size_t>(article.Item - 1)];
    if (entry.Height < MinArticleHeight) {
      Problem(IndexAt(entry.Line), name + " is " + std::to_string(entry.Height) +
                                       " rows high, less than the viewer's page of " +
                                       std::to_string(MinArticleHeight));
    } else if (entry.Height > article.Reserved) {
      Problem(IndexAt(entry.Line),
              name + " is " + std::to_string(entry.Height) + " rows high, more than the " +
                  std::to_string(article.Reserved) + " rows reserved at " + LayoutAt(article.Line));
    }
  }

  // Every entry of an index section has an article, and the lookup tries the section.
  void CheckSectionCovered(const IndexSection& section) {
    if (std::find(layout_.Lookup.begin(), layout_.Lookup.end(), section.Key) ==
        layout_.Lookup.end()) {
      Problem(LayoutAt(layout_.LookupLine),
              "the lookup line does not list section " + section.Key + " of the index");
    }
    for (std::size_t item = 1; item <= section.Entries.size(); item++) {
      const bool present = std::any_of(
          layout_.Articles.begin(), layout_.Articles.end(), [&](const ArticleLine& article) {
            return article.Key == section.Key && static_cast<std::size_t>(article.Item) == item;
          });
      if (!present) {
        Problem(IndexAt(section.Entries[item - 1].Line),
                section.Key + " " + std::to_string(item) + " has no article line in the layout");
      }
    }
  }

  // The locator: sections in the lookup's order, then items in order.
  void BuildLocator(Edition& edition) const {
    for (const std::string& key : layout_.Lookup) {
      std::vector<LocatorEntry> rows;
      for (const ArticleLine& article : layout_.Articles) {
        if (article.Key != key) continue;
        rows.push_back(
            {key, article.Item, article.Bank, article.First * RowBytes, article.Reserved});
      }
      std::sort(rows.begin(), rows.end(),
                [](const LocatorEntry& a, const LocatorEntry& b) { return a.Item < b.Item; });
      edition.Locator.insert(edition.Locator.end(), rows.begin(), rows.end());
    }
  }

  // An art file's path: relative to the layout's folder.
  std::string ArtPath(const std::string& relative) const {
    return (std::filesystem::path(layoutPath_).parent_path() / relative).string();
  }

  // "layout:line", for messages.
  std::string LayoutAt(std::size_t line) const { return layoutPath_ + ":" + std::to_string(line); }

  // "index:line", for messages.
  std::string IndexAt(std::size_t line) const { return indexPath_ + ":" + std::to_string(line); }

  // Records a problem.
  void Problem(const std::string& where, const std::string& message) {
    problems_.push_back({where, message});
  }

  const std::string& layoutPath_;
  const std::string& indexPath_;
  std::vector<Diagnostic>& problems_;
  Layout layout_;
  std::optional<IndexFile> index_;
};

}  // namespace

bool LoadEdition(const std::string& layoutPath, const std::string& indexPath, Edition& edition,
                 std::vector<Diagnostic>& problems) {
  return EditionLoader(layoutPath, indexPath, problems).Load(edition);
}

}  // namespace Ans
