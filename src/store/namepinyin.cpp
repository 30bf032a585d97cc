#include "store/namepinyin.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

#include "store/database.h"
#include "store/text.h"

namespace qinvera::store::namepinyin {

namespace {

// Spellings kept of a name with several readings; a title is spelt from
// its first characters only (what a reader types of it).
constexpr int kMaxSpellings = 8;
constexpr int kMaxTitleSpellings = 4;
constexpr int kTitleCharacters = 10;

// A vowel with a tone mark (or ü) as the index spells it.
QChar plainLetter(QChar c)
{
    static const QHash<QChar, QChar> map = [] {
        QHash<QChar, QChar> m;
        const QString groups[][2] = {
            {QStringLiteral("āáǎàa"), QStringLiteral("a")}, {QStringLiteral("ēéěèêe"), QStringLiteral("e")},
            {QStringLiteral("īíǐìi"), QStringLiteral("i")}, {QStringLiteral("ōóǒòo"), QStringLiteral("o")},
            {QStringLiteral("ūúǔùu"), QStringLiteral("u")}, {QStringLiteral("ǖǘǚǜüv"), QStringLiteral("v")},
            {QStringLiteral("ńňǹn"), QStringLiteral("n")},  {QStringLiteral("ḿm"), QStringLiteral("m")}};
        for (const auto &g : groups)
            for (const QChar x : g[0])
                m.insert(x, g[1].at(0));
        return m;
    }();
    const QChar lower = c.toLower();
    if (auto it = map.find(lower); it != map.end())
        return *it;
    if (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
        return lower;
    return QChar();
}

// One toneless syllable ("lǚ" → "lv").
QString plainSyllable(const QString &s)
{
    QString r;
    for (const QChar c : s)
        if (const QChar p = plainLetter(c); !p.isNull())
            r += p;
    return r;
}

// Each character's toneless readings from the table py.
QHash<char32_t, QStringList> readings(Database &db)
{
    QHash<char32_t, QStringList> r;
    Statement q = db.prepare(QStringLiteral("SELECT hz, py, dyz FROM main.py WHERE _del = 0"), nullptr, false);
    const ReadResult read = q.forEachRow([&] {
        const QList<uint> ch = q.text(0).toUcs4();
        if (ch.size() != 1)
            return;
        QStringList &list = r[ch[0]];
        QStringList all{q.text(1)};
        all += q.text(2).split(QRegularExpression(QStringLiteral("[,，、\\s]+")), Qt::SkipEmptyParts);
        for (const QString &one : all) {
            const QString plain = plainSyllable(one);
            if (!plain.isEmpty() && !list.contains(plain))
                list << plain;
        }
    });
    // A read that fails part way gives no readings rather than some.
    if (read.failed())
        r.clear();
    return r;
}

QList<Spelling> spellings(const QString &name, const QHash<char32_t, QStringList> &readings, int maxSpellings,
                          int maxCharacters)
{
    QList<Spelling> out{{}};
    int used = 0;
    for (const char32_t c : name.toUcs4()) {
        if (!text::isHan(c))
            continue;
        if (++used > maxCharacters)
            break;
        const auto it = readings.constFind(c);
        if (it == readings.constEnd() || it->isEmpty())
            continue;
        QList<Spelling> next;
        for (const QString &r : *it)
            for (const Spelling &s : std::as_const(out))
                if (next.size() < maxSpellings || &r == &it->first())
                    next.append({s.full + r, s.initials + r.at(0)});
        out = next;
    }
    if (out.size() == 1 && out.first().full.isEmpty())
        return {};
    return out;
}

}  // namespace

QString normalized(const QString &typed)
{
    QString r;
    for (const QChar c : typed) {
        if (c.isSpace() || c == QLatin1Char('\'') || c == QChar(0x2019) ||
            (c >= QLatin1Char('1') && c <= QLatin1Char('5')))
            continue;
        const QChar p = plainLetter(c);
        if (p.isNull())
            return QString();
        r += p;
    }
    return r;
}

bool present(Database &db) { return db.tableExists(QStringLiteral("name_pinyin")); }

bool rebuild(Database &db, QString *error)
{
    const QHash<char32_t, QStringList> table = readings(db);
    // Every row first, then written in key order (each insert at the end of
    // the b-tree) and the initials' index made once at the end.
    struct Row {
        int kind;
        QString name, full, initials;
    };
    std::vector<Row> rows;
    for (const auto &[kind, field] :
         {std::pair{Kind::Author, QStringLiteral("作者")}, std::pair{Kind::Title, QStringLiteral("题目")}}) {
        Statement names =
            db.prepare(QStringLiteral("SELECT DISTINCT %1 FROM main.poem WHERE _del = 0").arg(field), error, false);
        if (!names.isValid())
            return false;
        const ReadResult read = names.forEachRow([&] {
            const QString name = names.text(0);
            const QList<Spelling> all = kind == Kind::Author
                                            ? spellings(name, table, kMaxSpellings, 1000)
                                            : spellings(name, table, kMaxTitleSpellings, kTitleCharacters);
            for (const Spelling &sp : all)
                rows.push_back({int(kind), name, sp.full, sp.initials});
        });
        if (!readOk(read, error))
            return false;
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.full != b.full)
            return a.full < b.full;
        return a.name < b.name;
    });
    Transaction tx(db);
    if (!db.exec(QStringLiteral("DROP TABLE IF EXISTS main.name_pinyin;"
                                "CREATE TABLE main.name_pinyin(kind INTEGER, name TEXT, full TEXT, "
                                "initials TEXT, PRIMARY KEY(kind, full, name)) WITHOUT ROWID;"),
                 error))
        return false;
    Statement ins = db.prepare(
        QStringLiteral("INSERT OR IGNORE INTO main.name_pinyin(kind, name, full, initials) VALUES (?, ?, ?, ?)"), error,
        false);
    if (!ins.isValid())
        return false;
    for (const Row &r : rows) {
        ins.reset();
        ins.bind(1, r.kind);
        ins.bind(2, r.name);
        ins.bind(3, r.full);
        ins.bind(4, r.initials);
        if (!readOk(ins.execute(), error))
            return false;
    }
    if (!db.exec(QStringLiteral("CREATE INDEX main.name_pinyin_initials ON name_pinyin(kind, initials)"), error))
        return false;
    return tx.commit();
}

QStringList find(Database &db, Kind kind, const QString &typed, int limit)
{
    const QString key = normalized(typed);
    if (key.isEmpty() || !present(db))
        return {};
    QStringList out;
    auto run = [&](const QString &sql, const QVariantList &params) {
        Statement q = db.prepare(sql);
        q.bindAll(params);
        // A read that fails part way suggests nothing rather than part.
        if (q.forEachRow([&] {
                 const QString n = q.text(0);
                 if (!out.contains(n))
                     out << n;
                 return out.size() < limit;
             }).failed())
            out.clear();
    };
    run(QStringLiteral("SELECT name FROM main.name_pinyin WHERE kind = ?1 AND (full = ?2 OR initials = ?2) "
                       "ORDER BY length(name), name"),
        {int(kind), key});
    if (out.isEmpty()) {
        // The range of keys that begin with the typed letters.
        const QString end = key + QChar(0xFFFF);
        run(QStringLiteral("SELECT name FROM (SELECT name FROM main.name_pinyin WHERE kind = ?1 AND full >= ?2 AND "
                           "full < ?3 UNION SELECT name FROM main.name_pinyin WHERE kind = ?1 AND initials >= ?2 AND "
                           "initials < ?3) ORDER BY length(name), name LIMIT ?4"),
            {int(kind), key, end, limit});
    }
    return out;
}

}  // namespace qinvera::store::namepinyin
