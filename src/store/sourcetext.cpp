#include "store/sourcetext.h"

#include "store/chinesescript.h"

namespace qinvera::store::sourcetext {

bool ensure(Database &db, QString *error)
{
    return db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS main.poem_original("
                       "poem INTEGER PRIMARY KEY, 题目 TEXT, 作者 TEXT, 内容 TEXT);"
                       "CREATE TRIGGER IF NOT EXISTS main.poem_original_del AFTER DELETE ON poem BEGIN "
                       "DELETE FROM poem_original WHERE poem = old.rowid; END;"
                       "CREATE TRIGGER IF NOT EXISTS main.poem_original_upd AFTER UPDATE OF 题目, 作者, 内容 ON poem "
                       "WHEN old.题目 IS NOT new.题目 OR old.作者 IS NOT new.作者 OR old.内容 IS NOT new.内容 BEGIN "
                       "DELETE FROM poem_original WHERE poem = old.rowid; END;"),
        error);
}

qint64 count(Database &db)
{
    if (!db.tableExists(QStringLiteral("poem_original")))
        return 0;
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.poem_original")).toLongLong();
}

bool Writer::add(qint64 rowid, const QByteArray &title, const QByteArray &author, const QByteArray &content,
                 QString *error)
{
    if (!m_insert.isValid()) {
        m_insert = m_db.prepare(
            QStringLiteral("INSERT OR REPLACE INTO main.poem_original(poem, 题目, 作者, 内容) VALUES (?, ?, ?, ?)"),
            error);
        if (!m_insert.isValid())
            return false;
    }
    m_insert.reset();
    m_insert.bind(1, QVariant(rowid));
    m_insert.bindText(2, title.constData(), int(title.size()));
    m_insert.bindText(3, author.constData(), int(author.size()));
    m_insert.bindText(4, content.constData(), int(content.size()));
    return readOk(m_insert.execute(), error);
}

std::optional<Text> read(Database &db, qint64 rowid)
{
    if (!db.tableExists(QStringLiteral("poem_original")))
        return std::nullopt;
    Statement q = db.prepare(QStringLiteral("SELECT 题目, 作者, 内容 FROM main.poem_original WHERE poem = ?"));
    if (!q.isValid())
        return std::nullopt;
    q.bind(1, QVariant(rowid));
    bool found = false;
    if (q.readRow(found).failed() || !found)
        return std::nullopt;
    return Text{q.text(0), q.text(1), q.text(2)};
}

Traditional traditional(Database &db, qint64 rowid, const Text &simplified)
{
    if (std::optional<Text> kept = read(db, rowid))
        return {*kept, true};
    return {{script::toTraditional(simplified.title), script::toTraditional(simplified.author),
             script::toTraditional(simplified.content)},
            false};
}

}  // namespace qinvera::store::sourcetext
