#include "store/store.h"

#include "store/charindex.h"

#include <QDir>
#include <QStandardPaths>

namespace qinvera::store {

QString defaultHomeDir()
{
    const QByteArray env = qgetenv("QINVERA_HOME");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).absolutePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/qinvera");
}

Store::Store() = default;

Store::~Store() { close(); }

QString Store::dataDir() const { return m_home + QStringLiteral("/data"); }
QString Store::databasePath() const { return dataDir() + QStringLiteral("/诗词.db"); }
QString Store::backupDir() const { return m_home + QStringLiteral("/databack"); }
QString Store::exchangePath(const QString &table) const
{
    return m_home + QLatin1Char('/') + table + QStringLiteral(".db");
}

bool Store::ensureTable(const TableDef &t, QString *error)
{
    QString err;
    if (!m_db.exec(schema::createTableSql(t, t.schemaName()), &err)) {
        if (error)
            *error = QStringLiteral("无法建立表“%1”：%2").arg(t.name, err);
        return false;
    }
    for (const QString &sql : schema::createIndexSql(t, t.schemaName())) {
        // poemcdx tags are built by the index check, not here.
        if (t.name == QLatin1String("poem"))
            break;
        if (!m_db.exec(sql, &err)) {
            if (error)
                *error = QStringLiteral("无法建立索引：%1").arg(err);
            return false;
        }
    }
    return true;
}

bool Store::open(const QString &homeDir, QString *error)
{
    close();
    m_home = QDir(homeDir).absolutePath();
    QDir d;
    for (const QString &sub :
         {QStringLiteral("/data"), QStringLiteral("/databack"), QStringLiteral("/databack/auto")}) {
        if (!d.mkpath(m_home + sub)) {
            if (error)
                *error = QStringLiteral("无法建立文件夹“%1”").arg(m_home + sub);
            return false;
        }
    }
    if (!m_db.open(databasePath(), error))
        return false;
    QString err;
    if (!m_db.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS mem"), &err)) {
        if (error)
            *error = err;
        return false;
    }
    for (const QString &ex : {QStringLiteral("poemexch"), QStringLiteral("userexch")}) {
        if (!m_db.run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(ex)), {exchangePath(ex)}, &err)) {
            if (error)
                *error = QStringLiteral("无法打开交换库“%1”：%2").arg(exchangePath(ex), err);
            return false;
        }
    }
    Transaction tx(m_db);
    for (const TableDef &t : schema::all()) {
        if (t.isView())
            continue;
        if (!ensureTable(t, error))
            return false;
    }
    for (const TableDef &t : schema::all())
        if (t.isView() && !ensureTable(t, error))
            return false;
    if (!charindex::ensure(m_db, &err)) {
        if (error)
            *error = QStringLiteral("无法建立字索引：%1").arg(err);
        return false;
    }
    return tx.commit();
}

void Store::close()
{
    m_areas.clear();
    m_systemSettings.reload();
    m_db.close();
}

WorkArea &Store::area(const QString &table)
{
    WorkArea *wa = findArea(table);
    if (!wa) {
        qCritical("no table named %s", qPrintable(table));
        throw UnknownTableError(table);
    }
    return *wa;
}

WorkArea *Store::findArea(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_areas.find(key);
    if (it != m_areas.end())
        return it.value().get();
    const TableDef *def = schema::find(table);
    if (!def)
        return nullptr;
    auto wa = std::make_shared<WorkArea>(m_db, *def, m_settings);
    if (def->name == QLatin1String("poem"))
        wa->setCharIndex(charindex::present(m_db));
    m_areas.insert(key, wa);
    return wa.get();
}

bool Store::hasArea(const QString &table) const { return m_areas.contains(table.toLower()); }

}  // namespace qinvera::store
