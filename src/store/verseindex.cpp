#include "store/verseindex.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "store/chinesescript.h"
#include "store/database.h"
#include "store/text.h"

namespace qinvera::store::verseindex {

namespace {

const char *kTables = "CREATE TABLE IF NOT EXISTS main.verse_index("
                      "ch INTEGER, len INTEGER, pos INTEGER, postings BLOB, PRIMARY KEY(ch, len, pos)) WITHOUT ROWID;"
                      "CREATE TABLE IF NOT EXISTS main.verse_index_changed(poem INTEGER PRIMARY KEY);";
const char *kTriggers = "CREATE TRIGGER IF NOT EXISTS main.verse_index_ins AFTER INSERT ON poem BEGIN "
                        "INSERT OR IGNORE INTO verse_index_changed(poem) VALUES (new.rowid); END;"
                        "CREATE TRIGGER IF NOT EXISTS main.verse_index_del AFTER DELETE ON poem BEGIN "
                        "INSERT OR IGNORE INTO verse_index_changed(poem) VALUES (old.rowid); END;"
                        "CREATE TRIGGER IF NOT EXISTS main.verse_index_upd AFTER UPDATE OF 内容, _del ON poem "
                        "WHEN old.内容 IS NOT new.内容 OR old._del IS NOT new._del BEGIN "
                        "INSERT OR IGNORE INTO verse_index_changed(poem) VALUES (old.rowid); END;";

// Places and lengths beyond this are counted as this (a line of prose).
constexpr int kMaxPlace = 255;

bool isBreak(char32_t c)
{
    switch (c) {
    case U'，':
    case U'。':
    case U'？':
    case U'！':
    case U'；':
    case U'：':
    case U'、':
    case U',':
    case U'.':
    case U'?':
    case U'!':
    case U';':
    case U':':
    case U'\n':
    case U'\r':
        return true;
    default:
        return false;
    }
}

// Calls f(lineNumber, characters) for each line of a text.
template <typename F>
void forEachLine(const QString &content, F &&f)
{
    std::u32string cur;
    int number = 0;
    auto flush = [&] {
        if (!cur.empty())
            f(number++, cur);
        cur.clear();
    };
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = content.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && content.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), content.at(++i).unicode());
        if (isBreak(c))
            flush();
        else if (text::isHan(c) || c == U'□')
            cur += c;
    }
    flush();
}

// The same over UTF-8 bytes as SQLite hands them (no conversion of the
// whole text); only the lines whose number `wanted` holds (all when null)
// are gathered and handed to f, the others only counted.
template <typename F>
void forEachLineUtf8(const unsigned char *p, const unsigned char *end, const std::vector<int> *wanted, F &&f)
{
    std::u32string cur;
    int number = 0;
    bool any = false;  // the line has a character
    auto keeps = [&] { return !wanted || std::binary_search(wanted->begin(), wanted->end(), number); };
    bool keep = keeps();
    auto flush = [&] {
        if (any) {
            if (keep)
                f(number, cur);
            ++number;
            keep = keeps();
        }
        cur.clear();
        any = false;
    };
    while (p < end) {
        char32_t c = *p++;
        if (c >= 0x80) {
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= more == 3 ? 0x07 : more == 2 ? 0x0F : 0x1F;
            for (; more > 0 && p < end; --more)
                c = (c << 6) | (*p++ & 0x3F);
        }
        if (isBreak(c)) {
            flush();
        } else if (text::isHan(c) || c == U'□') {
            any = true;
            if (keep)
                cur += c;
        }
    }
    flush();
}

// Whether a line (code points) holds the text at the place, in a line of
// the length (0: any).
bool holds(std::u32string_view line, std::u32string_view text, int position, int length)
{
    if (text.empty() || (length > 0 && int(line.size()) != length))
        return false;
    if (position > 0)
        return size_t(position - 1) + text.size() <= line.size() &&
               line.substr(size_t(position - 1), text.size()) == text;
    return line.find(text) != std::u32string_view::npos;
}

quint64 keyOf(char32_t ch, int len, int pos)
{
    return (quint64(ch) << 16) | (quint64(std::min(len, kMaxPlace)) << 8) | quint64(std::min(pos, kMaxPlace));
}

void putVarint(std::string &out, quint64 v)
{
    while (v >= 0x80) {
        out += char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += char(v);
}

bool getVarint(const unsigned char *&p, const unsigned char *end, quint64 &v)
{
    v = 0;
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        const unsigned char b = *p++;
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The postings of the whole library in memory.
struct Postings {
    std::string bytes;
    qint64 last = 0;
};
struct Accumulator {
    std::unordered_map<quint64, Postings> lists;
    Accumulator() { lists.reserve(1 << 19); }  // the full library has some 310,000 keys

    void addPoem(qint64 rowid, const QString &content)
    {
        forEachLine(content, [&](int number, const std::u32string &line) {
            const int len = int(line.size());
            for (int i = 0; i < len; ++i) {
                Postings &p = lists[keyOf(line[size_t(i)], len, i + 1)];
                const qint64 delta = rowid - p.last;
                putVarint(p.bytes, quint64((delta << 1) ^ (delta >> 63)));  // zigzag: rows may come out of order
                putVarint(p.bytes, quint64(number));
                p.last = rowid;
            }
        });
    }
};

bool fail(Database &db, QString *error)
{
    if (error)
        *error =
            db.lastError().message.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db.handle())) : db.lastError().message;
    return false;
}

// Reads poems into the accumulator (all of them, or those before `below`).
bool readPoems(Database &db, Accumulator &acc, qint64 below, QString *error)
{
    Statement q =
        db.prepare(below > 0 ? QStringLiteral("SELECT rowid, 内容 FROM main.poem WHERE _del = 0 AND rowid < ?")
                             : QStringLiteral("SELECT rowid, 内容 FROM main.poem WHERE _del = 0"),
                   error, false);
    if (!q.isValid())
        return false;
    if (below > 0)
        q.bind(1, QVariant(below));
    return readOk(q.forEachRow([&] { acc.addPoem(q.int64(0), q.text(1)); }), error);
}

// Puts an accumulated index in place of the library's, with its triggers
// and an empty list of changed poems, in one transaction.
bool write(Database &db, const Accumulator &acc, QString *error)
{
    Transaction tx(db);
    if (!db.exec(QString::fromUtf8(kTables), error) ||
        !db.exec(QStringLiteral("DELETE FROM main.verse_index"), error) ||
        !db.exec(QStringLiteral("DELETE FROM main.verse_index_changed"), error))
        return false;
    sqlite3_stmt *ins = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "INSERT INTO main.verse_index(ch, len, pos, postings) VALUES (?, ?, ?, ?)", -1,
                           &ins, nullptr) != SQLITE_OK)
        return fail(db, error);
    // In key order: the rows go to the end of the table's b-tree, one
    // page after another.
    std::vector<quint64> keys;
    keys.reserve(acc.lists.size());
    for (const auto &entry : acc.lists)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    bool ok = true;
    for (const quint64 key : keys) {
        const Postings &p = acc.lists.at(key);
        sqlite3_bind_int64(ins, 1, sqlite3_int64(key >> 16));
        sqlite3_bind_int(ins, 2, int((key >> 8) & 0xFF));
        sqlite3_bind_int(ins, 3, int(key & 0xFF));
        sqlite3_bind_blob(ins, 4, p.bytes.data(), int(p.bytes.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (rc != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        fail(db, error);
        sqlite3_finalize(ins);
        return false;
    }
    sqlite3_finalize(ins);
    if (!db.exec(QString::fromUtf8(kTriggers), error))
        return false;
    return tx.commit() || fail(db, error);
}

struct Candidate {
    qint64 rowid;
    int line;
    bool operator<(const Candidate &o) const { return rowid != o.rowid ? rowid < o.rowid : line < o.line; }
    bool operator==(const Candidate &o) const { return rowid == o.rowid && line == o.line; }
};

// The lines of one poem holding the query, appended to hits; `wanted`
// limits them to the given line numbers (all when null).
void matchPoem(qint64 rowid, const QString &title, const QString &author, const QString &era, const QString &source,
               const unsigned char *content, int bytes, const std::u32string &text, const Query &q,
               const std::vector<int> *wanted, QList<Hit> &hits)
{
    forEachLineUtf8(content, content + bytes, wanted, [&](int number, const std::u32string &line) {
        if (holds(line, text, q.position, q.length))
            hits.append(
                {rowid, number, QString::fromUcs4(line.data(), qsizetype(line.size())), title, author, era, source});
    });
}

QString columnText(sqlite3_stmt *st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

// Reads poems by rowid (SELECT 题目, 作者, 年代, 出处, 内容 … WHERE rowid = ?).
class PoemReader {
public:
    explicit PoemReader(Database &db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_st, nullptr) != SQLITE_OK)
            m_st = nullptr;
    }
    ~PoemReader() { sqlite3_finalize(m_st); }
    bool ok() const { return m_st != nullptr && !m_failed; }
    // Steps to the next row (with `rowid` bound when given); false at the end.
    bool nextRow(qint64 rowid = -1)
    {
        if (rowid >= 0) {
            sqlite3_reset(m_st);
            sqlite3_bind_int64(m_st, 1, rowid);
        }
        const int rc = sqlite3_step(m_st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            m_failed = true;
        return rc == SQLITE_ROW;
    }
    sqlite3_stmt *statement() const { return m_st; }

private:
    Database &m_db;
    sqlite3_stmt *m_st = nullptr;
    bool m_failed = false;
};

// The current poem of a reader matched against the query (columns from
// `first`: 题目, 作者, 年代, 出处, 内容).
void matchRow(sqlite3_stmt *st, int first, qint64 rowid, const std::u32string &text, const Query &q,
              const std::vector<int> *wanted, QList<Hit> &hits)
{
    matchPoem(rowid, columnText(st, first), columnText(st, first + 1), columnText(st, first + 2),
              columnText(st, first + 3), sqlite3_column_text(st, first + 4), sqlite3_column_bytes(st, first + 4), text,
              q, wanted, hits);
}

std::u32string codePoints(const QString &s)
{
    const QList<uint> u = s.toUcs4();
    return std::u32string(u.begin(), u.end());
}

}  // namespace

QStringList lines(const QString &content)
{
    QStringList r;
    forEachLine(content, [&](int, const std::u32string &line) { r << QString::fromUcs4(line.data(), line.size()); });
    return r;
}

QString searchedText(const QString &typed)
{
    QString r;
    forEachLine(script::toSimplified(typed),
                [&](int, const std::u32string &line) { r += QString::fromUcs4(line.data(), qsizetype(line.size())); });
    return r;
}

bool matches(const QString &line, const QString &text, int position, int length)
{
    return holds(codePoints(line), codePoints(text), position, length);
}

bool present(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name IN "
                                    "('verse_index', 'verse_index_changed', 'verse_index_ins', 'verse_index_del', "
                                    "'verse_index_upd')"))
               .toInt() == 5;
}

qint64 changedPoems(Database &db)
{
    if (!db.tableExists(QStringLiteral("verse_index_changed")))
        return 0;
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.verse_index_changed")).toLongLong();
}

bool scan(Database &db, const Query &q, QList<Hit> &hits, QString *error)
{
    hits.clear();
    const std::u32string text = codePoints(searchedText(q.text));
    if (text.empty())
        return true;
    Transaction read(db);
    PoemReader all(db, "SELECT rowid, 题目, 作者, 年代, 出处, 内容 FROM main.poem WHERE _del = 0 ORDER BY rowid");
    while (all.ok() && all.nextRow())
        matchRow(all.statement(), 1, sqlite3_column_int64(all.statement(), 0), text, q, nullptr, hits);
    return all.ok() || fail(db, error);
}

namespace {

// From how many candidate lines the poems are read on several threads.
qsizetype parallelLines = 1500;

// Reads the lines of the candidate poems [from, to) on a connection of its
// own to the library's file (read only): false when that connection cannot
// be had or a read fails, and the caller reads them itself.
bool readCandidatesApart(const std::string &file, const std::vector<Candidate> &candidates, size_t from, size_t to,
                         const std::u32string &wantedText, const Query &q, QList<Hit> &hits)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return false;
    }
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(h, "SELECT 题目, 作者, 年代, 出处, 内容 FROM main.poem WHERE rowid = ? AND _del = 0",
                                 -1, &st, nullptr) == SQLITE_OK;
    std::vector<int> wanted;
    for (size_t i = from; ok && i < to;) {
        const qint64 rowid = candidates[i].rowid;
        wanted.clear();
        for (; i < to && candidates[i].rowid == rowid; ++i)
            wanted.push_back(candidates[i].line);
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, rowid);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            matchRow(st, 0, rowid, wantedText, q, &wanted, hits);
        else if (rc != SQLITE_DONE)
            ok = false;
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ok;
}

// find() and count(): with `count` given, only the number of lines when the
// index answers it exactly (a character, or a text at a given place: every
// line listed holds it), without reading the poems.
bool collect(Database &db, const Query &q, QList<Hit> &hits, QString *error, qint64 *count)
{
    if (!present(db)) {
        const bool ok = scan(db, q, hits, error);
        if (count)
            *count = hits.size();
        return ok;
    }
    hits.clear();
    const QString text = searchedText(q.text);
    if (text.isEmpty())
        return true;
    const QList<uint> chars = text.toUcs4();
    const int k = int(chars.size());
    // One read transaction: the file is locked and checked once, not once
    // a poem read.
    Transaction read(db);

    // The lines where a character of the text stands at a place (any
    // place: 0), sorted and without repeats.
    auto postingsOf = [&](char32_t ch, int position, std::vector<Candidate> &out) {
        QString sql = QStringLiteral("SELECT len, pos, postings FROM main.verse_index WHERE ch = ?");
        if (q.length > 0)
            sql += QStringLiteral(" AND len = %1").arg(std::min(q.length, kMaxPlace));
        if (position > 0)
            sql += QStringLiteral(" AND pos = %1").arg(std::min(position, kMaxPlace));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return fail(db, error);
        sqlite3_bind_int64(st, 1, sqlite3_int64(ch));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int len = sqlite3_column_int(st, 0), pos = sqlite3_column_int(st, 1);
            if (position == 0 && len < kMaxPlace && pos + k - 1 > len)
                continue;  // the text cannot begin there
            const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(st, 2));
            const unsigned char *end = p + sqlite3_column_bytes(st, 2);
            qint64 rowid = 0;
            quint64 zig, line;
            while (p < end && getVarint(p, end, zig) && getVarint(p, end, line)) {
                rowid += qint64(zig >> 1) ^ -qint64(zig & 1);
                out.push_back({rowid, int(line)});
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return fail(db, error);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return true;
    };
    // At a given place every character of the text has its place: the
    // lines are those all of them list there (a whole line is found by
    // its rarest character).  Anywhere: the lines of the first character.
    std::vector<Candidate> candidates;
    if (!postingsOf(chars[0], q.position, candidates))
        return false;
    if (q.position > 0)
        for (int i = 1; i < k && !candidates.empty(); ++i) {
            std::vector<Candidate> next, both;
            if (!postingsOf(chars[i], q.position + i, next))
                return false;
            std::set_intersection(candidates.begin(), candidates.end(), next.begin(), next.end(),
                                  std::back_inserter(both));
            candidates.swap(both);
        }

    // Poems changed since the index was built are read as they stand.
    std::vector<qint64> changed;
    {
        Statement c = db.prepare(QStringLiteral("SELECT poem FROM main.verse_index_changed ORDER BY poem"), error);
        if (!c.isValid())
            return false;
        if (!readOk(c.forEachRow([&] { changed.push_back(c.int64(0)); }), error))
            return false;
    }
    PoemReader poem(db, "SELECT 题目, 作者, 年代, 出处, 内容 FROM main.poem WHERE rowid = ? AND _del = 0");
    if (!poem.ok())
        return fail(db, error);
    if (count && (q.position > 0 || k == 1)) {
        // The lines of unchanged poems are as listed; the changed poems are read.
        qint64 n = 0;
        for (const Candidate &c : candidates)
            n += !std::binary_search(changed.begin(), changed.end(), c.rowid);
        const std::u32string t = codePoints(text);
        for (const qint64 rowid : changed)
            if (poem.nextRow(rowid))
                matchRow(poem.statement(), 0, rowid, t, q, nullptr, hits);
        *count = n + hits.size();
        return poem.ok() || fail(db, error);
    }
    const std::u32string wantedText = codePoints(text);
    // Many poems and none changed: the poems are read in a few ranges of
    // record numbers, each on a thread and connection of its own, and the
    // lines joined in order (the same lines as one reader gives).
    const char *fileName = sqlite3_db_filename(db.handle(), "main");
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (changed.empty() && threads > 1 && fileName && *fileName && qsizetype(candidates.size()) >= parallelLines) {
        const std::string file = fileName;
        std::vector<size_t> bounds{0};
        for (int t = 1; t < threads; ++t) {
            size_t at = std::max(bounds.back(), candidates.size() * size_t(t) / size_t(threads));
            while (at > 0 && at < candidates.size() && candidates[at].rowid == candidates[at - 1].rowid)
                ++at;  // a poem's lines stay in one range
            bounds.push_back(at);
        }
        bounds.push_back(candidates.size());
        std::vector<QList<Hit>> parts(bounds.size() - 1);
        std::vector<char> done(parts.size(), 0);
        {
            std::vector<std::thread> workers;
            for (size_t t = 1; t < parts.size(); ++t)
                workers.emplace_back([&, t] {
                    done[t] = readCandidatesApart(file, candidates, bounds[t], bounds[t + 1], wantedText, q, parts[t]);
                });
            done[0] = readCandidatesApart(file, candidates, bounds[0], bounds[1], wantedText, q, parts[0]);
            for (std::thread &w : workers)
                w.join();
        }
        if (std::all_of(done.begin(), done.end(), [](char d) { return d != 0; })) {
            for (QList<Hit> &part : parts)
                hits += std::move(part);
            if (count)
                *count = hits.size();
            return true;
        }
        hits.clear();  // a range could not be read apart: all of them are read below
    }
    auto readPoem = [&](qint64 rowid, const std::vector<int> *wanted) {
        if (poem.nextRow(rowid))
            matchRow(poem.statement(), 0, rowid, wantedText, q, wanted, hits);
    };
    std::vector<int> wanted;
    size_t ci = 0;
    for (size_t i = 0; i < candidates.size();) {
        const qint64 rowid = candidates[i].rowid;
        wanted.clear();
        for (; i < candidates.size() && candidates[i].rowid == rowid; ++i)
            wanted.push_back(candidates[i].line);
        for (; ci < changed.size() && changed[ci] < rowid; ++ci)
            readPoem(changed[ci], nullptr);
        if (ci < changed.size() && changed[ci] == rowid)
            readPoem(changed[ci++], nullptr);  // read whole, as it stands now
        else
            readPoem(rowid, &wanted);
    }
    for (; ci < changed.size(); ++ci)
        readPoem(changed[ci], nullptr);
    if (count)
        *count = hits.size();
    return poem.ok() || fail(db, error);
}

}  // namespace

qsizetype setParallelReadFrom(qsizetype lines)
{
    const qsizetype before = parallelLines;
    parallelLines = lines;
    return before;
}

bool find(Database &db, const Query &q, QList<Hit> &hits, QString *error)
{
    return collect(db, q, hits, error, nullptr);
}

bool count(Database &db, const Query &q, qint64 &n, QString *error)
{
    QList<Hit> hits;
    n = 0;
    return collect(db, q, hits, error, &n);
}

bool rebuild(Database &db, QString *error)
{
    Accumulator acc;
    return readPoems(db, acc, 0, error) && write(db, acc, error);
}

bool suspend(Database &db, QString *error)
{
    return db.exec(QStringLiteral("DROP TRIGGER IF EXISTS main.verse_index_ins;"
                                  "DROP TRIGGER IF EXISTS main.verse_index_del;"
                                  "DROP TRIGGER IF EXISTS main.verse_index_upd;"),
                   error);
}

// ------------------------------------------------------------------ Builder

struct Builder::Work {
    Accumulator acc;
    std::mutex mx;
    std::condition_variable ready;
    std::deque<std::pair<std::vector<Row>, std::shared_ptr<const void>>> queue;
    bool done = false;
    qint64 firstRowid = 0;
    bool fromFile = false;
    QString readError;  // of the file read by startFrom()
    std::thread thread;

    void run()
    {
        for (;;) {
            std::pair<std::vector<Row>, std::shared_ptr<const void>> batch;
            {
                std::unique_lock lk(mx);
                ready.wait(lk, [&] { return done || !queue.empty(); });
                if (queue.empty())
                    return;
                batch = std::move(queue.front());
                queue.pop_front();
            }
            for (const Row &r : batch.first)
                acc.addPoem(r.rowid, QString::fromUtf8(r.content));
        }
    }
};

Builder::Builder() : m_work(std::make_unique<Work>()) {}

Builder::~Builder() { finish(); }

void Builder::start()
{
    m_work->thread = std::thread([w = m_work.get()] { w->run(); });
}

void Builder::startFrom(const QString &path)
{
    m_work->fromFile = true;
    m_work->thread = std::thread([w = m_work.get(), path] {
        Database source;
        QString err;
        if (!source.openReadOnly(path, &err) || !readPoems(source, w->acc, 0, &err))
            w->readError = err.isEmpty() ? QStringLiteral("无法读取“%1”").arg(path) : err;
    });
}

void Builder::add(std::vector<Row> rows, std::shared_ptr<const void> owner)
{
    if (rows.empty())
        return;
    std::lock_guard lk(m_work->mx);
    if (m_work->firstRowid == 0)
        m_work->firstRowid = rows.front().rowid;
    m_work->queue.emplace_back(std::move(rows), std::move(owner));
    m_work->ready.notify_one();
}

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

bool Builder::install(Database &db, QString *error)
{
    finish();
    if (m_work->fromFile) {
        if (!m_work->readError.isEmpty()) {
            if (error)
                *error = m_work->readError;
            return false;
        }
        return write(db, m_work->acc, error);
    }
    const qint64 before = db.scalar(QStringLiteral("SELECT min(rowid) FROM main.poem")).toLongLong();
    if (before > 0 && (m_work->firstRowid == 0 || before < m_work->firstRowid) &&
        !readPoems(db, m_work->acc, m_work->firstRowid > 0 ? m_work->firstRowid : 0, error))
        return false;
    return write(db, m_work->acc, error);
}

}  // namespace qinvera::store::verseindex
