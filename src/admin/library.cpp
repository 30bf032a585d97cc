#include "admin/library.h"

#include "store/helpers.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::admin {

namespace {

const store::FieldDef &field(const QString &table, const QString &name)
{
    return *store::schema::find(table)->field(name);
}

QString cut(const QString &table, const QString &name, const QString &v)
{
    return store::WorkArea::normalize(field(table, name), v).toString();
}

QString keyOf(const QString &author, const QString &title, const QString &first)
{
    return author + QChar(0x1f) + title + QChar(0x1f) + first;
}

} // namespace

LibraryWriter::LibraryWriter(store::Store &store) : m_store(store) {}

bool LibraryWriter::begin(QString *error)
{
    store::Database &db = m_store.db();
    m_keys.clear();
    m_authors.clear();
    {
        store::Statement st = db.prepare(QStringLiteral("SELECT 作者, 题目, 第一句 FROM poem"), error, false);
        if (!st.isValid())
            return false;
        while (st.step())
            m_keys.insert(keyOf(st.text(0), st.text(1), st.text(2)));
    }
    {
        store::Statement st =
            db.prepare(QStringLiteral("SELECT 作者, 作者编号 FROM poet ORDER BY rowid"), error, false);
        if (!st.isValid())
            return false;
        while (st.step())
            if (!m_authors.contains(st.text(0)))
                m_authors.insert(st.text(0), st.int64(1));
    }
    m_nextPoem = db.scalar(QStringLiteral("SELECT coalesce(max(编号), 0) + 1 FROM poem")).toLongLong();
    m_nextAuthor = db.scalar(QStringLiteral("SELECT coalesce(max(作者编号), 0) + 1 FROM poet")).toLongLong();
    return true;
}

qint64 LibraryWriter::authorNumber(const QString &author, const QString &era, QString *error)
{
    const auto it = m_authors.constFind(author);
    if (it != m_authors.constEnd())
        return it.value();
    QString profile;
    if (m_profiles) {
        const QString p = m_profiles->value(author);
        if (!p.isEmpty())
            profile = QStringLiteral("【作者小传】\n") + p;
    }
    const qint64 n = m_nextAuthor;
    if (!m_store.db().run(
            QStringLiteral("INSERT INTO poet (作者编号, 作者, 年代, 简介, 评述, 拼音码) VALUES (?, ?, ?, ?, '', ?)"),
            {n, author, cut(QStringLiteral("poet"), QStringLiteral("年代"), era), profile,
             cut(QStringLiteral("poet"), QStringLiteral("拼音码"), store::TOPY(author))},
            error))
        return -1;
    ++m_nextAuthor;
    ++m_authorsAdded;
    m_authors.insert(author, n);
    return n;
}

LibraryWriter::Result LibraryWriter::add(const Poem &p, QString *error)
{
    const QString poem = QStringLiteral("poem");
    const QString title = cut(poem, QStringLiteral("题目"), p.title);
    const QString author = cut(poem, QStringLiteral("作者"), p.author);
    const QString content = store::text::normalizeLineBreaks(p.content);
    const QString first = cut(poem, QStringLiteral("第一句"), store::text::firstSentence(content));
    const QString key = keyOf(author, title, first);
    if (m_keys.contains(key)) {
        ++m_duplicates;
        return Result::Duplicate;
    }
    const qint64 authorNo = authorNumber(author, p.era, error);
    if (authorNo < 0)
        return Result::Failed;
    // A title longer than the field keeps its full wording in the notes.
    QString notes = p.notes;
    if (title != p.title)
        notes = notes.isEmpty() ? p.title : p.title + QLatin1Char('\n') + notes;
    store::Statement st = m_store.db().prepare(
        QStringLiteral("INSERT INTO poem (编号, 题目, 作者, 年代, 类别, 体裁, 内容, 考证, 感想, 出处, 作者编号, 第一句) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)"),
        error);
    if (!st.isValid())
        return Result::Failed;
    st.bindAll({m_nextPoem, title, author, cut(poem, QStringLiteral("年代"), p.era),
                cut(poem, QStringLiteral("类别"), p.category), cut(poem, QStringLiteral("体裁"), p.genre), content,
                notes, p.source, authorNo, first});
    st.step();
    if (!st.error().isEmpty()) {
        if (error)
            *error = st.error();
        return Result::Failed;
    }
    ++m_nextPoem;
    ++m_added;
    m_keys.insert(key);
    return Result::Added;
}

} // namespace qinvera::admin
