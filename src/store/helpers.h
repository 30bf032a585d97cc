#pragma once
// The shared procedure library: pinyin initials and small helpers.
#include "store/prompt.h"
#include <QHash>
#include <QString>

namespace qinvera::store {

// The pinyin initials of a text, as the 拼音码 fields hold them.  The text is
// trimmed of blanks at both ends; each GB2312 character gives the letter of
// its slot in the initials table (a blank for a slot without one, "V" for
// the symbols and punctuation of rows A1 to AF); a Chinese character outside
// GB2312 gives the initial of its Mandarin reading from the Han database
// when it has one, any other character nothing; ASCII characters (Latin
// letters, digits, inner blanks) are copied unchanged.
QString pinyinInitials(const QString &text);
// The same with the initials of the characters outside GB2312 taken from
// `outsideGb2312` (pinyin::initialsOutsideGb2312: a library's own
// readings) in place of the Han database; a character it lacks gives
// nothing.  A null map is the Han database.
QString pinyinInitials(const QString &text, const QHash<char32_t, QChar> *outsideGb2312);

// True when the text holds at least one double-byte (non-ASCII) character.
bool isChinese(const QString &text);

// Shows "正在建造中" with the information icon.
void NotYet(store::Prompt &prompt);

// "一" … "九" for 1 to 9, an empty text for any other digit.
QString chineseNumeral(int digit);

// An amount of money (at most 12 whole digits, 2 decimals) in Chinese
// number words: 10 → "一十元整", 10005.3 → "一万零五元三角", 0.05 → "五分",
// 0 → "无金额".  A negative amount is read after "负".
QString amountInChinese(double amount);

}  // namespace qinvera::store
