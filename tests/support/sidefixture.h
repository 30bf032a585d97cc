#pragma once
// A small library for the side-dialog tests: three poems, one author with a
// profile and one without, and helpers to add more.
#include <QVariantMap>
#include <gtest/gtest.h>

#include "store/store.h"
#include "store/workarea.h"
#include "testsupport.h"

namespace qinvera::testing {

struct SideLibrary {
    TempStore store;
    qint64 liBai = 0;                  // author number with a profile
    qint64 duFu = 0;                   // author number without one
    qint64 jys = 0, cbj = 0, swg = 0;  // poem numbers

    SideLibrary()
    {
        store::WorkArea &poet = store->area(QStringLiteral("poet"));
        EXPECT_GT(poet.append({{QStringLiteral("作者"), QStringLiteral("李白")},
                               {QStringLiteral("简介"), QStringLiteral("字太白")}}),
                  0);
        liBai = poet.number(QStringLiteral("作者编号"));
        EXPECT_GT(poet.append({{QStringLiteral("作者"), QStringLiteral("杜甫")}}), 0);
        duFu = poet.number(QStringLiteral("作者编号"));
        jys = addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), liBai, QStringLiteral("五绝"),
                      QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"));
        cbj = addPoem(QStringLiteral("春望"), QStringLiteral("杜甫"), duFu, QStringLiteral("五律"),
                      QStringLiteral("国破山河在，城春草木深。"));
        swg = addPoem(QStringLiteral("水调歌头 丙辰中秋"), QStringLiteral("苏轼"), 0, QStringLiteral("词"),
                      QStringLiteral("明月几时有？把酒问青天。"));
        // The pattern of the ci's tune, so that a metre check that finds
        // the tune by its title gives a report and not the refusal.
        EXPECT_GT(store->area(QStringLiteral("poemcp"))
                      .append({{QStringLiteral("词牌名"), QStringLiteral("水调歌头")},
                               {QStringLiteral("格律"), QStringLiteral("○●○○△，●●○○△。")}}),
                  0);
        store->poem().goFirst();
    }
    qint64 addPoem(const QString &title, const QString &author, qint64 authorNo, const QString &genre,
                   const QString &content, const QVariantMap &more = {})
    {
        QVariantMap v{{QStringLiteral("题目"), title},
                      {QStringLiteral("作者"), author},
                      {QStringLiteral("作者编号"), authorNo},
                      {QStringLiteral("体裁"), genre},
                      {QStringLiteral("年代"), QStringLiteral("唐")},
                      {QStringLiteral("内容"), content}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        store::WorkArea &poem = store->poem();
        EXPECT_GT(poem.append(v), 0);
        return poem.number(QStringLiteral("编号"));
    }
    QString poemField(qint64 number, const QString &field)
    {
        return store->db()
            .scalar(QStringLiteral("SELECT %1 FROM main.poem WHERE 编号 = ?").arg(field), {number})
            .toString();
    }
    store::Store &operator*() { return *store; }
    store::Store *operator->() { return store.store.get(); }
};

}  // namespace qinvera::testing
