#include "store/maintenance.h"
#include "store/fields.h"
#include "store/namepinyin.h"
#include "store/verseindex.h"

#include "store/charindex.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/text.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace qinvera::store {

bool poemIndexesPresent(Store &store)
{
    const TableDef *poem = schema::find(QStringLiteral("poem"));
    for (const TagDef &t : poem->tags)
        if (!store.db().indexExists(schema::indexName(*poem, t)))
            return false;
    return true;
}

bool buildPoemIndexes(Store &store, QString *error)
{
    const TableDef *poem = schema::find(QStringLiteral("poem"));
    Database &db = store.db();
    // Each tag is a sort of the whole table.  SQLite sorts in lists the
    // size of the page cache, on helper threads when it may (only with its
    // temporary files on disk): with small lists on helpers the tags of the
    // full corpus take half the time of one big list on one thread (2.2 s
    // against 4.0 s).  The connection's settings come back afterwards.
    const QVariant cache = db.scalar(QStringLiteral("PRAGMA cache_size"));
    const QVariant temp = db.scalar(QStringLiteral("PRAGMA temp_store"));
    const int helpers = std::clamp(int(std::thread::hardware_concurrency()) / 2, 0, 6);
    (void)db.exec(QStringLiteral("PRAGMA threads=%1").arg(helpers));
    if (helpers > 0) {
        (void)db.exec(QStringLiteral("PRAGMA temp_store=FILE"));
        (void)db.exec(QStringLiteral("PRAGMA cache_size=-1024"));
    }
    bool ok = true;
    {
        Transaction tx(db);
        for (const QString &sql : schema::createIndexSql(*poem, QStringLiteral("main"), QStringLiteral("poemcdx")))
            if (!(ok = db.exec(sql, error)))
                break;
        db.clearCache();
        ok = ok && tx.commit();
    }
    (void)db.exec(QStringLiteral("PRAGMA threads=0"));
    if (temp.isValid())
        (void)db.exec(QStringLiteral("PRAGMA temp_store=%1").arg(temp.toLongLong()));
    if (cache.isValid())
        (void)db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(cache.toLongLong()));
    return ok;
}

namespace {

// Rebuilds the character index when it cannot be trusted, and tells the
// poem work area whether searches may use it.
bool repairCharIndex(Store &store, QString *error)
{
    bool ok = true;
    if (charindex::stale(store.db()))
        ok = charindex::rebuild(store.db(), error);
    if (store.hasArea(QStringLiteral("poem")))
        store.poem().setCharIndex(charindex::present(store.db()));
    return ok;
}

}  // namespace

bool rebuildIndexes(Store &store, store::Prompt &prompt, QString *error)
{
    const TransientNotice notice(prompt, kReindexNotice);
    if (!poemIndexesPresent(store) && !buildPoemIndexes(store, error))
        return false;
    if (!repairCharIndex(store, error))
        return false;
    if (!verseindex::rebuild(store.db(), error) || !namepinyin::rebuild(store.db(), error))
        return false;
    // Every tag of every table (the tags of poemcdx, upoemcdx and the
    // tables' own) is rebuilt from the records, table by table: a bare
    // REINDEX writes every attached file in one change, and a kill in it
    // leaves a super-journal (诗词.db-mj…) behind for good.
    bool ok = true;
    for (const TableDef &t : schema::all()) {
        if (t.isView() || !ok || !store.db().tableExists(t.name, t.schemaName()))
            continue;  // an exchange file may be missing (set aside)
        ok = store.db().exec(QStringLiteral("REINDEX %1").arg(t.sqlName()), error);
    }
    store.db().clearCache();
    return ok;
}

bool regenerateFirstLines(Store &store, store::Prompt &prompt, QString *error)
{
    WorkArea &poem = store.poem();
    poem.clearFilter();
    poem.goFirst();
    const TransientNotice notice(prompt, kProcessingNotice);
    const int width = schema::find(QStringLiteral("poem"))->field(fields::firstLine)->width;
    Database &db = store.db();
    Transaction tx(db);
    const QString visible =
        store.settings().showDeleted() ? QStringLiteral("1") : kDeletedColumn + QStringLiteral(" = 0");
    Statement read =
        db.prepare(QStringLiteral("SELECT rowid, 内容, 第一句 FROM main.poem WHERE %1").arg(visible), nullptr, false);
    Statement write = db.prepare(QStringLiteral("UPDATE main.poem SET 第一句 = ? WHERE rowid = ?"), nullptr, false);
    QString writeError;
    const auto rows = read.forEachRow([&] {
        const QString first = text::cutToWidth(text::firstSentence(read.text(1)), width);
        if (first == read.text(2))
            return true;
        write.reset();
        write.bindAll({first, read.int64(0)});
        return readOk(write.execute(), &writeError);
    });
    if (!writeError.isEmpty()) {
        if (error)
            *error = writeError;
        return false;
    }
    if (!readOk(rows, error))  // a refused read is not the end of the table
        return false;
    if (!tx.commit()) {
        if (error)
            *error = db.lastError().message;
        return false;
    }
    poem.goEnd();
    return true;
}

bool checkPoemIndexes(Store &store, store::Prompt &prompt)
{
    const bool tags = poemIndexesPresent(store);
    const bool charIndex = !charindex::stale(store.db());
    if (tags && charIndex)
        return false;
    QString err;
    bool ok = true;
    {
        const TransientNotice notice(prompt, kReindexNotice);
        ok = (tags || buildPoemIndexes(store, &err)) && (charIndex || repairCharIndex(store, &err));
    }
    if (!ok)
        prompt.stop(QStringLiteral("重建索引失败：%1").arg(err));
    return true;
}

}  // namespace qinvera::store
