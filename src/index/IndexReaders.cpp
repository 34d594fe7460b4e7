// The index readers. Each call opens the index file, reads it from its banner on and closes it.
#include "index/IndexReaders.h"

#include "state/ProgramState.h"

namespace {

BoundedText<255> WorkLine;

// True when the work line is the entry separator.
bool AtSeparator() {
  return WorkLine.Equals(EntrySeparator);
}

}  // namespace

void ResetIndexReaders() {
  WorkLine = BoundedText<255>{};
}

void LoadSectionList() {
  TextFile& file = State.IndexFile;
  OpenTextFile(file, FailurePlace::OpenIndexForList, FailurePlace::ReadIndexForList);
  do {
    ReadTextLine(file, WorkLine);
  } while (!WorkLine.Equals(State.SectionKey) && !AtEndOfText(file) && !WorkLine.Equals("EOF"));

  std::uint8_t k = 0;
  do {
    ReadTextLine(file, WorkLine);
    if (AtSeparator()) {
      k++;
      ReadTextLine(file, State.Titles[k]);
      ReadTextLine(file, WorkLine);  // the author, tested for the end markers below
      ReadTextLine(file, State.Descriptions[k]);
    }
    // The section table's counts are 1-20; the slot limit only guards against any other count.
  } while (!WorkLine.Equals("EOS") && !AtEndOfText(file) && k != State.EntryCount &&
           !WorkLine.Equals("EOF") && k < MaxEntries);
  CloseTextFile(file, FailurePlace::CloseIndexForList);
}

void LoadArticleEntry() {
  TextFile& file = State.IndexFile;
  OpenTextFile(file, FailurePlace::OpenIndexForEntry, FailurePlace::ReadIndexForEntry);
  do {
    ReadTextLine(file, WorkLine);
  } while (!WorkLine.Equals(State.SectionKey) && !AtEndOfText(file));

  std::uint8_t k = 0;
  while (!AtEndOfText(file) && k < State.Choice) {
    ReadTextLine(file, WorkLine);
    if (AtSeparator()) k++;
  }
  ReadTextLine(file, State.ArticleTitle);
  ReadTextLine(file, State.ArticleAuthor);
  ReadTextLine(file, WorkLine);  // the description, not needed here
  const std::int32_t height = ReadTextNumber(file, FailurePlace::HeightNotANumber);
  State.ArticleLines = static_cast<std::uint8_t>(height & 0xFF);
  ReadTextLine(file, WorkLine);  // the rest of the height's line
  CloseTextFile(file, FailurePlace::CloseIndexForEntry);
}
