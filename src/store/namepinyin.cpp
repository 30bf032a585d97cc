#include "store/namepinyin.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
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
    const QRegularExpression separators(QStringLiteral("[,，、\\s]+"));
    Statement q = db.prepare(QStringLiteral("SELECT hz, py, dyz FROM main.py WHERE _del = 0"), nullptr, false);
    const ReadResult read = q.forEachRow([&] {
        const QList<uint> ch = q.text(0).toUcs4();
        if (ch.size() != 1)
            return;
        QStringList &list = r[ch[0]];
        QStringList all{q.text(1)};
        all += q.text(2).split(separators, Qt::SkipEmptyParts);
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

namespace {

// A row of the index in one string, "kind full \0 name \0 initials"
// (the name in UTF-8): strings in byte order are rows in the order of the
// table's key (kind, full, name), as SQLite compares them.
void spell(Kind kind, const QString &name, const QHash<char32_t, QStringList> &table, std::vector<std::string> &rows)
{
    const QList<Spelling> all = kind == Kind::Author ? spellings(name, table, kMaxSpellings, 1000)
                                                     : spellings(name, table, kMaxTitleSpellings, kTitleCharacters);
    if (all.isEmpty())
        return;
    const QByteArray utf8 = name.toUtf8();
    for (const Spelling &sp : all) {
        std::string r;
        r.reserve(size_t(2 + sp.full.size() + utf8.size() + 1 + sp.initials.size()));
        r += char('0' + int(kind));
        r += sp.full.toStdString();
        r += '\0';
        r.append(utf8.constData(), size_t(utf8.size()));
        r += '\0';
        r += sp.initials.toStdString();
        rows.push_back(std::move(r));
    }
}

// Writes rows (sorted here) into the index: into a new one (`fresh`: the
// table made again, the initials' index made once at the end) or beside
// the rows it holds (names it has already stay as they are).  In key
// order, each insert goes at the end of the b-tree or near the last.
bool write(Database &db, std::vector<std::string> &rows, bool fresh, QString *error)
{
    std::sort(rows.begin(), rows.end());
    Transaction tx(db);
    if (fresh && !db.exec(QStringLiteral("DROP TABLE IF EXISTS main.name_pinyin;"
                                         "CREATE TABLE main.name_pinyin(kind INTEGER, name TEXT, full TEXT, "
                                         "initials TEXT, PRIMARY KEY(kind, full, name)) WITHOUT ROWID;"),
                          error))
        return false;
    sqlite3_stmt *ins = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "INSERT OR IGNORE INTO main.name_pinyin(kind, name, full, initials) VALUES (?, ?, ?, ?)", -1,
                           &ins, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        return false;
    }
    bool ok = true;
    for (const std::string &r : rows) {
        const size_t a = r.find('\0', 1), b = r.find('\0', a + 1);
        sqlite3_bind_int(ins, 1, r[0] - '0');
        sqlite3_bind_text(ins, 2, r.data() + a + 1, int(b - a - 1), SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, r.data() + 1, int(a - 1), SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, r.data() + b + 1, int(r.size() - b - 1), SQLITE_STATIC);
        const int rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (rc != SQLITE_DONE) {
            ok = false;
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
            break;
        }
    }
    sqlite3_finalize(ins);
    if (!ok)
        return false;
    if (fresh &&
        !db.exec(QStringLiteral("CREATE INDEX main.name_pinyin_initials ON name_pinyin(kind, initials)"), error))
        return false;
    return tx.commit();
}

}  // namespace

bool rebuild(Database &db, QString *error)
{
    const QHash<char32_t, QStringList> table = readings(db);
    std::vector<std::string> rows;
    for (const auto &[kind, field] :
         {std::pair{Kind::Author, QStringLiteral("作者")}, std::pair{Kind::Title, QStringLiteral("题目")}}) {
        Statement names =
            db.prepare(QStringLiteral("SELECT DISTINCT %1 FROM main.poem WHERE _del = 0").arg(field), error, false);
        if (!names.isValid())
            return false;
        const ReadResult read = names.forEachRow([&, kind = kind] { spell(kind, names.text(0), table, rows); });
        if (!readOk(read, error))
            return false;
    }
    return write(db, rows, true, error);
}

// ------------------------------------------------------------------ Builder

struct Builder::Work {
    QHash<char32_t, QStringList> table;
    std::vector<std::string> rows;
    QSet<QByteArray> authors, titles;
    QSet<QString> maybeGone;
    std::mutex mx;
    std::condition_variable ready;
    std::deque<std::vector<Name>> queue;
    bool done = false;
    std::thread thread;

    void run()
    {
        for (;;) {
            std::vector<Name> batch;
            {
                std::unique_lock lk(mx);
                ready.wait(lk, [&] { return done || !queue.empty(); });
                if (queue.empty())
                    break;
                batch = std::move(queue.front());
                queue.pop_front();
            }
            for (const Name &n : batch) {
                if (!authors.contains(n.author)) {
                    authors.insert(n.author);
                    spell(Kind::Author, QString::fromUtf8(n.author), table, rows);
                }
                if (!titles.contains(n.title)) {
                    titles.insert(n.title);
                    spell(Kind::Title, QString::fromUtf8(n.title), table, rows);
                }
            }
        }
        authors.clear();
        titles.clear();
        std::sort(rows.begin(), rows.end());
    }
};

Builder::Builder(Database &db) : m_work(std::make_unique<Work>())
{
    m_work->table = readings(db);
    m_work->thread = std::thread([w = m_work.get()] { w->run(); });
}

Builder::~Builder() { finish(); }

void Builder::add(std::vector<Name> names)
{
    if (names.empty())
        return;
    std::lock_guard lk(m_work->mx);
    m_work->queue.push_back(std::move(names));
    m_work->ready.notify_one();
}

void Builder::authorRenamed(const QString &before) { m_work->maybeGone.insert(before); }

void Builder::finish()
{
    {
        std::lock_guard lk(m_work->mx);
        m_work->done = true;
    }
    m_work->ready.notify_one();
    if (m_work->thread.joinable())
        m_work->thread.join();
}

bool Builder::install(Database &db, bool whole, QString *error)
{
    finish();
    if (!whole && !present(db))
        return rebuild(db, error);
    if (!write(db, m_work->rows, whole, error))
        return false;
    m_work->rows = {};
    // A name no poem holds any more leaves the index.
    for (const QString &name : std::as_const(m_work->maybeGone))
        if (!db.run(QStringLiteral("DELETE FROM main.name_pinyin WHERE kind = ?1 AND name = ?2 AND NOT EXISTS "
                                   "(SELECT 1 FROM main.poem WHERE 作者 = ?2 AND _del = 0)"),
                    {int(Kind::Author), name})) {
            if (error)
                *error = db.lastError().message;
            return false;
        }
    return true;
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
