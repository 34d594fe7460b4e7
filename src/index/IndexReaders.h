// The two readers of the index file: a section's titles and descriptions for the article list,
// and one entry's title, author and height for the viewer.
#pragma once

// The line between two entries of a section: exactly the bytes 15h 1Ch.
constexpr const char* EntrySeparator = "\x15\x1C";

// Fills Titles and Descriptions with the entries of the section named by SectionKey, at most
// EntryCount of them; the other slots keep what they held.
void LoadSectionList();

// Reads ArticleTitle, ArticleAuthor and ArticleLines of entry Choice of the section SectionKey.
void LoadArticleEntry();

// Forgets the readers' working line.
void ResetIndexReaders();
