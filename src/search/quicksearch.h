#pragma once
// The browser's condition texts and captions: the quick search, the
// highlight term taken from a condition, the caption rules and the fixed
// lists of the browser's boxes.
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Database;
}

namespace qinvera::search {

// Quick-search field list, "全部" first.
QStringList quickSearchEntries();
// The field a quick-search entry searches ("注释" searches 考证); empty for
// "全部" and for an unknown entry.
QString quickSearchField(const QString &entry);
// The condition text of a quick search for the typed text under an entry of
// the field list.  The text (without leading and trailing blanks) always
// stands as one literal value; an empty text gives an empty condition.
//   "全部" or "": "t"$内容.or."t"$题目.or."t"$作者.or."t"$年代
//   otherwise    "t"$field
QString quickSearchCondition(const QString &typed, const QString &entry);

// The condition of a quick search typed in pinyin ("libai", "lb", "jys")
// under "全部", "作者" or "题目": the authors and titles whose pinyin it is,
// from the pinyin index (作者 == "…" .or. 题目 == "…").  Empty when the text
// is not pinyin, the entry searches another field, or no name answers (the
// quick search then looks for the letters as they stand).
QString pinyinSearchCondition(store::Database &db, const QString &typed, const QString &entry);

// The term the browser selects in the poem text, taken from a condition:
// with k the ordinal of the "Poem." that begins the first "Poem.内容" (or one
// more than the number of "Poem." when there is none), the k-th literal of
// the condition (for double-quoted literals the text between the (2k-1)-th
// and the 2k-th double quote; a single-quoted literal and literals joined
// by + count as one, so a searched text holding " is found too); empty when
// there are fewer literals.
QString highlightTerm(const QString &condition);

// Captions of the browser window.
QString captionAll(qint64 count);                                // Qinvera共有记录{n}条
QString captionCounted(const QString &condition, qint64 count);  // 符合条件： [c] 的记录共有{n}条
// 当前条件： [c]; `restored` adds the one blank of the restore at opening.
QString captionCurrent(const QString &condition, bool restored = false);

// The era list of the era box and the sort list (each entry an index tag
// of poem).
QStringList eraList();
QStringList sortEntries();
inline const QString kSortPrompt = QStringLiteral("排序方式选择");

}  // namespace qinvera::search
