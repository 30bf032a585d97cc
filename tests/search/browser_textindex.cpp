// The character index behind the quick search: containment answered
// through it must select exactly the poems a plain scan selects, also
// after poems are changed and deleted.
#include <gtest/gtest.h>

#include "browserfixture.h"
#include "search/quicksearch.h"

using namespace qinvera;
using qinvera::testing::BrowserFixture;

namespace {

// The poems whose field contains the needle, counted in C++.
qint64 scanCount(store::Store &st, const QString &needle, const QStringList &fields)
{
    qint64 n = 0;
    store::WorkArea &p = st.poem();
    const QString saved = p.filter();
    p.clearFilter();
    for (const auto &r : p.rows(0, 1 << 30, fields)) {
        bool hit = false;
        for (const QVariant &v : r.values)
            hit = hit || v.toString().contains(needle);
        n += hit;
    }
    EXPECT_TRUE(p.setFilter(saved));
    return n;
}

}  // namespace

TEST_F(BrowserFixture, CharacterIndexAgreesWithAScan)
{
    addLibrary();
    addPoem(QStringLiteral("Abc"), QStringLiteral("某"), QStringLiteral("abc 明 月，光疑𠀀字"), QStringLiteral("宋"));
    const QStringList all{QStringLiteral("内容"), QStringLiteral("题目"), QStringLiteral("作者"),
                          QStringLiteral("年代")};
    const auto check = [&](const QString &needle) {
        for (const QString &entry : {QStringLiteral("全部"), QStringLiteral("内容"), QStringLiteral("题目")}) {
            ASSERT_TRUE(poem().setFilter(search::quickSearchCondition(needle, entry)));
            const QStringList fields = entry == QStringLiteral("全部") ? all : QStringList{entry};
            EXPECT_EQ(poem().count(), scanCount(*store, needle, fields))
                << needle.toStdString() << " in " << entry.toStdString();
        }
    };
    // One character, a phrase, a phrase that the index alone would find
    // across a blank or a comma, letters in both cases, punctuation, a
    // character outside the basic plane, an era.
    for (const QString &n :
         {QStringLiteral("月"), QStringLiteral("明月"), QStringLiteral("明月光"), QStringLiteral("光疑"),
          QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("bc"), QStringLiteral("，"), QStringLiteral("𠀀"),
          QStringLiteral("疑𠀀"), QStringLiteral("宋"), QStringLiteral("无此")})
        check(n);

    // Writes keep the index in step.
    poem().clearFilter();
    poem().goFirst();
    EXPECT_TRUE(poem().replace(QStringLiteral("内容"), QStringLiteral("新的诗句")));
    poem().goLast();
    EXPECT_TRUE(store->db().run(QStringLiteral("DELETE FROM poem WHERE rowid = ?"), {poem().recno()}));
    addPoem(QStringLiteral("后加"), QStringLiteral("某"), QStringLiteral("月落乌啼"));
    for (const QString &n : {QStringLiteral("月"), QStringLiteral("明月"), QStringLiteral("诗句"), QStringLiteral("A")})
        check(n);
}
