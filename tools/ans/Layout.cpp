// The layout file of the edition: reading it and checking that it is whole and consistent in
// itself.
#include "ans/Layout.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

#include "ans/Decimal.h"

namespace Ans {

const PictureLine* Layout::FindPicture(const std::string& name) const {
  for (const PictureLine& picture : Pictures) {
    if (picture.Name == name) return &picture;
  }
  return nullptr;
}

const BankLine* Layout::FindBank(int number) const {
  for (const BankLine& bank : Banks) {
    if (bank.Number == number) return &bank;
  }
  return nullptr;
}

const std::vector<std::string>& PictureNames() {
  static const std::vector<std::string> names = {"BootScreen", "MenuScreen", "ListScreen",
                                                 "ExitScreen", "ViewerScreen"};
  return names;
}

namespace {

constexpr int MaxItem = 255;  // the locator stores items and bank numbers in a byte
constexpr std::size_t MaxNumberDigits = 6;

// The words of one line, without its comment.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// A non-negative decimal number, or nothing.
std::optional<int> Number(const std::string& word) {
  return ParseDecimal(word, MaxNumberDigits);
}

// Reads the lines of a layout, collecting what is wrong with each.
class LayoutReader {
 public:
  LayoutReader(const std::string& file, std::vector<Diagnostic>& problems)
      : file_(file), problems_(problems) {}

  // Reads every line, then checks the whole.
  Layout Read(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
      number++;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ReadLine(Words(line), number);
    }
    CheckWhole();
    return std::move(layout_);
  }

 private:
  // Reads one line's words into the layout.
  void ReadLine(const std::vector<std::string>& words, std::size_t line) {
    if (words.empty()) return;
    const std::string& kind = words[0];
    if (kind == "picture") {
      if (HasArguments(words, 3, "picture NAME FILE ROWS", line)) ReadPicture(words, line);
    } else if (kind == "blank") {
      if (HasArguments(words, 5, "blank NAME C1 R1 C2 R2", line)) ReadBlank(words, line);
    } else if (kind == "bank") {
      if (HasArguments(words, 2, "bank N ROWS", line)) ReadBank(words, line);
    } else if (kind == "article") {
      if (HasArguments(words, 6, "article KEY ITEM BANK FIRST RESERVED FILE", line)) {
        ReadArticle(words, line);
      }
    } else if (kind == "lookup") {
      ReadLookup(words, line);
    } else {
      Problem(line, "unknown line \"" + kind + "\"");
    }
  }

  // Whether a line has its kind's number of words after the first; a problem if not.
  bool HasArguments(const std::vector<std::string>& words, std::size_t count,
                    const std::string& form, std::size_t line) {
    if (words.size() == count + 1) return true;
    Problem(line, "expected \"" + form + "\"");
    return false;
  }

  // A number in [low, high] from a word; a problem naming the field if it is not.
  std::optional<int> Field(const std::string& word, const std::string& name, int low, int high,
                           std::size_t line) {
    const std::optional<int> value = Number(word);
    if (value && *value >= low && *value <= high) return value;
    Problem(line, name + " \"" + word + "\" is not a number from " + std::to_string(low) + " to " +
                      std::to_string(high));
    return std::nullopt;
  }

  // picture NAME FILE ROWS: one of the program's pictures, at least a screen tall, its header's
  // byte count within 16 bits.
  void ReadPicture(const std::vector<std::string>& words, std::size_t line) {
    const std::vector<std::string>& names = PictureNames();
    if (std::find(names.begin(), names.end(), words[1]) == names.end()) {
      Problem(line, "\"" + words[1] + "\" is not one of the program's pictures");
      return;
    }
    if (std::find(named_.begin(), named_.end(), words[1]) != named_.end()) {
      Problem(line, "picture " + words[1] + " appears twice");
      return;
    }
    named_.push_back(words[1]);
    const std::optional<int> rows = Field(words[3], "ROWS", ScreenRows, MaxBankRows, line);
    if (rows) layout_.Pictures.push_back({words[1], words[2], *rows, line});
  }

  // blank NAME C1 R1 C2 R2; checked against its picture once every line is read.
  void ReadBlank(const std::vector<std::string>& words, std::size_t line) {
    const std::optional<int> c1 = Field(words[2], "C1", 1, ScreenColumns, line);
    const std::optional<int> r1 = Field(words[3], "R1", 1, MaxBankRows, line);
    const std::optional<int> c2 = Field(words[4], "C2", 1, ScreenColumns, line);
    const std::optional<int> r2 = Field(words[5], "R2", 1, MaxBankRows, line);
    if (!c1 || !r1 || !c2 || !r2) return;
    if (*c1 > *c2 || *r1 > *r2) {
      Problem(line, "the area's first corner lies after its last");
      return;
    }
    layout_.Blanks.push_back({words[1], *c1, *r1, *c2, *r2, line});
  }

  // bank N ROWS
  void ReadBank(const std::vector<std::string>& words, std::size_t line) {
    const std::optional<int> number = Field(words[1], "N", 1, MaxItem, line);
    const std::optional<int> rows = Field(words[2], "ROWS", 1, MaxBankRows, line);
    if (!number || !rows) return;
    if (layout_.FindBank(*number)) {
      Problem(line, "bank " + words[1] + " appears twice");
      return;
    }
    layout_.Banks.push_back({*number, *rows, line});
  }

  // article KEY ITEM BANK FIRST RESERVED FILE
  void ReadArticle(const std::vector<std::string>& words, std::size_t line) {
    const std::optional<int> item = Field(words[2], "ITEM", 1, MaxItem, line);
    const std::optional<int> bank = Field(words[3], "BANK", 1, MaxItem, line);
    const std::optional<int> first = Field(words[4], "FIRST", 0, MaxBankRows - 1, line);
    const std::optional<int> reserved = Field(words[5], "RESERVED", 1, MaxBankRows, line);
    if (!item || !bank || !first || !reserved) return;
    const std::string& key = words[1];
    const bool twice = std::any_of(
        layout_.Articles.begin(), layout_.Articles.end(),
        [&](const ArticleLine& article) { return article.Key == key && article.Item == *item; });
    if (twice) {
      Problem(line, "article " + key + " " + words[2] + " appears twice");
      return;
    }
    layout_.Articles.push_back({key, *item, *bank, *first, *reserved, words[6], line});
  }

  // lookup KEY...: once, each key once.
  void ReadLookup(const std::vector<std::string>& words, std::size_t line) {
    if (layout_.LookupLine != 0) {
      Problem(line, "a second lookup line");
      return;
    }
    if (words.size() < 2) {
      Problem(line, "expected \"lookup KEY...\"");
      return;
    }
    layout_.LookupLine = line;
    for (std::size_t at = 1; at < words.size(); at++) {
      if (std::find(layout_.Lookup.begin(), layout_.Lookup.end(), words[at]) !=
          layout_.Lookup.end()) {
        Problem(line, "key " + words[at] + " appears twice");
      } else {
        layout_.Lookup.push_back(words[at]);
      }
    }
  }

  // The checks that need every line: all pictures present, blank areas on their pictures, banks
  // numbered 1 to N, every article in a bank and its key in the lookup.
  void CheckWhole() {
    for (const std::string& name : PictureNames()) {
      if (std::find(named_.begin(), named_.end(), name) == named_.end()) {
        Problem(0, "no picture line for " + name);
      }
    }
    for (const BlankArea& blank : layout_.Blanks) CheckBlank(blank);
    for (std::size_t number = 1; number <= layout_.Banks.size(); number++) {
      if (!layout_.FindBank(static_cast<int>(number))) {
        Problem(0, "the banks are not numbered 1 to " + std::to_string(layout_.Banks.size()) +
                       ": bank " + std::to_string(number) + " is missing");
      }
    }
    if (!layout_.Articles.empty() && layout_.LookupLine == 0) {
      Problem(0, "articles need a lookup line");
    }
    for (const ArticleLine& article : layout_.Articles) CheckArticle(article);
  }

  // A blank area names a picture and lies within its rows.
  void CheckBlank(const BlankArea& blank) {
    const PictureLine* picture = layout_.FindPicture(blank.Picture);
    if (!picture) {
      // A picture line with a problem of its own has been reported already.
      const bool named = std::find(named_.begin(), named_.end(), blank.Picture) != named_.end();
      if (!named) Problem(blank.Line, "no picture line for " + blank.Picture);
    } else if (blank.LastRow > picture->Rows) {
      Problem(blank.Line, "the area reaches row " + std::to_string(blank.LastRow) + ", below the " +
                              std::to_string(picture->Rows) + " rows of " + blank.Picture);
    }
  }

  // An article's bank exists, and the lookup tries its section.
  void CheckArticle(const ArticleLine& article) {
    if (!layout_.FindBank(article.Bank)) {
      Problem(article.Line, "no bank line for bank " + std::to_string(article.Bank));
    }
    if (layout_.LookupLine != 0 && std::find(layout_.Lookup.begin(), layout_.Lookup.end(),
                                             article.Key) == layout_.Lookup.end()) {
      Problem(article.Line, "the lookup line does not list section " + article.Key);
    }
  }

  // Records a problem at a line of the layout (0: the layout as a whole).
  void Problem(std::size_t line, const std::string& message) {
    problems_.push_back({line == 0 ? file_ : file_ + ":" + std::to_string(line), message});
  }

  const std::string& file_;
  std::vector<Diagnostic>& problems_;
  Layout layout_;
  std::vector<std::string> named_;  // every picture a picture line names, valid or not
};

}  // namespace

Layout ParseLayout(const std::string& text, const std::string& file,
                   std::vector<Diagnostic>& problems) {
  return LayoutReader(file, problems).Read(text);
}

}  // namespace Ans
