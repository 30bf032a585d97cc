#pragma once
// Tone strips of the two workbenches: a text beside the poem text with one
// cell per double-byte character ("○" level, "●" oblique, "⊙" either, two
// blanks for a character the rhyme table does not hold, "△"/"▲" for the
// rhyme before a sentence end).  One strip line per text line; the k-th
// cell of a strip line belongs to the k-th double-byte character of its
// text line, so that in a line without single-byte characters every cell
// stands at the byte offset of its character.
//
// toneStrip recomputes a whole strip; updateToneStrip updates a strip after one change of
// the text.  Both are pure: the workbench screens hand in the text, the
// cursor, the last key, the edit mode, the strip shown and (for ci) the
// pattern, and show what comes back.
#include <QList>
#include <QString>
#include <QStringList>

#include "composition/rhymetable.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::composition {

// The compose-poem workbench (tones of 诗韵平仄, lines wrapped at 120 bytes,
// the first-line rhyme test) or the fill-ci workbench (tones of 词韵平仄,
// lines end only at line breaks, no rhyme marks while typing, the live
// prompt against the pattern).
enum class Workbench { Poem, Ci };
enum class StripKey { Other, Enter, Backspace, Delete, Paste };
enum class EditMode { Insert, Overwrite };

// A selection in the strip or the pattern: in bytes (as the system counts
// them) and in UTF-16 units (as the edit widgets count them).
struct TextSelection {
    int byteOffset = 0;
    int byteLength = 0;
    int start = 0;   // UTF-16 position
    int length = 0;  // UTF-16 units
    bool operator==(const TextSelection &) const = default;
};

struct StripUpdate {
    QString strip;
    TextSelection selection;         // in the strip
    TextSelection patternSelection;  // in the pattern (fill-ci workbench)
    QString prompt;                  // "此处当用平声" / "此处当用仄声" or empty
    bool recomputed = false;         // the whole strip was recomputed
};

// Full recompute.
QString toneStrip(const RhymeTable &table, const QString &text, Workbench wb);
QString toneStrip(store::Store &store, const QString &text, Workbench wb);

// Update after one change.  `cursorBytes` is the writing box's cursor
// after the change, in bytes from the start.  A paste recomputes the whole
// strip; a strip that no longer matches the text's lines and characters
// after the update (a change of several characters at once, a selection
// typed over, a line rewrapped at 120 bytes) is recomputed as well.
// Whether a character was inserted or typed over another is read from the
// text itself (its line then holds one double-byte character more than the
// strip line has cells, or as many), so the edit mode cannot misplace a
// cell; it is taken for the callers' convenience.
StripUpdate updateToneStrip(const RhymeTable &table, const QString &text, int cursorBytes, StripKey key, EditMode mode,
                            const QString &strip, Workbench wb, const QString &pattern = QString());
StripUpdate updateToneStrip(store::Store &store, const QString &text, int cursorBytes, StripKey key, EditMode mode,
                            const QString &strip, Workbench wb, const QString &pattern = QString());

// Cursor keys: the selections at the cursor's offset before the key moves
// it (the cell of the character after the cursor, and the pattern's two
// bytes at the same offset).
StripUpdate cursorSelection(const QString &text, int cursorBytes, const QString &strip, Workbench wb,
                            const QString &pattern = QString());

// The cells of a strip line (a lone blank at its end, left by Enter, is
// not a cell).
QStringList stripCells(const QString &stripLine);
// The lines of a text as the strip of a workbench has them.
QStringList stripTextLines(const QString &text, Workbench wb);

// Shared by the strips and the tone-mark page: the cells of one text line.
enum class CommaRule {
    None,
    FirstSentenceEnd,  // only at the first sentence end met (the caller tracks it)
    EverySentenceEnd   // at every sentence end of this line
};
struct LineMarking {
    const RhymeTable *table = nullptr;
    bool ciTones = false;
    CommaRule commaRule = CommaRule::None;
    QString referenceGroup;           // 词韵描述 the first clause must share; empty: no test
    bool *sentenceEndSeen = nullptr;  // for FirstSentenceEnd
};
QStringList markLine(const QString &line, const LineMarking &m);

QString rhymeMark(const QString &cell);  // △ for ○ and ⊙, else ▲
bool isSentenceEnd(char32_t c);

}  // namespace qinvera::composition
