#pragma once
// The pinyin line of the browser's first page: the pinyin of the character
// at the caret of the poem text.
#include <QString>

namespace qinvera::store {
class Store;
}

namespace qinvera::pinyin {

// The character the line is about: the first character of the selection
// [selStart, selEnd), or, with no selection, the character just before the
// caret.  Positions are UTF-16 positions as a text cursor gives them; a
// character outside the basic plane counts as one.  Empty when there is
// none (caret at the start of the text).
QString characterAtCaret(const QString &text, int caret, int selStart, int selEnd);

// "{character}{py} {dyz}" from the pinyin table (looked up by its tag hz),
// or "{character}：拼音未查到!"; empty for an empty character.
QString pinyinLine(store::Store &store, const QString &character);

}  // namespace qinvera::pinyin
