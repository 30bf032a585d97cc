#include "store/readingchoices.h"

#include <QRandomGenerator>

#include "store/store.h"
#include "store/systemsettings.h"
#include "store/workarea.h"

namespace qinvera::store {

namespace {

const QString kTraditional = QStringLiteral("reading/traditional");
const QString kPinyinLine = QStringLiteral("reading/pinyinLine");
const QString kPoemOfTheDay = QStringLiteral("reading/poemOfTheDay");

bool flag(SystemSettings &s, const QString &key) { return s.iniValue(key, false).toBool(); }

}  // namespace

bool traditionalChosen(SystemSettings &settings) { return flag(settings, kTraditional); }
bool setTraditionalChosen(SystemSettings &settings, bool on) { return settings.setIniValue(kTraditional, on); }
bool pinyinLineChosen(SystemSettings &settings) { return flag(settings, kPinyinLine); }
bool setPinyinLineChosen(SystemSettings &settings, bool on) { return settings.setIniValue(kPinyinLine, on); }
bool poemOfTheDayChosen(SystemSettings &settings) { return flag(settings, kPoemOfTheDay); }
bool setPoemOfTheDayChosen(SystemSettings &settings, bool on) { return settings.setIniValue(kPoemOfTheDay, on); }

qint64 randomRecord(WorkArea &area, qint64 draw)
{
    const qint64 n = area.count();
    if (n <= 0)
        return 0;
    if (draw < 0 || draw >= n)
        draw = qint64(QRandomGenerator::global()->bounded(quint64(n)));
    const QList<WorkArea::Row> rows = area.rows(draw, 1, {});
    return rows.isEmpty() ? 0 : rows.first().recno;
}

qint64 poemOfTheDay(Store &store, const QDate &day)
{
    Database &db = store.db();
    const QString starter = QStringLiteral("_del = 0 AND 出处 IN ('唐诗三百首', '宋词三百首')");
    const QString any = QStringLiteral("_del = 0");
    for (const QString &where : {starter, any}) {
        const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM main.poem WHERE %1").arg(where)).toLongLong();
        if (n <= 0)
            continue;
        // Days step through the poems by a large prime: tomorrow's poem is
        // far from today's, and every poem comes round.
        const qint64 k = qint64((quint64(day.toJulianDay()) * 7919u) % quint64(n));
        return db
            .scalar(QStringLiteral("SELECT rowid FROM main.poem WHERE %1 ORDER BY rowid LIMIT 1 OFFSET ?").arg(where),
                    {k})
            .toLongLong();
    }
    return 0;
}

}  // namespace qinvera::store
