#include "pinyin/pinyinline.h"
#include "store/fields.h"

#include "store/chinesescript.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::pinyin {

QString characterAtCaret(const QString &text, int caret, int selStart, int selEnd)
{
    namespace tx = store::text;
    if (selEnd < selStart)
        std::swap(selStart, selEnd);
    if (selEnd > selStart) {
        const int i = tx::charIndexOfUtf16(text, selStart);
        return tx::mid(text, i, 1);
    }
    const int i = tx::charIndexOfUtf16(text, caret);
    if (i <= 0)
        return QString();
    return tx::mid(text, i - 1, 1);
}

QString pinyinLine(store::Store &store, const QString &character)
{
    if (character.isEmpty())
        return QString();
    store::WorkArea &annotations = store.area(store::fields::pinyin);
    // A traditional character is read by its simplified form (the table
    // holds simplified characters).
    if (!annotations.seekExact({character}, store::fields::annotatedCharacter) &&
        !annotations.seekExact({store::script::toSimplified(character)}, store::fields::annotatedCharacter))
        return character + QStringLiteral("：拼音未查到!");
    return character + store::text::trimBlanks(annotations.text(store::fields::pinyin)) + QLatin1Char(' ') +
           annotations.text(store::fields::otherReadings);
}

}  // namespace qinvera::pinyin
