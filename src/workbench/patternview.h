#pragma once
// The pattern-aligned view of the fill-ci workbench: the tune's pattern as
// it is laid out, with the n-th character of the ci under the n-th pattern
// symbol (the pairing of the ci check, which ignores how the ci is divided
// into lines), so that a ci typed on one line is still compared with the
// right symbol.  Each place tells whether the character fits its symbol.
#include <QList>
#include <QString>

#include "composition/rhymetable.h"

namespace qinvera::workbench {

enum class PlaceFit {
    Open,     // no character written here yet
    Agrees,   // the character's tone is the one the symbol asks for
    Free,     // the symbol is ⊙, or the character may be read either way
    Unknown,  // the rhyme table does not hold the character
    Clashes   // level where the symbol asks for oblique, or the reverse
};

struct PatternPlace {
    char32_t symbol = 0;     // ○ ● ⊙ △ ▲
    char32_t character = 0;  // 0 while the place is open
    int textIndex = -1;      // character index of `character` in the ci text
    PlaceFit fit = PlaceFit::Open;
    bool rhyme() const { return symbol == U'△' || symbol == U'▲'; }
};

// One line of the pattern text: pieces in order, each a place (index into
// places) or literal text (punctuation, remarks).
struct PatternPiece {
    int place = -1;  // -1: literal
    QString literal;
};
using PatternLine = QList<PatternPiece>;

struct PatternView {
    QList<PatternLine> lines;
    QList<PatternPlace> places;
    QList<char32_t> extra;  // characters of the ci beyond the last symbol
    int filled = 0;         // places holding a character
    int clashes = 0;
    int current = -1;  // the place of the character before the cursor; -1 none
};

// `cursorChars`: the writing box's cursor as a character index (-1: none).
PatternView alignToPattern(const composition::RhymeTable &table, const QString &pattern, const QString &ci,
                           int cursorChars = -1);

// The view as rich text for a read-only text browser: per pattern line a
// row of symbols over a row of characters, clashes in red, the current
// place marked, then a summary line.
QString patternViewHtml(const PatternView &view);

// The summary line: "已填 n/total 字" with the clashes and extra characters.
QString patternViewSummary(const PatternView &view);

}  // namespace qinvera::workbench
