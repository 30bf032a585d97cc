#include "composition/metre.h"
#include "store/fields.h"

#include "composition/rhymetable.h"
#include "composition/tonestrip.h"
#include "composition/versecheck.h"
#include "store/condition.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

store::Message checkRegulatedVerse(store::Store &store, const QString &content, const QString &genre)
{
    return regulatedVerseReport(RhymeTable::of(store), content, genre, store.settings().equality());
}

QString tunePattern(store::Store &store, const QString &tune, bool *found)
{
    const QString name = tuneNameOf(tune);
    if (found)
        *found = false;
    if (name.isEmpty())
        return {};
    store::WorkArea &cp = store.area(QStringLiteral("poemcp"));
    QString pattern;
    bool hit = cp.seek(name, store::fields::tuneName);
    if (!hit) {
        // Other names of a tune are written in its description.
        hit = cp.locate(store::conditionLiteral(name) + QStringLiteral("$说明"));
    }
    if (hit)
        pattern = cp.text(store::fields::pattern);
    if (found)
        *found = hit;
    return pattern;
}

store::Message checkCi(store::Store &store, const QString &content, const QString &tune)
{
    return ciReport(RhymeTable::of(store), content, tunePattern(store, tune, nullptr));
}

QString toneStrip(store::Store &store, const QString &text, Workbench wb)
{
    return toneStrip(RhymeTable::of(store), text, wb);
}

StripUpdate updateToneStrip(store::Store &store, const QString &text, int cursorBytes, StripKey key, EditMode mode,
                            const QString &strip, Workbench wb, const QString &pattern)
{
    return updateToneStrip(RhymeTable::of(store), text, cursorBytes, key, mode, strip, wb, pattern);
}

QString toneMarkPage(const RhymeTable &table, const QString &user, const QString &content, const QString &genre)
{
    const QString g = store::text::trimBlanks(genre);
    const bool ci = g == QStringLiteral("词");
    const bool sanqu = g == QStringLiteral("散曲");

    // The poem's rhyme group: that of the character before the first "。".
    const RhymeRecord *rhyme = nullptr;
    const QList<char32_t> cs = store::text::chars(content);
    const int stop = int(cs.indexOf(U'。'));
    if (stop > 0)
        rhyme = table.find(cs[stop - 1]);
    const QString ciGroup = rhyme ? store::text::trimBlanks(rhyme->ciGroup) : QString();

    QString page =
        QStringLiteral(
            "注：本软件依平水韵区分平仄和韵部，本表中平仄系由软件自动判断而成，其中\"可平可仄\"非代表此处格律"
            "\"可平可仄\"，而表示此字可能读作平声，也可能读作仄声，软件无法判断此处究竟读作何声，只好暂且如此"
            "标注，还请%1自已多加斟酌！\n○平声  ●仄声  ⊙可平可仄  △平韵   ▲仄韵\n\n")
            .arg(store::text::trimBlanks(user));
    if (rhyme && !ciGroup.isEmpty())
        page += QStringLiteral("本作的韵脚是：") + store::text::trimBlanks(rhyme->shiGroup) + QStringLiteral("；可\"") +
                ciGroup + QStringLiteral("\"通押。\n\n");

    const QStringList lines = store::text::memoLines(content);
    for (int i = 0; i < lines.size(); ++i) {
        QString marks;
        if (!sanqu) {
            LineMarking m;
            m.table = &table;
            m.ciTones = ci;
            if (i == 0) {
                m.commaRule = CommaRule::EverySentenceEnd;
                m.referenceGroup = ciGroup;
            }
            marks = markLine(lines[i], m).join(QString());
        }
        page += lines[i] + QLatin1Char('\n') + marks + QLatin1Char('\n');
    }
    return page;
}

QString toneMarkPage(store::Store &store, const QString &user, const QString &content, const QString &genre)
{
    return toneMarkPage(RhymeTable::of(store), user, content, genre);
}

}  // namespace qinvera::composition
