#pragma once
// The in-text search's comparison: a search from the caret that ignores the
// case of Latin letters.  intextsearch.h runs it on an edit box.
#include <QString>

namespace qinvera::framework {

// The first position at or after `from` where `target` stands in `text`
// (UTF-16 positions, as edit boxes count them); -1 when none.  Latin
// letters compare without case, everything else exactly.
qsizetype findInText(const QString &text, const QString &target, qsizetype from);
// Where a search begins: the caret (selection start), one position further
// when the selection already is the target, so that a repeated search finds
// the next occurrence.
qsizetype searchStart(qsizetype selectionStart, const QString &selected, const QString &target);
// Whether two texts are equal under the search's comparison.
bool sameForSearch(const QString &a, const QString &b);

}  // namespace qinvera::framework
