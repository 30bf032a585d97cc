#pragma once
// A small library for the catalogue tests: two authors, three poems, and a
// way to make a table's writes fail inside a transaction.
#include <QVariantMap>
#include <gtest/gtest.h>
#include <ostream>

#include "store/store.h"
#include "store/workarea.h"
#include "testsupport.h"

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace qinvera::testing {

struct CatalogueLibrary {
    TempStore store;
    qint64 liBai = 0, duFu = 0;       // author numbers
    qint64 jys = 0, cw = 0, swg = 0;  // poem numbers

    CatalogueLibrary()
    {
        liBai = addPoet(QStringLiteral("李白"), QStringLiteral("唐"), QStringLiteral("LB"));
        duFu = addPoet(QStringLiteral("杜甫"), QStringLiteral("唐"), QStringLiteral("DF"));
        jys = addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), liBai,
                      QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"));
        cw = addPoem(QStringLiteral("春望"), QStringLiteral("杜甫"), duFu, QStringLiteral("国破山河在，城春草木深。"));
        swg = addPoem(QStringLiteral("水调歌头 丙辰中秋"), QStringLiteral("苏轼"), 0, QStringLiteral("明月几时有？"));
        store->poem().goFirst();
    }
    qint64 addPoet(const QString &name, const QString &era, const QString &initials)
    {
        store::WorkArea &poet = store->area(QStringLiteral("poet"));
        EXPECT_TRUE(poet.append(
            {{QStringLiteral("作者"), name}, {QStringLiteral("年代"), era}, {QStringLiteral("拼音码"), initials}}));
        return poet.number(QStringLiteral("作者编号"));
    }
    qint64 addPoem(const QString &title, const QString &author, qint64 authorNo, const QString &content,
                   const QVariantMap &more = {})
    {
        QVariantMap v{{QStringLiteral("题目"), title},
                      {QStringLiteral("作者"), author},
                      {QStringLiteral("作者编号"), authorNo},
                      {QStringLiteral("年代"), QStringLiteral("唐")},
                      {QStringLiteral("内容"), content}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        store::WorkArea &poem = store->poem();
        EXPECT_TRUE(poem.append(v));
        return poem.number(QStringLiteral("编号"));
    }
    QString field(const QString &table, const QString &keyField, qint64 key, const QString &field)
    {
        return store->db()
            .scalar(QStringLiteral("SELECT %1 FROM main.%2 WHERE %3 = ? ORDER BY rowid LIMIT 1")
                        .arg(field, table, keyField),
                    {key})
            .toString();
    }
    QString poemField(qint64 number, const QString &f)
    {
        return field(QStringLiteral("poem"), QStringLiteral("编号"), number, f);
    }
    qint64 count(const QString &table)
    {
        return store->db().scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(table)).toLongLong();
    }
    // Goes to the poem of this number.
    void goPoem(qint64 number) { ASSERT_TRUE(store->poem().seekExact({number}, QStringLiteral("编号"))); }
    // Every UPDATE of `table` fails from now on (`when`: an SQL condition on NEW).
    void failUpdates(const QString &table, const QString &when = QStringLiteral("1"))
    {
        ASSERT_TRUE(store->db().exec(QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE UPDATE ON main.%1 WHEN %2 "
                                                    "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;")
                                         .arg(table, when)));
    }
    void failInserts(const QString &table)
    {
        ASSERT_TRUE(store->db().exec(QStringLiteral("CREATE TEMP TRIGGER failins_%1 BEFORE INSERT ON main.%1 "
                                                    "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;")
                                         .arg(table)));
    }
    void healUpdates(const QString &table)
    {
        EXPECT_TRUE(store->db().exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.fail_%1").arg(table)));
    }
    store::Store &operator*() { return *store; }
    store::Store *operator->() { return store.store.get(); }
};

}  // namespace qinvera::testing
