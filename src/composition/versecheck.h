#pragma once
// The regulated-verse check (checkRegulatedVerse) and the ci check (checkCi) on an in-memory
// rhyme table, and the shared character walk.  metre.h gives the entry
// points that read the tables from the store.
#include <QList>
#include <QString>

#include "composition/rhymetable.h"
#include "store/prompt.h"
#include "store/runsettings.h"

namespace qinvera::composition {

// The genres the regulated-verse check knows.
struct GenreTable {
    QString name;        // "五绝" …
    QList<int> checked;  // checked positions (1-based)
    QString levelStart;  // one tone ("平"/"仄") per checked position
    QList<int> flips;    // flip positions
    QList<int> rhymes;   // rhyme positions
};
// The table of a genre under the text equality, nullptr when unsupported.
const GenreTable *findGenre(const QString &genre, store::TextEquality eq);

// The characters of a text that the checks count: double-byte characters
// without the skipped full-width marks (ten for the regulated-verse check,
// thirteen for the ci check).
QList<char32_t> checkedCharacters(const QString &content, bool ciMarks);
// One of the ten marks skipped by the regulated-verse check.
bool isSkippedMark(char32_t c);
// One of the thirteen marks skipped by the ci check.
bool isSkippedCiMark(char32_t c);

store::Message regulatedVerseReport(const RhymeTable &table, const QString &content, const QString &genre,
                                    store::TextEquality eq = store::TextEquality::Exact);
// The ci check against a pattern text already found (empty: the refusal).
store::Message ciReport(const RhymeTable &table, const QString &content, const QString &pattern);

// The tune name of a title as the ci check uses it: leading blanks dropped,
// then cut before the first blank, ".", "/" and "·".
QString tuneNameOf(const QString &title);

}  // namespace qinvera::composition
