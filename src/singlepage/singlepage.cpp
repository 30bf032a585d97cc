#include "singlepage/singlepage.h"
#include "store/fields.h"

#include <algorithm>

#include <QHash>
#include <QSettings>

#include "collection/favourites.h"
#include "composition/metre.h"
#include "search/quicksearch.h"
#include "store/condition.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::singlepage {

using store::text::trimBlanks;

PagePoem currentPagePoem(store::Store &store)
{
    store::WorkArea &poem = store.poem();
    PagePoem p;
    if (poem.eof() || poem.recno() == 0)
        return p;
    p.recno = poem.recno();
    p.number = poem.number(store::fields::number);
    p.title = poem.text(store::fields::title);
    p.author = poem.text(store::fields::author);
    p.era = poem.text(store::fields::era);
    p.genre = poem.text(store::fields::genre);
    p.content = poem.text(store::fields::content);
    p.notes = poem.text(store::fields::notes);
    p.source = poem.text(store::fields::source);
    p.profile = collection::authorTexts(store, poem.number(store::fields::authorNumber)).profile;
    return p;
}

QString pageCaption(const PagePoem &p) { return QStringLiteral("第%1首").arg(p.number); }

QString pageTitle(const PagePoem &p) { return QStringLiteral("【%1】").arg(trimBlanks(p.title)); }

QString pageInfo(const PagePoem &p)
{
    return QStringLiteral("作者：%1（%2）   体裁：%3")
        .arg(trimBlanks(p.author), trimBlanks(p.era), trimBlanks(p.genre));
}

QString pageContent(const PagePoem &p)
{
    if (p.source.isEmpty())
        return p.content;
    return p.content + QLatin1Char('\n') + QString(30, QLatin1Char('-')) + QStringLiteral("\n【出处】\n") + p.source;
}

namespace {

QStringList containing(const QStringList &names, const QStringList &marks)
{
    QStringList out;
    for (const QString &n : names)
        for (const QString &m : marks)
            if (n.contains(m, Qt::CaseInsensitive)) {
                out << n;
                break;
            }
    return out;
}

QString pick(const QStringList &list, QRandomGenerator &rng)
{
    return list.isEmpty() ? QString() : list.at(int(rng.bounded(quint32(list.size()))));
}

}  // namespace

QStringList pictureFiles(const QStringList &names)
{
    return containing(names,
                      {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("pcx")});
}

QStringList musicFiles(const QStringList &names)
{
    return containing(names, {QStringLiteral("mid"), QStringLiteral("wav")});
}

QString choosePicture(const QStringList &names, const QString &notes, QRandomGenerator &rng)
{
    if (!notes.isEmpty())
        return QString();
    return pick(pictureFiles(names), rng);
}

QString chooseMusic(const QStringList &names, QRandomGenerator &rng) { return pick(musicFiles(names), rng); }

QString musicTick(PageMusic &music, const QString &chosen, const QStringList &names, QRandomGenerator &rng)
{
    if (!chosen.isEmpty() && !music.finished())
        return chosen;
    const QString next = chooseMusic(names, rng);
    if (!next.isEmpty())
        music.play(next);
    return next;
}

QString tuneName(const QString &title)
{
    QString t = trimBlanks(title).trimmed();
    auto cutAt = [&t](const QList<QChar> &marks) {
        int at = -1;
        for (QChar m : marks) {
            const int i = t.indexOf(m);
            if (i >= 0 && (at < 0 || i < at))
                at = i;
        }
        if (at >= 0)
            t.truncate(at);
    };
    cutAt({QLatin1Char(' '), QChar(0x3000)});
    cutAt({QLatin1Char('.'), QChar(0xFF0E), QChar(0x00B7)});
    return t;
}

store::Message checkPageMetre(store::Store &store, const PagePoem &p)
{
    const QString genre = trimBlanks(p.genre);
    const QString content = trimBlanks(p.content);
    if (genre == QStringLiteral("词"))
        return composition::checkCi(store, content, tuneName(p.title));
    return composition::checkRegulatedVerse(store, content, genre);
}

bool pageLocate(store::WorkArea &poem, const QString &field, const QString &text)
{
    const QString cond = search::quickSearchCondition(text, field);
    if (cond.isEmpty())
        return false;
    return poem.locate(cond);
}

bool pageLocateNext(store::WorkArea &poem)
{
    if (poem.locateCondition().isEmpty() || !poem.found()) {
        poem.goFirst();
        return !poem.eof();
    }
    return poem.continueLocate();
}

QString verticalForm(char32_t c)
{
    static const QHash<char32_t, char32_t> forms{
        {U'，', U'︐'}, {U'、', U'︑'}, {U'。', U'︒'}, {U'：', U'︓'}, {U'；', U'︔'}, {U'！', U'︕'},
        {U'？', U'︖'}, {U'（', U'︵'}, {U'）', U'︶'}, {U'【', U'︻'}, {U'】', U'︼'}, {U'《', U'︽'},
        {U'》', U'︾'}, {U'〈', U'︿'}, {U'〉', U'﹀'}, {U'「', U'﹁'}, {U'」', U'﹂'}, {U'『', U'﹃'},
        {U'』', U'﹄'}, {U'—', U'︱'},  {U'…', U'︙'},  {U'-', U'︱'},  {U'(', U'︵'},  {U')', U'︶'},
        {U',', U'︐'},  {U'.', U'︒'},  {U':', U'︓'},  {U';', U'︔'},  {U'!', U'︕'},  {U'?', U'︖'}};
    const char32_t v = forms.value(c, c);
    return QString::fromUcs4(&v, 1);
}

QList<QStringList> verticalColumns(const QString &text, int rows)
{
    rows = qMax(1, rows);
    QList<QStringList> columns;
    QString normalized = store::text::normalizeLineBreaks(text);
    while (normalized.endsWith(QLatin1Char('\n')))
        normalized.chop(1);
    if (normalized.isEmpty())
        return columns;
    for (const QString &line : normalized.split(QLatin1Char('\n'))) {
        QStringList column;
        // A rule of minus signs (before the source) is one column, however long.
        const QString bare = store::text::trimBlanks(line);
        if (bare.size() > 1 && bare.count(QLatin1Char('-')) == bare.size()) {
            columns << QStringList(qMin(int(bare.size()), rows), verticalForm(U'-'));
            continue;
        }
        for (char32_t c : store::text::chars(store::text::rtrimBlanks(line))) {
            if (column.size() == rows) {
                columns << column;
                column.clear();
            }
            column << verticalForm(c);
        }
        columns << column;  // an empty line keeps an empty column
    }
    return columns;
}

QList<QList<QStringList>> verticalPages(const QList<QStringList> &columns, int perPage)
{
    perPage = qMax(1, perPage);
    QList<QList<QStringList>> pages;
    for (qsizetype i = 0; i < columns.size(); i += perPage)
        pages << columns.mid(i, perPage);
    return pages;
}

bool isRuleColumn(const QStringList &column)
{
    const QString rule = verticalForm(U'-');
    return column.size() > 1 && std::all_of(column.begin(), column.end(), [&](const QString &c) { return c == rule; });
}

bool readVerticalMode(store::SystemSettings &settings)
{
    return settings.iniValue(QStringLiteral("poemzdh1/vertical"), false).toBool();
}

bool writeVerticalMode(store::SystemSettings &settings, bool vertical)
{
    return settings.setIniValue(QStringLiteral("poemzdh1/vertical"), vertical);
}

}  // namespace qinvera::singlepage

namespace qinvera::singlepage {

QFont fontFromSetting(const QString &setting, const QFont &base)
{
    QFont f = base;
    const QStringList parts = setting.split(QLatin1Char(','));
    if (!parts.value(0).trimmed().isEmpty())
        f.setFamilies(
            {parts.value(0).trimmed(), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    bool ok = false;
    const double size = parts.value(1).trimmed().toDouble(&ok);
    if (ok && size > 0)
        f.setPointSizeF(size);
    const QString style = parts.value(2).toUpper();
    f.setBold(style.contains(QLatin1Char('B')));
    f.setItalic(style.contains(QLatin1Char('I')));
    return f;
}

QColor colourFromSetting(qint64 number)
{
    if (number < 0)
        number = 0;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QString withPinyinLines(const QString &content, const QStringList &pinyin)
{
    QStringList out;
    int k = 0;
    for (const QString &line : store::text::normalizeLineBreaks(content).split(QLatin1Char('\n'))) {
        out << line;
        if (!line.trimmed().isEmpty() && k < pinyin.size())
            out << pinyin.at(k++);
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace qinvera::singlepage
