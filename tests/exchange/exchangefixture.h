#pragma once
// Helpers of the exchange tests: files written in a temporary folder and
// the poems of a table read back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include "store/store.h"
#include "store/textfile.h"
#include "testsupport.h"

namespace qinvera::testing {

inline QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

// A text file in GB18030 (the default) or UTF-8.
inline QString writeText(const QTemporaryDir &dir, const QString &name, const QString &text, bool utf8 = false)
{
    return writeBytes(dir, name, store::encodeText(text, utf8));
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every record of a table (marked ones too) in record order, each field by
// name, plus "_del".
inline QList<QVariantMap> records(store::Store &s, const QString &table)
{
    const store::TableDef *t = store::schema::find(table);
    QList<QVariantMap> out;
    store::Statement st =
        s.db().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t->sqlName()), nullptr, false);
    EXPECT_TRUE(st.forEachRow([&] {
                      QVariantMap m;
                      for (int i = 0; i < st.columnCount(); ++i)
                          m.insert(st.columnName(i), st.value(i));
                      out << m;
                  }).ok());
    return out;
}

inline qint64 countOf(store::Store &s, const QString &table)
{
    return s.db()
        .scalar(QStringLiteral("SELECT count(*) FROM %1").arg(store::schema::find(table)->sqlName()))
        .toLongLong();
}

inline qint64 addPoem(store::Store &s, const QVariantMap &v, const QString &table = QStringLiteral("poem"))
{
    return s.area(table).append(v);
}

}  // namespace qinvera::testing
