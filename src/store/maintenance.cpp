#include "store/maintenance.h"
#include "store/fields.h"

#include "store/prompt.h"
#include "store/store.h"
#include "store/text.h"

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
    Transaction tx(store.db());
    for (const QString &sql : schema::createIndexSql(*poem, QStringLiteral("main"), QStringLiteral("poemcdx")))
        if (!store.db().exec(sql, error))
            return false;
    store.db().clearCache();
    return tx.commit();
}

bool rebuildIndexes(Store &store, store::Prompt &prompt, QString *error)
{
    prompt.transient(kReindexNotice);
    if (!poemIndexesPresent(store) && !buildPoemIndexes(store, error))
        return false;
    // Every tag of every table (the tags of poemcdx, upoemcdx and the
    // tables' own) is rebuilt from the records.
    const bool ok = store.db().exec(QStringLiteral("REINDEX"), error);
    store.db().clearCache();
    return ok;
}

bool regenerateFirstLines(Store &store, store::Prompt &prompt, QString *error)
{
    WorkArea &poem = store.poem();
    poem.clearFilter();
    poem.goFirst();
    prompt.transient(kProcessingNotice);
    const int width = schema::find(QStringLiteral("poem"))->field(fields::firstLine)->width;
    Database &db = store.db();
    Transaction tx(db);
    const QString visible =
        store.settings().showDeleted() ? QStringLiteral("1") : kDeletedColumn + QStringLiteral(" = 0");
    Statement read =
        db.prepare(QStringLiteral("SELECT rowid, 内容, 第一句 FROM main.poem WHERE %1").arg(visible), nullptr, false);
    Statement write = db.prepare(QStringLiteral("UPDATE main.poem SET 第一句 = ? WHERE rowid = ?"), nullptr, false);
    while (read.step()) {
        const QString first = text::cutToWidth(text::firstSentence(read.text(1)), width);
        if (first == read.text(2))
            continue;
        write.reset();
        write.bindAll({first, read.int64(0)});
        write.step();
        if (!write.error().isEmpty()) {
            if (error)
                *error = write.error();
            return false;
        }
    }
    if (read.failed()) {  // a refused read is not the end of the table
        if (error)
            *error = read.lastError().userMessage();
        return false;
    }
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
    if (poemIndexesPresent(store))
        return false;
    prompt.transient(kReindexNotice);
    buildPoemIndexes(store);
    return true;
}

}  // namespace qinvera::store
