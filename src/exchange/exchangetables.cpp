#include "exchange/exchangetables.h"
#include "store/fields.h"

#include <QFile>

#include "store/maintenance.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::exchange {

namespace {

QString visibleClause(store::Store &store, const QString &alias = QString())
{
    return store.settings().showDeleted()
               ? QStringLiteral("1")
               : (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("_del = 0");
}

QStringList fieldNames(const store::TableDef &t, bool withNumber)
{
    QStringList out;
    for (const store::FieldDef &f : t.fields)
        if (withNumber || f.name != store::fields::number)
            out << f.name;
    return out;
}

QString quotedList(const QStringList &names, const QString &alias = QString())
{
    QStringList q;
    for (const QString &n : names)
        q << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + store::quoteIdent(n);
    return q.join(QStringLiteral(", "));
}

QString placeholders(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); }

QString assignments(const QStringList &names)
{
    QStringList a;
    for (const QString &n : names)
        a << store::quoteIdent(n) + QStringLiteral(" = ?");
    return a.join(QStringLiteral(", "));
}

// Finds the first record (record order) of `table` with the author, title
// and first line of `values` (whole-text equality, trailing blanks ignored).
qint64 findSame(store::Store &store, const store::TableDef &table, const QVariantMap &values)
{
    return store.db()
        .scalar(QStringLiteral(
                    "SELECT rowid FROM %1 WHERE 作者 = ? AND 题目 = ? AND 第一句 = ? AND %2 ORDER BY rowid LIMIT 1")
                    .arg(table.sqlName(), visibleClause(store)),
                {store::text::rtrimBlanks(values.value(store::fields::author).toString()),
                 store::text::rtrimBlanks(values.value(store::fields::title).toString()),
                 store::text::rtrimBlanks(values.value(store::fields::firstLine).toString())})
        .toLongLong();
}

// Writes `values` (field → value) into the record `rowid` of `table`, or
// appends them when rowid is 0 (with a fresh 编号 unless `values` has one).
bool writeRecord(store::Store &store, const store::TableDef &table, qint64 rowid, QVariantMap values, QString *error)
{
    QStringList names;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const store::FieldDef *f = table.field(it.key());
        if (!f)
            continue;
        names << f->name;
        params << store::WorkArea::normalize(*f, it.value());
    }
    if (rowid) {
        params << rowid;
        return store.db().run(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table.sqlName(), assignments(names)), params, error);
    }
    if (!values.contains(store::fields::number)) {
        names << store::fields::number;
        params << store.db().scalar(QStringLiteral("SELECT coalesce(max(编号), 0) + 1 FROM %1").arg(table.sqlName()));
    }
    return store.db().run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table.sqlName(), quotedList(names), placeholders(names.size())),
                          params, error);
}

}  // namespace

QString exchangeTableName(const QString &parameter)
{
    const QString p = parameter.trimmed().toLower();
    return (p == QLatin1String("poemexch") || p == QLatin1String("userexch")) ? p : QString();
}

QString receivingTable(const QString &exchange)
{
    return exchange == QLatin1String("userexch") ? QStringLiteral("userpoem") : QStringLiteral("poem");
}

QString exchangeTableFor(const QString &sourceTable)
{
    return sourceTable.toLower() == QLatin1String("userpoem") ? QStringLiteral("userexch") : QStringLiteral("poemexch");
}

QString missingExchangeMessage(const QString &exchange)
{
    return QStringLiteral("安装目录下不存在交换文件%1.db").arg(exchange);
}

bool reopenExchange(store::Store &store, const QString &exchange, bool *wasMissing, QString *error)
{
    const store::TableDef *def = store::schema::find(exchange);
    store::Database &db = store.db();
    const QString path = store.exchangePath(exchange);
    if (wasMissing)
        *wasMissing = !QFile::exists(path);
    db.clearCache();
    const QString schemaName = store::quoteIdent(exchange);
    (void)db.exec(QStringLiteral("DETACH DATABASE %1").arg(schemaName));  // fails when it was not attached
    QString err;
    if (!db.run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schemaName), {path}, &err) ||
        !store.ensureTable(*def, &err)) {
        if (error)
            *error = QStringLiteral("无法打开交换文件“%1”：%2").arg(path, err);
        return false;
    }
    // A file from elsewhere must have the fields of its table.
    store::Statement st = db.prepare(QStringLiteral("PRAGMA %1.table_info(%1)").arg(schemaName), &err, false);
    QStringList have;
    if (const auto read = st.forEachRow([&] { have << st.text(1); }); read.failed()) {
        if (error)
            *error = QStringLiteral("无法读取交换文件“%1”：%2").arg(path, read.userMessage());
        return false;
    }
    for (const store::FieldDef &f : def->fields) {
        if (!have.contains(f.name)) {
            if (error)
                *error = QStringLiteral("交换文件“%1”不是本程序的交换数据库：缺少字段“%2”。").arg(path, f.name);
            return false;
        }
    }
    if (store.hasArea(exchange))
        store.area(exchange).goFirst();
    return true;
}

Notice importExchange(store::Store &store, const QString &exchange, qint64 *copied)
{
    const store::TableDef *exch = store::schema::find(exchange);
    const store::TableDef *target = store::schema::find(receivingTable(exchange));
    store::WorkArea &receiving = store.area(target->name);
    receiving.clearFilter();
    QString error;
    if (target->name == QLatin1String("poem") && !store::poemIndexesPresent(store) &&
        !store::buildPoemIndexes(store, &error))
        return Notice{Notice::Kind::Stop, QStringLiteral("引入失败：%1").arg(error)};
    (void)receiving.setOrder(QStringLiteral("作者题目"));  // a tag of poem and userpoem
    const QStringList fields = fieldNames(*exch, false);
    qint64 n = 0;
    {
        store::Transaction tx(store.db());
        store::Statement st = store.db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
                                                     .arg(quotedList(fields), exch->sqlName(), visibleClause(store)),
                                                 &error, false);
        bool ok = st.isValid();
        if (ok) {
            const auto read = st.forEachRow([&] {
                QVariantMap values;
                for (int i = 0; i < fields.size(); ++i)
                    values.insert(fields[i], st.value(i));
                ok = writeRecord(store, *target, findSame(store, *target, values), values, &error);
                ++n;
                return ok;
            });
            if (ok && !store::readOk(read, &error))
                ok = false;
        }
        if (ok && !tx.commit()) {
            ok = false;
            error = store.db().lastError().userMessage();
        }
        if (!ok) {
            tx.rollback();
            (void)receiving.setOrder(QString());
            return Notice{Notice::Kind::Stop, QStringLiteral("引入失败：%1\n接收的表保持引入前的样子。").arg(error)};
        }
    }
    (void)receiving.setOrder(QString());
    receiving.goFirst();
    if (copied)
        *copied = n;
    return Notice{Notice::Kind::Information, QStringLiteral("交接数据库数据已成功引入！")};
}

bool emptyExchange(store::Store &store, const QString &exchange, QString *error)
{
    const store::TableDef *exch = store::schema::find(exchange);
    const bool ok = store.db().run(QStringLiteral("DELETE FROM %1").arg(exch->sqlName()), {}, error);
    if (store.hasArea(exchange))
        store.area(exchange).goFirst();
    return ok;
}

Notice exportToExchange(store::Store &store, store::WorkArea &source, const ExchangeExportOptions &o, qint64 *copied)
{
    const QString exchange = exchangeTableFor(source.name());
    const store::TableDef *exch = store::schema::find(exchange);
    QString error;
    bool missing = false;
    if (!reopenExchange(store, exchange, &missing, &error))
        return Notice{Notice::Kind::Stop, error};
    const bool replace = o.replace || missing;
    if (!o.wholeSelection && source.eof())
        return Notice{Notice::Kind::Exclamation, QStringLiteral("没有当前诗词，没有引出。")};
    const QStringList fields = fieldNames(*exch, true);
    qint64 n = 0;
    store::Transaction tx(store.db());
    bool ok = !replace || store.db().run(QStringLiteral("DELETE FROM %1").arg(exch->sqlName()), {}, &error);
    if (ok) {
        QString sql;
        QVariantList params;
        if (o.wholeSelection) {
            const store::CompiledCondition w = source.where();
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                      .arg(quotedList(fields, QStringLiteral("t")), source.from(), w.sql, source.orderBy());
            params = w.params;
        } else {
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(quotedList(fields, QStringLiteral("t")), source.from(), source.ridColumn());
            params = {source.recno()};
        }
        store::Statement st = store.db().prepare(sql, &error, false);
        ok = st.isValid();
        if (ok)
            st.bindAll(params);
        if (ok) {
            const auto read = st.forEachRow([&] {
                QVariantMap values;
                for (int i = 0; i < fields.size(); ++i)
                    values.insert(fields[i], st.value(i));
                ok = writeRecord(store, *exch, replace ? 0 : findSame(store, *exch, values), values, &error);
                ++n;
                return ok;
            });
            if (ok && !store::readOk(read, &error))
                ok = false;
        }
    }
    if (ok && !tx.commit()) {
        ok = false;
        error = store.db().lastError().userMessage();
    }
    if (!ok) {
        tx.rollback();
        return Notice{Notice::Kind::Stop, QStringLiteral("引出失败：%1\n交换数据库保持原样。").arg(error)};
    }
    if (store.hasArea(exchange))
        store.area(exchange).goFirst();
    if (copied)
        *copied = n;
    return Notice{Notice::Kind::Information, QStringLiteral("生成完毕！")};
}

QVariantMap exchangeRecordValues(store::Store &store, const QString &exchange, const QVariantMap &boxes)
{
    QVariantMap v;
    for (const QString &f : {store::fields::title, store::fields::author, store::fields::era, store::fields::category,
                             store::fields::genre, store::fields::content, store::fields::notes,
                             store::fields::impressions, store::fields::source})
        v.insert(f, boxes.value(f).toString());
    qint64 number = 0;
    if (exchange == QLatin1String("poemexch"))
        number = authorNumberOf(store, boxes.value(store::fields::author).toString());
    v.insert(store::fields::authorNumber, number);
    v.insert(store::fields::firstLine, store::text::firstLine(boxes.value(store::fields::content).toString()));
    return v;
}

QString exchangeFilesText()
{
    return QStringLiteral(
        "在诗词的录入窗口和浏览窗口引出的数据存放在主目录的poemexch.db文件中，在\"我要吟诗\"、\"我要填词\"中引出的诗词"
        "存放在主目录的userexch.db文件中，您可以把这两个文件拷贝到U盘或作为email的附件传送给其他网友，"
        "网友收到后也要拷贝到他的主目录下");
}

}  // namespace qinvera::exchange
