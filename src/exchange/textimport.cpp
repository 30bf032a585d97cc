#include "exchange/textimport.h"
#include "store/fields.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <vector>

#include "store/charindex.h"
#include "store/helpers.h"
#include "store/maintenance.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"
#include "store/textfile.h"

namespace qinvera::exchange {

namespace {

// Into a library smaller than this a large file is written without the
// poem tags and the character index, which are built once at the end.
constexpr qint64 kBulkLibraryLimit = 50000;
constexpr qsizetype kBulkFileLines = 20000;

// The width of a field, looked up once per table and field.
int widthOf(const QString &table, const QString &field)
{
    static std::mutex mx;
    static QHash<QString, int> widths;
    std::lock_guard lk(mx);
    const QString key = table + QLatin1Char('.') + field;
    auto it = widths.constFind(key);
    if (it != widths.constEnd())
        return *it;
    const int w = store::schema::find(table)->field(field)->width;
    widths.insert(key, w);
    return w;
}

// A text as a text field of `width` bytes holds it.
QString cutTo(const QString &v, int width)
{
    // Most values fit: a text of at most width/2 UTF-16 units always does.
    if (v.size() * 2 <= width && !v.endsWith(QLatin1Char(' ')))
        return v;
    return store::text::cutToWidth(store::text::rtrimBlanks(v), width);
}

QString cutField(const QString &table, const QString &field, const QString &v)
{
    return cutTo(v, widthOf(table, field));
}

QString keyOf(const QString &author, const QString &title, const QString &first)
{
    return author + QChar(0x1f) + title + QChar(0x1f) + first;
}

Notice notice(Notice::Kind k, const QString &text) { return Notice{k, text}; }

Notice failed(const QString &reason)
{
    return notice(Notice::Kind::Stop,
                  QStringLiteral("引入失败：%1\n诗词库保持引入前的样子，本次没有存入任何诗词。").arg(reason));
}

// A statement of the hot path, prepared once and bound by position.
class Sql {
public:
    Sql() = default;
    ~Sql() { sqlite3_finalize(m_st); }
    Sql(const Sql &) = delete;
    Sql &operator=(const Sql &) = delete;
    bool prepare(store::Database &db, const QString &sql)
    {
        m_db = db.handle();
        const QByteArray u = sql.toUtf8();
        return sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &m_st, nullptr) == SQLITE_OK;
    }
    Sql &text(int pos, const QString &v)
    {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(m_st, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Sql &number(int pos, qint64 v)
    {
        sqlite3_bind_int64(m_st, pos, v);
        return *this;
    }
    bool run()
    {
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        return rc == SQLITE_DONE;
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
};

// A poem's text within the bound of one poem; else false with the reason
// (the import stops and stores nothing).
bool withinPoemBound(const TextPoem &p, QString *error)
{
    constexpr qsizetype kMaxCharacters = 200000;
    if (p.content.size() <= kMaxCharacters)
        return true;
    if (error)
        *error = QStringLiteral("《%1》的内容长达 %2 字，超过一首诗词的上限 %3 字，不像诗词文本")
                     .arg(p.title.left(40))
                     .arg(p.content.size())
                     .arg(kMaxCharacters);
    return false;
}

// The poems already stored, by identity (author, title, first sentence as
// the fields hold them): the record number of the first in the order of tag
// 作者题目.  Marked poems count only while marked records are visible.
bool loadPoemKeys(store::Store &store, const QString &table, QHash<QString, qint64> *keys, QString *error)
{
    const QString visible = store.settings().showDeleted() ? QStringLiteral("1") : QStringLiteral("_del = 0");
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT 作者, 题目, 第一句, rowid FROM main.%1 WHERE %2 ORDER BY rowid").arg(table, visible),
        error, false);
    if (!st.isValid())
        return false;
    const auto read = st.forEachRow([&] {
        const QString k = keyOf(st.text(0), st.text(1), st.text(2));
        if (!keys->contains(k))
            keys->insert(k, st.int64(3));
    });
    if (!store::readOk(read, error)) {
        if (error)
            *error = QStringLiteral("读不出已有的诗词：") + *error;
        return false;
    }
    return true;
}

// Parses the lines on a worker thread while the caller writes: the worker
// hands over batches of completed poems with the number of lines read so
// far; the caller stores them (write() answers false to stop) and reports
// the progress, so the progress callback runs on the caller's thread.
struct Batch {
    std::vector<TextPoem> poems;
    qsizetype lines = 0;
};

template <typename Reader, typename Finish, typename Write>
bool parseAndWrite(const QString &text, int width, qsizetype lineCount, const QString &captionName,
                   const TextImportOptions &o, Reader &reader, Finish finish, Write write)
{
    constexpr size_t kBatch = 512, kQueue = 8;
    std::mutex mx;
    std::condition_variable ready, room;
    std::deque<Batch> queue;
    bool producerDone = false, stop = false;
    std::thread producer([&] {
        LineReader lines(text, width);
        QStringView line;
        Batch b;
        TextPoem done;
        auto hand = [&](bool last) {
            std::unique_lock lk(mx);
            room.wait(lk, [&] { return stop || queue.size() < kQueue; });
            if (!stop)
                queue.push_back(std::move(b));
            if (last)
                producerDone = true;
            b = Batch{};
            ready.notify_all();
            return !stop;
        };
        while (lines.next(&line)) {
            ++b.lines;
            if (reader.feed(line, &done)) {
                b.poems.push_back(std::move(done));
                done = TextPoem{};
                if (b.poems.size() >= kBatch) {
                    const qsizetype at = b.lines;
                    if (!hand(false))
                        return;
                    b.lines = at;
                }
            }
        }
        if (finish(&done))
            b.poems.push_back(std::move(done));
        b.lines = lineCount;
        hand(true);
    });

    bool ok = true;
    qsizetype shownLine = 0;
    int marks = 0;
    for (;;) {
        Batch b;
        {
            std::unique_lock lk(mx);
            ready.wait(lk, [&] { return !queue.empty() || producerDone; });
            if (queue.empty())
                break;
            b = std::move(queue.front());
            queue.pop_front();
            room.notify_all();
        }
        for (TextPoem &p : b.poems) {
            if (!write(p)) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
        for (qsizetype i = shownLine + 1; i <= b.lines; ++i)
            marks = progressMarks(i, lineCount, marks);
        shownLine = b.lines;
        if (o.progress && b.lines > 0) {
            ImportProgress p;
            p.line = b.lines;
            p.lines = lineCount;
            p.marks = marks;
            p.caption = QStringLiteral("文件%1共有%2行，已处理%3行").arg(captionName).arg(lineCount).arg(b.lines);
            o.progress(p);
        }
    }
    {
        std::lock_guard lk(mx);
        stop = true;
        room.notify_all();
    }
    producer.join();
    return ok;
}

// ------------------------------------------------------ classical poems

class ClassicalStore {
public:
    ClassicalStore(store::Store &store, const DuplicateOptions &d)
        : m_store(store), m_dup(d), m_title(widthOf(QStringLiteral("poem"), store::fields::title)),
          m_author(widthOf(QStringLiteral("poem"), store::fields::author)),
          m_era(widthOf(QStringLiteral("poem"), store::fields::era)),
          m_genre(widthOf(QStringLiteral("poem"), store::fields::genre)),
          m_first(widthOf(QStringLiteral("poem"), store::fields::firstLine))
    {}

    bool begin(QString *error)
    {
        store::Database &db = m_store.db();
        if (!loadPoemKeys(m_store, QStringLiteral("poem"), &m_keys, error))
            return false;
        store::Statement st =
            db.prepare(QStringLiteral("SELECT 作者, 作者编号, 年代 FROM main.poet ORDER BY 作者, rowid"), error, false);
        if (!st.isValid())
            return false;
        const auto read = st.forEachRow([&] {
            if (!m_authors.contains(st.text(0)))
                m_authors.insert(st.text(0), Author{st.int64(1), st.text(2)});
            m_authorNumbers.insert(st.int64(1));
        });
        if (!store::readOk(read, error)) {
            if (error)
                *error = QStringLiteral("读不出已有的诗人：") + *error;
            return false;
        }
        m_nextPoem = db.scalar(QStringLiteral("SELECT coalesce(max(编号), 0) + 1 FROM main.poem")).toLongLong();
        m_nextAuthor = db.scalar(QStringLiteral("SELECT coalesce(max(作者编号), 0) + 1 FROM main.poet")).toLongLong();
        QStringList set;
        if (m_dup.content || m_dup.annotation || m_dup.impressions) {
            if (m_dup.content)
                set << QStringLiteral("内容 = ?3");
            if (m_dup.annotation)
                set << QStringLiteral("考证 = ?4");
            if (m_dup.impressions)
                set << QStringLiteral("感想 = ?9");
        } else if (m_dup.all) {
            set =
                QStringList{QStringLiteral("题目 = ?1"),     QStringLiteral("作者 = ?2"), QStringLiteral("内容 = ?3"),
                            QStringLiteral("考证 = ?4"),     QStringLiteral("体裁 = ?5"), QStringLiteral("第一句 = ?6"),
                            QStringLiteral("作者编号 = ?7"), QStringLiteral("年代 = ?8"), QStringLiteral("感想 = ?9"),
                            QStringLiteral("出处 = ?10")};
        }
        bool ok =
            m_insert.prepare(
                db, QStringLiteral("INSERT INTO main.poem (题目, 作者, 内容, 考证, 体裁, 第一句, 作者编号, "
                                   "年代, 感想, 出处, 编号) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")) &&
            m_insertPoet.prepare(
                db, QStringLiteral("INSERT INTO main.poet (作者编号, 作者, 年代, 拼音码) VALUES (?, ?, ?, ?)"));
        if (ok && !set.isEmpty()) {
            m_replaces = true;
            ok = m_update.prepare(
                db, QStringLiteral("UPDATE main.poem SET %1 WHERE rowid = ?11").arg(set.join(QStringLiteral(", "))));
        }
        if (!ok && error)
            *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        return ok;
    }

    bool add(const TextPoem &p, QString *error)
    {
        if (!withinPoemBound(p, error))
            return false;
        const QString author = cutTo(p.author, m_author);
        QString era = p.era;
        qint64 authorNo = 0;
        // A poem without an author is stored without one: no author record
        // with an empty name is made, and an empty name matches no author.
        if (!author.isEmpty()) {
            const auto it = m_authors.constFind(author);
            if (it != m_authors.constEnd()) {
                authorNo = it->number;
                if (!p.ownEra)
                    era = it->era;  // the stored era wins, also when empty
            } else {
                // The number the file gives the author, while no author has it.
                constexpr qint64 kWidestNumber = 999999;
                if (p.authorNumber > 0 && p.authorNumber <= kWidestNumber &&
                    !m_authorNumbers.contains(p.authorNumber)) {
                    authorNo = p.authorNumber;
                    m_nextAuthor = std::max(m_nextAuthor, authorNo + 1);
                } else {
                    authorNo = m_nextAuthor++;
                }
                m_authorNumbers.insert(authorNo);
                const QString poetEra = cutField(QStringLiteral("poet"), store::fields::era, era);
                m_insertPoet.number(1, authorNo)
                    .text(2, author)
                    .text(3, poetEra)
                    .text(4, cutField(QStringLiteral("poet"), store::fields::initials, store::pinyinInitials(author)));
                if (!m_insertPoet.run())
                    return fail(m_insertPoet, error);
                m_authors.insert(author, Author{authorNo, poetEra});
                ++m_authorsAdded;
            }
        }
        // A title given exactly keeps its blanks, and is cut only when it
        // is wider than its field.
        QString title = p.exactTitle && store::text::width(p.title) <= m_title ? p.title : cutTo(p.title, m_title);
        QString annotation = p.annotation;
        if (title != (p.exactTitle ? p.title : store::text::rtrimBlanks(p.title)))
            annotation = QStringLiteral("原题：") + p.title + QLatin1Char('\n') + annotation;
        const QString first = cutTo(p.firstSentence, m_first);
        const QString key = keyOf(author, title, first);
        const qint64 duplicate = m_dup.addAnyway ? 0 : m_keys.value(key, 0);
        if (duplicate && !m_replaces)
            return true;
        Sql &st = duplicate ? m_update : m_insert;
        st.text(1, title)
            .text(2, author)
            .text(3, p.content)
            .text(4, annotation)
            .text(5, cutTo(p.genre, m_genre))
            .text(6, first)
            .number(7, authorNo)
            .text(8, cutTo(era, m_era))
            .text(9, p.impressions)
            .text(10, p.source)
            .number(11, duplicate ? duplicate : m_nextPoem);
        if (!st.run())
            return fail(st, error);
        if (duplicate) {
            ++m_replaced;
        } else {
            ++m_nextPoem;
            ++m_added;
            m_keys.insert(key, sqlite3_last_insert_rowid(m_store.db().handle()));
        }
        return true;
    }

    qint64 added() const { return m_added; }
    qint64 replaced() const { return m_replaced; }
    qint64 authorsAdded() const { return m_authorsAdded; }

private:
    static bool fail(Sql &st, QString *error)
    {
        if (error)
            *error = st.error();
        return false;
    }
    struct Author {
        qint64 number;
        QString era;
    };
    store::Store &m_store;
    DuplicateOptions m_dup;
    int m_title, m_author, m_era, m_genre, m_first;
    bool m_replaces = false;
    QHash<QString, qint64> m_keys;
    QHash<QString, Author> m_authors;
    QSet<qint64> m_authorNumbers;  // every author number in use
    Sql m_insert, m_update, m_insertPoet;
    qint64 m_nextPoem = 1, m_nextAuthor = 1;
    qint64 m_added = 0, m_replaced = 0, m_authorsAdded = 0;
};

// The tags of poem and the character index are dropped for a bulk write
// and built again before the commit (all inside the import's transaction).
struct BulkWrite {
    bool tags = false, charIndex = false;

    bool start(store::Store &store, qsizetype lines, QString *error)
    {
        store::Database &db = store.db();
        const qint64 have = db.scalar(QStringLiteral("SELECT count(*) FROM main.poem")).toLongLong();
        if (have >= kBulkLibraryLimit || lines < kBulkFileLines)
            return true;
        db.clearCache();
        tags = store::poemIndexesPresent(store);
        if (tags) {
            const store::TableDef *poem = store::schema::find(QStringLiteral("poem"));
            for (const store::TagDef &t : poem->tags)
                if (!db.exec(QStringLiteral("DROP INDEX IF EXISTS main.%1")
                                 .arg(store::quoteIdent(store::schema::indexName(*poem, t))),
                             error))
                    return false;
        }
        charIndex = store::charindex::present(db);
        if (charIndex && !store::charindex::suspend(db)) {
            if (error)
                *error = db.lastError().userMessage();
            return false;
        }
        return true;
    }

    bool finish(store::Store &store, QString *error)
    {
        // The sorts of the index builds may use helper threads.
        // Best effort: without helper threads the sorts only take longer.
        (void)store.db().exec(QStringLiteral("PRAGMA threads=4"));
        const bool built = !tags || store::buildPoemIndexes(store, error);
        (void)store.db().exec(QStringLiteral("PRAGMA threads=0"));
        if (!built)
            return false;
        if (charIndex && !store::charindex::resume(store.db(), error))
            return false;
        store.db().clearCache();
        return true;
    }
};

QString chosenPrefix(const QString &name)
{
    const QString n = store::text::trimBlanks(name);
    return n.isEmpty() ? QString() : n + QStringLiteral("的");
}

bool checkTitleMarker(const QString &text, const TextImportOptions &o, bool quoted, Notice *refusal)
{
    const QString marker = store::text::trimBlanks(o.markers.title);
    if (!marker.isEmpty() && text.contains(marker))
        return true;
    const QString name = quoted ? QStringLiteral("\"%1\"").arg(o.fileName) : o.fileName;
    *refusal = notice(Notice::Kind::Exclamation,
                      QStringLiteral("题目分隔符：%1 在文件：%2中不存在，请重新设定").arg(marker, name));
    return false;
}

// --------------------------------------------------------- members' poems

class MemberStore {
public:
    MemberStore(store::Store &store, qint64 memberNo) : m_store(store), m_memberNo(memberNo) {}

    bool begin(QString *error)
    {
        store::Database &db = m_store.db();
        if (!loadPoemKeys(m_store, QStringLiteral("userpoem"), &m_keys, error))
            return false;
        m_next = db.scalar(QStringLiteral("SELECT coalesce(max(编号), 0) + 1 FROM main.userpoem")).toLongLong();
        const bool ok =
            m_insert.prepare(
                db, QStringLiteral("INSERT INTO main.userpoem (题目, 作者, 内容, 考证, 体裁, 第一句, 作者编号, 编号) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")) &&
            m_update.prepare(db, QStringLiteral("UPDATE main.userpoem SET 题目 = ?1, 作者 = ?2, 内容 = ?3, 考证 = ?4, "
                                                "体裁 = ?5, 第一句 = ?6, 作者编号 = ?7 WHERE rowid = ?8"));
        if (!ok && error)
            *error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
        return ok;
    }

    bool add(const TextPoem &p, QString *error)
    {
        if (!withinPoemBound(p, error))
            return false;
        const QString t = QStringLiteral("userpoem");
        const QString title = cutField(t, store::fields::title, p.title);
        const QString author = cutField(t, store::fields::author, p.author);
        const QString first = cutField(t, store::fields::firstLine, p.firstSentence);
        const QString key = keyOf(author, title, first);
        const qint64 duplicate = m_keys.value(key, 0);
        Sql &st = duplicate ? m_update : m_insert;
        st.text(1, title)
            .text(2, author)
            .text(3, p.content)
            .text(4, p.annotation)
            .text(5, cutField(t, store::fields::genre, genreFromShape(p.content)))
            .text(6, first)
            .number(7, m_memberNo)
            .number(8, duplicate ? duplicate : m_next);
        if (!st.run()) {
            if (error)
                *error = st.error();
            return false;
        }
        if (duplicate) {
            ++m_replaced;
        } else {
            ++m_next;
            ++m_added;
            m_keys.insert(key, sqlite3_last_insert_rowid(m_store.db().handle()));
        }
        return true;
    }

    qint64 added() const { return m_added; }
    qint64 replaced() const { return m_replaced; }

private:
    store::Store &m_store;
    qint64 m_memberNo;
    QHash<QString, qint64> m_keys;
    Sql m_insert, m_update;
    qint64 m_next = 1, m_added = 0, m_replaced = 0;
};

}  // namespace

namespace {
// The bounds of a text to import: the file, one line, one poem's text.
constexpr qsizetype kImportReadPiece = 1 << 20;
constexpr qsizetype kMaxImportFileBytes = qsizetype(1) << 30;
constexpr qsizetype kMaxImportLineBytes = qsizetype(1) << 20;
}  // namespace

int progressMarks(qsizetype line, qsizetype lines, int shown)
{
    if (lines <= 0)
        return shown;
    return (line * 50 / lines == shown + 1) ? shown + 1 : shown;
}

bool readImportFile(const QString &fileName, QString *text, Notice *refusal, store::TextEncoding *encoding)
{
    const QFileInfo info(fileName);
    QFile f(fileName);
    if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
        *refusal =
            notice(Notice::Kind::Exclamation, QStringLiteral("无法读取文件“%1”：文件不存在或不能打开。").arg(fileName));
        return false;
    }
    // Read in pieces up to a bound, so that a file without end (a pipe, a
    // device) or a huge one is refused with its reason instead of taking the
    // memory; a line without end, or a zero byte in a file that is not
    // UTF-16, stops the read at once.
    QByteArray bytes;
    qsizetype lineStart = 0;
    bool utf16 = false;
    for (;;) {
        const QByteArray part = f.read(kImportReadPiece);
        if (part.isEmpty())
            break;
        if (bytes.isEmpty()) {
            const store::TextEncoding e = store::detectEncoding(part.left(64 * 1024));
            utf16 = e == store::TextEncoding::Utf16LE || e == store::TextEncoding::Utf16BE;
        }
        if (!utf16 && part.contains('\0')) {
            bytes += part.left(qMin<qsizetype>(part.size(), 4096));
            break;  // told below: not a text file
        }
        const qsizetype base = bytes.size();
        bytes += part;
        for (qsizetype i = base; i < bytes.size(); ++i)
            if (bytes[i] == '\n')
                lineStart = i + 1;
        if (bytes.size() - lineStart > kMaxImportLineBytes) {
            *refusal = notice(Notice::Kind::Exclamation,
                              QStringLiteral("文件“%1”中有一行长于 %2 MiB，不像诗词文本，没有引入。")
                                  .arg(fileName)
                                  .arg(kMaxImportLineBytes >> 20));
            return false;
        }
        if (bytes.size() > kMaxImportFileBytes) {
            *refusal = notice(Notice::Kind::Exclamation,
                              QStringLiteral("文件“%1”大于 %2 MiB，没有引入。请把它分成几个文件再引入。")
                                  .arg(fileName)
                                  .arg(kMaxImportFileBytes >> 20));
            return false;
        }
    }
    if (f.error() != QFileDevice::NoError) {
        *refusal = notice(Notice::Kind::Exclamation, QStringLiteral("无法读取文件“%1”：读取中途出错。").arg(fileName));
        return false;
    }
    store::TextEncoding read = store::TextEncoding::Utf8;
    *text = store::decodeText(bytes, &read);
    if (encoding)
        *encoding = read;
    bytes = QByteArray();
    // A text file has line breaks and tabs, but few other control
    // characters and no zero: a binary file decodes to many.
    qsizetype controls = 0;
    bool zero = false;
    for (const QChar c : std::as_const(*text)) {
        const char16_t u = c.unicode();
        if (u == 0) {
            zero = true;
            ++controls;
        } else if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v' && u != 0x1a) {
            ++controls;
        }
    }
    if (controls > 0 && (controls * 200 > text->size() || zero)) {
        *text = QString();
        *refusal = notice(Notice::Kind::Exclamation,
                          QStringLiteral("文件“%1”不是文本文件（含有二进制数据），无法引入。").arg(fileName));
        return false;
    }
    bool blank = true;
    for (QChar c : *text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n') &&
            c != QChar(0xFEFF)) {
            blank = false;
            break;
        }
    if (blank) {
        *refusal =
            notice(Notice::Kind::Exclamation, QStringLiteral("文件“%1”是空的，没有可引入的诗词。").arg(fileName));
        return false;
    }
    return true;
}

TextImportResult importClassicalPoems(store::Store &store, const TextImportOptions &o)
{
    TextImportResult r;
    if (!store::text::trimBlanks(o.fileName).right(3).toLower().endsWith(QLatin1String("txt"))) {
        r.notice = notice(Notice::Kind::Information,
                          QStringLiteral("您所要引入的文件不是文本文件，无法处理。如果压缩文件请先解压！"));
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    QString text;
    store::TextEncoding encoding = store::TextEncoding::Utf8;
    if (!readImportFile(o.fileName, &text, &r.notice, &encoding) || !checkTitleMarker(text, o, true, &r.notice))
        return r;
    const double readSeconds = clock.nsecsElapsed() / 1e9;
    double writeSeconds = 0, indexSeconds = 0;

    store::WorkArea &poem = store.poem();
    (void)poem.setOrder(QStringLiteral("作者题目"));  // a tag of poem: always known
    QString error;
    {
        // A larger page cache for the bulk of pages this writes.
        const QVariant cacheSize = store.db().scalar(QStringLiteral("PRAGMA cache_size"));
        (void)store.db().exec(QStringLiteral("PRAGMA cache_size=-262144"));
        store::Transaction tx(store.db());
        BulkWrite bulk;
        const qsizetype lines = LineReader::count(text, kClassicalLineWidth);
        bool ok = bulk.start(store, lines, &error);
        if (ok) {
            ClassicalStore writer(store, o.duplicates);
            ok = writer.begin(&error);
            if (ok) {
                ClassicalReader reader(o.markers, store::text::trimBlanks(o.chosenName));
                ok = parseAndWrite(
                    text, kClassicalLineWidth, lines, QStringLiteral("\"%1\"").arg(o.fileName), o, reader,
                    [&](TextPoem *last) {
                        *last = reader.finish();
                        return true;
                    },
                    [&](const TextPoem &p) {
                        ++r.poems;
                        return writer.add(p, &error);
                    });
            }
            r.added = writer.added();
            r.replaced = writer.replaced();
            r.authorsAdded = writer.authorsAdded();
        }
        text = QString();  // the tags and the index need the memory more
        writeSeconds = clock.nsecsElapsed() / 1e9 - readSeconds;
        ok = ok && bulk.finish(store, &error);
        indexSeconds = clock.nsecsElapsed() / 1e9 - readSeconds - writeSeconds;
        if (ok && !tx.commit()) {
            ok = false;
            error = store.db().lastError().userMessage();
        }
        (void)store.db().exec(QStringLiteral("PRAGMA cache_size=%1").arg(cacheSize.toLongLong()));
        if (!ok) {
            tx.rollback();
            store.db().clearCache();
            r = TextImportResult{};
            r.notice = failed(error.isEmpty() ? QStringLiteral("数据库写入出错") : error);
        } else {
            r.stored = true;
            r.readIn = store::readInEncoding(encoding);
            r.notice = notice(Notice::Kind::Information,
                              QStringLiteral("成功引入%1作品%2首").arg(chosenPrefix(o.chosenName)).arg(r.poems));
        }
        r.readSeconds = readSeconds;
        r.writeSeconds = writeSeconds;
        r.indexSeconds = indexSeconds;
        r.commitSeconds = clock.nsecsElapsed() / 1e9 - readSeconds - writeSeconds - indexSeconds;
    }
    (void)poem.setOrder(QString());
    poem.goFirst();
    return r;
}

TextImportResult importMemberPoems(store::Store &store, const TextImportOptions &o)
{
    TextImportResult r;
    store::WorkArea &userpoem = store.area(QStringLiteral("userpoem"));
    userpoem.clearFilter();
    QString text;
    store::TextEncoding encoding = store::TextEncoding::Utf8;
    if (!readImportFile(o.fileName, &text, &r.notice, &encoding) || !checkTitleMarker(text, o, false, &r.notice))
        return r;
    (void)userpoem.setOrder(QStringLiteral("作者题目"));  // a tag of userpoem: always known
    QString error;
    store::Transaction tx(store.db());
    MemberStore writer(store, memberNumberOf(store, o.chosenName));
    bool ok = writer.begin(&error);
    if (ok) {
        MemberReader reader(o.markers, store::text::trimBlanks(o.chosenName), o.titleAfterContent);
        ok = parseAndWrite(
            text, kMemberLineWidth, LineReader::count(text, kMemberLineWidth), o.fileName, o, reader,
            [&](TextPoem *last) { return reader.finish(last); },
            [&](const TextPoem &p) {
                ++r.poems;
                return writer.add(p, &error);
            });
    }
    if (ok && !tx.commit()) {
        ok = false;
        error = store.db().lastError().userMessage();
    }
    if (!ok) {
        tx.rollback();
        r = TextImportResult{};
        r.notice = failed(error.isEmpty() ? QStringLiteral("数据库写入出错") : error);
    } else {
        r.stored = true;
        r.readIn = store::readInEncoding(encoding);
        r.added = writer.added();
        r.replaced = writer.replaced();
        r.notice = notice(Notice::Kind::Plain,
                          QStringLiteral("成功引入%1作品%2首").arg(chosenPrefix(o.chosenName)).arg(r.poems));
    }
    userpoem.goFirst();
    return r;
}

qint64 authorNumberOf(store::Store &store, const QString &name)
{
    const QString n = store::text::trimBlanks(name);
    if (n.isEmpty())
        return 0;
    return store.db()
        .scalar(QStringLiteral("SELECT 作者编号 FROM main.poet WHERE 作者 = ? ORDER BY 作者, rowid LIMIT 1"), {n})
        .toLongLong();
}

qint64 memberNumberOf(store::Store &store, const QString &name)
{
    const QString n = store::text::trimBlanks(name);
    if (n.isEmpty())
        return 0;
    return store.db()
        .scalar(QStringLiteral("SELECT 作者编号 FROM main.poemuser WHERE 姓名 = ? ORDER BY 姓名, rowid LIMIT 1"), {n})
        .toLongLong();
}

}  // namespace qinvera::exchange
