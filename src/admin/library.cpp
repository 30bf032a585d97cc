#include "admin/library.h"
#include "store/fields.h"

#include <sqlite3.h>

#include "store/helpers.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::admin {

namespace {

QString keyOf(const QString &author, const QString &title, const QString &first)
{
    return author + QChar(0x1f) + title + QChar(0x1f) + first;
}

// The width of 作者 before it was widened to hold the corpus's longest name.
constexpr int kAuthorWidthBefore = 8;

void bindText(sqlite3_stmt *st, int pos, const QByteArray &v)
{
    sqlite3_bind_text(st, pos, v.constData(), int(v.size()), SQLITE_STATIC);
}

}  // namespace

PreparedPoem preparePoem(const Poem &p, const QHash<char32_t, QChar> *initialsOutsideGb2312)
{
    const QString poem = QStringLiteral("poem");
    PreparedPoem r;
    const auto cut = [&r](const QString &table, const QString &name, const QString &v) {
        return r.cuts.cut(table, name, v);
    };
    const QString title = cut(poem, store::fields::title, p.title);
    r.author = cut(poem, store::fields::author, p.author);
    const QString content = store::text::normalizeLineBreaks(p.content);
    const QString first = cut(poem, store::fields::firstLine, store::text::firstSentence(content));
    r.key = keyOf(r.author, title, first);
    if (store::text::width(r.author) > kAuthorWidthBefore) {
        r.authorCutBefore = store::text::rtrimBlanks(store::text::cutToWidth(r.author, kAuthorWidthBefore));
        r.keyCutBefore = keyOf(r.authorCutBefore, title, first);
    }
    // A title longer than the field keeps its full wording in the notes.
    QString notes = p.notes;
    if (title != p.title)
        notes = notes.isEmpty() ? p.title : p.title + QLatin1Char('\n') + notes;
    r.title = title.toUtf8();
    r.authorUtf8 = r.author.toUtf8();
    r.era = cut(poem, store::fields::era, p.era).toUtf8();
    r.category = cut(poem, store::fields::category, p.category).toUtf8();
    r.genre = cut(poem, store::fields::genre, p.genre).toUtf8();
    r.content = content.toUtf8();
    r.notes = notes.toUtf8();
    r.source = p.source.toUtf8();
    r.first = first.toUtf8();
    FieldCuts poet;  // counted only when the poet record is written
    r.poetEra = poet.cut(QStringLiteral("poet"), store::fields::era, p.era).toUtf8();
    r.poetPinyin = poet.cut(QStringLiteral("poet"), store::fields::initials,
                            store::pinyinInitials(r.author, initialsOutsideGb2312))
                       .toUtf8();
    r.poetCuts = poet;
    if (p.hasPrintedText()) {
        r.printedTitle = p.printedTitle.toUtf8();
        r.printedAuthor = p.printedAuthor.toUtf8();
        r.printedContent = store::text::normalizeLineBreaks(p.printedContent).toUtf8();
    }
    return r;
}

LibraryWriter::LibraryWriter(store::Store &store) : m_store(store) {}

LibraryWriter::~LibraryWriter()
{
    sqlite3_finalize(m_insertPoem);
    sqlite3_finalize(m_insertPoet);
}

bool LibraryWriter::fail(QString *error)
{
    if (error)
        *error = store::DbError{.code = sqlite3_extended_errcode(m_store.db().handle()),
                                .message = QString::fromUtf8(sqlite3_errmsg(m_store.db().handle()))}
                     .reason();
    return false;
}

bool LibraryWriter::begin(QString *error)
{
    store::Database &db = m_store.db();
    m_keys.clear();
    m_authors.clear();
    {
        store::Statement st =
            db.prepare(QStringLiteral("SELECT 作者, 题目, 第一句, rowid FROM poem ORDER BY rowid DESC"), error, false);
        if (!st.isValid())
            return false;
        // Read from the last: for a key stored twice the first record wins.
        if (!store::readOk(
                st.forEachRow([&] { m_keys.insert(keyOf(st.text(0), st.text(1), st.text(2)), st.int64(3)); }), error))
            return false;
    }
    {
        store::Statement st =
            db.prepare(QStringLiteral("SELECT 作者, 作者编号 FROM poet ORDER BY rowid"), error, false);
        if (!st.isValid())
            return false;
        const auto read = st.forEachRow([&] {
            if (!m_authors.contains(st.text(0)))
                m_authors.insert(st.text(0), st.int64(1));
        });
        if (!store::readOk(read, error))
            return false;
    }
    if (!startBatch(error))
        return false;
    if (!store::sourcetext::ensure(db, error))
        return false;
    m_printed = std::make_unique<store::sourcetext::Writer>(db);
    sqlite3_finalize(m_insertPoem);
    sqlite3_finalize(m_insertPoet);
    m_insertPoem = m_insertPoet = nullptr;
    const QByteArray poemSql =
        QStringLiteral(
            "INSERT INTO main.poem (编号, 题目, 作者, 年代, 类别, 体裁, 内容, 考证, 感想, 出处, 作者编号, 第一句) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)")
            .toUtf8();
    const QByteArray poetSql =
        QStringLiteral("INSERT INTO main.poet (作者编号, 作者, 年代, 简介, 评述, 拼音码) VALUES (?, ?, ?, ?, '', ?)")
            .toUtf8();
    if (sqlite3_prepare_v2(db.handle(), poemSql.constData(), -1, &m_insertPoem, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db.handle(), poetSql.constData(), -1, &m_insertPoet, nullptr) != SQLITE_OK)
        return fail(error);
    return true;
}

bool LibraryWriter::startBatch(QString *error)
{
    // Read inside the caller's write transaction, the numbers cannot have
    // been handed out by another writer (the program appending a poem while
    // an import runs) before this batch stores its rows.
    store::Database &db = m_store.db();
    QString e;
    const QVariant poem = db.scalar(QStringLiteral("SELECT coalesce(max(编号), 0) + 1 FROM poem"), {}, &e);
    const QVariant poet = db.scalar(QStringLiteral("SELECT coalesce(max(作者编号), 0) + 1 FROM poet"), {}, &e);
    if (!e.isEmpty() || !poem.isValid() || !poet.isValid()) {
        if (error)
            *error = e.isEmpty() ? db.lastError().message : e;
        return false;
    }
    m_nextPoem = poem.toLongLong();
    m_nextAuthor = poet.toLongLong();
    return true;
}

qint64 LibraryWriter::authorNumber(const PreparedPoem &p, QString *error)
{
    const auto it = m_authors.constFind(p.author);
    if (it != m_authors.constEnd())
        return it.value();
    QByteArray profile;
    if (m_profiles) {
        const QString text = m_profiles->value(p.author);
        if (!text.isEmpty())
            profile = (QStringLiteral("【作者小传】\n") + text).toUtf8();
    }
    const qint64 n = m_nextAuthor;
    sqlite3_stmt *st = m_insertPoet;
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, n);
    bindText(st, 2, p.authorUtf8);
    bindText(st, 3, p.poetEra);
    bindText(st, 4, profile);
    bindText(st, 5, p.poetPinyin);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        fail(error);
        return -1;
    }
    ++m_nextAuthor;
    ++m_authorsAdded;
    m_cuts.add(p.poetCuts);
    m_authors.insert(p.author, n);
    return n;
}

LibraryWriter::Result LibraryWriter::add(const PreparedPoem &p, QString *error)
{
    if (!m_insertPoem) {
        if (error)
            *error = QStringLiteral("写入前须先调用 begin()");
        return Result::Failed;
    }
    if (m_keys.contains(p.key)) {
        ++m_duplicates;
        return Result::Duplicate;
    }
    const qint64 authorNo = authorNumber(p, error);
    if (authorNo < 0)
        return Result::Failed;
    // Stored by an import made while 作者 held 4 characters: the poem gets
    // its whole author (and that author's record) back, and is not added again.
    if (const auto cut = m_keys.constFind(p.keyCutBefore); !p.keyCutBefore.isEmpty() && cut != m_keys.constEnd()) {
        const qint64 rowid = cut.value();
        store::Statement st =
            m_store.db().prepare(QStringLiteral("UPDATE main.poem SET 作者 = ?, 作者编号 = ? WHERE rowid = ?"), error);
        if (!st.isValid())
            return Result::Failed;
        st.bindAll({p.author, authorNo, rowid});
        if (!store::readOk(st.execute(), error))
            return Result::Failed;
        m_keys.remove(p.keyCutBefore);  // another poem of that key is another author's
        m_keys.insert(p.key, rowid);
        ++m_authorsCompleted;
        return Result::Duplicate;
    }
    sqlite3_stmt *st = m_insertPoem;
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, m_nextPoem);
    bindText(st, 2, p.title);
    bindText(st, 3, p.authorUtf8);
    bindText(st, 4, p.era);
    bindText(st, 5, p.category);
    bindText(st, 6, p.genre);
    bindText(st, 7, p.content);
    bindText(st, 8, p.notes);
    bindText(st, 9, p.source);
    sqlite3_bind_int64(st, 10, authorNo);
    bindText(st, 11, p.first);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        fail(error);
        return Result::Failed;
    }
    m_lastRowId = sqlite3_last_insert_rowid(m_store.db().handle());
    if (!p.printedContent.isEmpty() &&
        !m_printed->add(m_lastRowId, p.printedTitle, p.printedAuthor, p.printedContent, error))
        return Result::Failed;
    m_printedAdded += !p.printedContent.isEmpty();
    ++m_nextPoem;
    ++m_added;
    m_cuts.add(p.cuts);
    m_keys.insert(p.key, m_lastRowId);
    return Result::Added;
}

}  // namespace qinvera::admin
