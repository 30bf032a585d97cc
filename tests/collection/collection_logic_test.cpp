// Rules of the favourites and the impressions/notes/author-profile dialogs,
// on a real temporary store.
#include <gtest/gtest.h>

#include "collection/authorprofile.h"
#include "collection/favourites.h"
#include "collection/impressionsnotes.h"
#include "sidefixture.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using namespace qinvera::collection;

namespace {

// Counts in the table itself, with the user name compared exactly, so neither a work area's filter
// nor the equality setting can change the result. A removed favourite stays out of the count
// because its _del is no longer 0.
qint64 liveFavourites(store::Store &s, const QString &user)
{
    return s.db()
        .scalar(QStringLiteral("SELECT count(*) FROM main.poemsc WHERE 使用者 = ? AND _del = 0"), {user})
        .toLongLong();
}

// Reads what the view's current filter lets through, so the result depends on the last
// openFavouriteSet or closeFavouriteSet. At most 100 rows are read, far more than a test here
// adds.
QStringList viewTitles(store::Store &s)
{
    QStringList out;
    store::WorkArea &v = s.area(QStringLiteral("poemscsc"));
    for (const auto &r : v.rows(0, 100, {QStringLiteral("题目")}))
        out << r.values.value(0).toString();
    return out;
}

}  // namespace

TEST(SideFavourites, AddingTwiceKeepsOneAndReportsBothTimes)
{
    qinvera::testing::SideLibrary lib;
    // Under the browser's prefix equality "李" would match "李白"; the look-up is exact.
    lib->settings().setEquality(store::TextEquality::Prefix);
    // Stored first on purpose: if the duplicate look-up went by prefix, 李 would be taken to have
    // this poem already and its count below would be 0, not 1.
    addFavourite(*lib, QStringLiteral("李白"), lib.jys, QStringLiteral("静夜思"));
    // The blanks around this title must not make it a different poem: both calls have to give the
    // same message and leave one row between them.
    const store::Message first = addFavourite(*lib, QStringLiteral("李"), lib.jys, QStringLiteral(" 静夜思 "));
    const store::Message again = addFavourite(*lib, QStringLiteral("李"), lib.jys, QStringLiteral("静夜思"));
    EXPECT_EQ(again.text, QStringLiteral("李,\"静夜思\"已成功加入到收藏夹.你可以在\"查询-->我的收藏\"里查看"));
    // The repeated add is reported as a success too, so the message can't tell a caller whether a
    // row was written; the counts below do.
    EXPECT_EQ(first, again);
    EXPECT_EQ(again.icon, store::Icon::Information);
    EXPECT_EQ(again.title, QStringLiteral("系统提示"));
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("李")), 1);
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("李白")), 1);
    // The exact look-up must not leak into the shared setting, which other searches on this store
    // also use.
    EXPECT_EQ(lib->settings().equality(), store::TextEquality::Prefix);
}

TEST(SideFavourites, EachMemberSeesOnlyOwnAndRemovalMarksTheFavourite)
{
    qinvera::testing::SideLibrary lib;
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    addFavourite(*lib, QStringLiteral("张三"), lib.cbj, QStringLiteral("春望"));
    addFavourite(*lib, QStringLiteral("李四"), lib.jys, QStringLiteral("静夜思"));

    openFavouriteSet(*lib, QStringLiteral("李四"));
    EXPECT_EQ(viewTitles(*lib), QStringList{QStringLiteral("静夜思")});
    // A member whose name begins another's sees only their own, also under
    // the browser's prefix equality.
    lib->settings().setEquality(store::TextEquality::Prefix);
    // 张 has no favourites, but a prefix comparison would let through both rows of 张三.
    openFavouriteSet(*lib, QStringLiteral("张"));
    EXPECT_TRUE(viewTitles(*lib).isEmpty());
    openFavouriteSet(*lib, QStringLiteral("张三"));
    EXPECT_EQ(viewTitles(*lib), (QStringList{QStringLiteral("静夜思"), QStringLiteral("春望")}));

    // Marking the row removes 张三's favourite, not 李四's of the same poem.
    store::WorkArea &view = lib->area(QStringLiteral("poemscsc"));
    // mark() works on the current row, so the pointer is first put on 静夜思, the first title in the
    // list above.
    view.goFirst();
    ASSERT_TRUE(view.mark());
    // The marked row leaves the open view at once, without opening the set again.
    EXPECT_EQ(viewTitles(*lib), QStringList{QStringLiteral("春望")});
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("张三")), 1);
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("李四")), 1);
    // Adding it again after removal makes a new favourite.
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    // One live row was left after the removal, so 2 means that a new row was written: the
    // duplicate check must pass over the removed one, or the count would stay at 1.
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("张三")), 2);

    closeFavouriteSet(*lib);
    EXPECT_FALSE(view.hasFilter());
}

TEST(SideFavourites, ViewRowsFollowLaterEditsOfThePoem)
{
    qinvera::testing::SideLibrary lib;
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    openFavouriteSet(*lib, QStringLiteral("张三"));
    store::WorkArea &view = lib->area(QStringLiteral("poemscsc"));
    // The notes are written to the poem after the favourite was added. The view must show them
    // after a refresh, so a favourite can't be a copy of the poem's text taken when it was added.
    ASSERT_TRUE(confirmNotes(*lib, lib.jys, QStringLiteral("床：井栏")));
    view.refresh();
    EXPECT_EQ(view.text(QStringLiteral("考证")), QStringLiteral("【注释】：\n床：井栏"));
}

TEST(SideFavourites, AuthorPagesAreEmptyWithoutAuthorRecord)
{
    qinvera::testing::SideLibrary lib;
    EXPECT_EQ(authorTexts(*lib, lib.liBai).profile, QStringLiteral("字太白"));
    // Neither the number 0 nor one without a record is an error: both texts come back empty.
    for (qint64 n : {qint64(0), qint64(999)}) {
        const AuthorTexts t = authorTexts(*lib, n);
        EXPECT_TRUE(t.profile.isEmpty() && t.commentary.isEmpty()) << n;
    }
}

TEST(SideFavourites, CurrentPoemAtEndPositionIsNotAdded)
{
    qinvera::testing::SideLibrary lib;
    // Past the last row there is no current poem, so the add must answer with an exclamation and
    // write nothing; the same call works once the pointer is on a row.
    lib->poem().goEnd();
    EXPECT_EQ(addCurrentPoem(*lib, QStringLiteral("张三")).icon, store::Icon::Exclamation);
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("张三")), 0);
    lib->poem().goFirst();
    addCurrentPoem(*lib, QStringLiteral("张三"));
    EXPECT_EQ(liveFavourites(*lib, QStringLiteral("张三")), 1);
}

TEST(SideFavourites, PrintLayoutHonoursOptionsAndEscapesText)
{
    PrintedPoem p;
    p.title = QStringLiteral("<静夜思>");
    p.author = QStringLiteral("李白");
    p.content = QStringLiteral("床前明月光\n疑是地上霜");
    p.notes = QStringLiteral("注文");
    p.impressions = QStringLiteral("感想文");
    p.source = QStringLiteral("唐诗三百首");
    PoemPrintOptions o;
    // The other switches keep their defaults, so finding 注文 in the page also shows that notes are
    // printed unless turned off.
    o.impressions = false;
    o.alignment = 3;
    // The same poem twice gives one page break: breaks stand between poems, so n poems need n - 1.
    const QString html = poemcsHtml({p, p}, o, QStringLiteral("张三的收藏"));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;静夜思&gt;")));
    // The text must be escaped before line ends become <br/>; the other way round the tag itself
    // would be escaped and show up as text.
    EXPECT_TRUE(html.contains(QStringLiteral("床前明月光<br/>疑是地上霜")));
    EXPECT_TRUE(html.contains(QStringLiteral("注文")));
    EXPECT_FALSE(html.contains(QStringLiteral("感想文")));
    EXPECT_TRUE(html.contains(QStringLiteral("align=\"center\"")));
    EXPECT_EQ(html.count(QStringLiteral("page-break-before")), 1);
}

TEST(SideImpressions, TwoEntriesOnOneDayGiveTwoBlocks)
{
    qinvera::testing::SideLibrary lib;
    store::ScriptedPrompt prompt;
    // The day is passed in, so the expected text doesn't depend on when the test runs.
    const QDate day(2026, 3, 5);
    ASSERT_TRUE(confirmImpressions(*lib, prompt, lib.jys, QStringLiteral("张三"), day, QStringLiteral("思乡")));
    ASSERT_TRUE(confirmImpressions(*lib, prompt, lib.jys, QStringLiteral("李四"), day, QStringLiteral("月色")));
    const QString blanks(15, QLatin1Char(' '));
    // A later entry goes after the earlier ones, parted by a blank line, and each keeps its own
    // name and date even on the same day.
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("感想")),
              QStringLiteral("【张三】的感想：") + blanks + QStringLiteral("2026.03.05\n思乡\n\n【李四】的感想：") +
                  blanks + QStringLiteral("2026.03.05\n月色"));
    // Adding text asks nothing; a question comes up just when blank text would clear stored
    // impressions.
    EXPECT_TRUE(prompt.entries.isEmpty());
    // No poem has this number, so the call reports failure.
    EXPECT_FALSE(confirmImpressions(*lib, prompt, 4242, QStringLiteral("张三"), day, QStringLiteral("x")));
}

TEST(SideImpressions, BlankTextAsksBeforeClearing)
{
    struct Case {
        QString stored;
        store::Answer answer;
        bool asked;
        QString after;
    };
    const QString old = QStringLiteral("【张三】的感想：旧");
    // Yes clears, No keeps the old text, and with nothing stored there is nothing to lose, so no
    // question is asked.
    const QList<Case> cases{{old, store::Answer::Yes, true, QString()},
                            {old, store::Answer::No, true, old},
                            {QString(), store::Answer::Yes, false, QString()}};
    for (const Case &c : cases) {
        // A new library for each case keeps the text left by one from reaching the next.
        qinvera::testing::SideLibrary lib;
        writePoem(*lib, lib.jys, {{QStringLiteral("感想"), c.stored}});
        store::ScriptedPrompt prompt;
        // Queued in the third case as well, where it must stay unused.
        prompt.queueAnswer(c.answer);
        confirmImpressions(*lib, prompt, lib.jys, QStringLiteral("张三"), QDate(2026, 1, 1), QStringLiteral(" \n "));
        EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("感想")), c.after) << c.stored.toStdString();
        // This has to stop the test on a mismatch, since messages()[0] is read next.
        ASSERT_EQ(prompt.messages().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(prompt.messages()[0].text,
                      QStringLiteral("清除原来的所有感想吗（请注意：清除后不能恢复！！）？"));
            EXPECT_EQ(prompt.messages()[0].buttons, store::Buttons::YesNo);
            EXPECT_EQ(prompt.messages()[0].icon, store::Icon::Question);
        }
    }
}

TEST(SideNotes, HeadingOnlyOnFirstWriteAndBlankClearsAtOnce)
{
    qinvera::testing::SideLibrary lib;
    ASSERT_TRUE(confirmNotes(*lib, lib.jys, QStringLiteral("床：井栏")));
    const QString first = lib.poemField(lib.jys, QStringLiteral("考证"));
    EXPECT_EQ(first, QStringLiteral("【注释】：\n床：井栏"));
    // The box comes preset with the stored notes; editing keeps one heading.
    ASSERT_TRUE(confirmNotes(*lib, lib.jys, first + QStringLiteral("\n霜：喻月色")));
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("考证")).count(QStringLiteral("【注释】：")), 1);
    // Unlike impressions, notes are cleared without a question: confirmNotes isn't even given a
    // prompt.
    ASSERT_TRUE(confirmNotes(*lib, lib.jys, QStringLiteral("   ")));
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("考证")), QString());
}

TEST(SideNotes, WritingByNumberLeavesThePoemPointerAlone)
{
    qinvera::testing::SideLibrary lib;
    store::WorkArea &poem = lib->poem();
    // The filter and the pointer belong to the shared poem area, so a write that searched through
    // it could move the user's place.
    EXPECT_TRUE(poem.setFilter(QStringLiteral("作者=\"杜甫\"")));
    poem.goFirst();
    const qint64 at = poem.recno();
    ASSERT_TRUE(confirmNotes(*lib, lib.jys, QStringLiteral("注")));
    EXPECT_EQ(poem.recno(), at);
    // The end position is a case of its own: restoring the place must not bring the pointer back
    // onto a row.
    poem.goEnd();
    ASSERT_TRUE(confirmNotes(*lib, lib.jys, QStringLiteral("注二")));
    EXPECT_TRUE(poem.eof());
}

TEST(SideProfile, HeadingsAndBlankBoxRules)
{
    struct Case {
        QString stored, box, expected;
    };
    const QString head = QStringLiteral("【作者小传】\n");
    // The heading is added when nothing is stored, even for an empty box. A blank box keeps the
    // stored profile, where blank notes would clear theirs, and other text replaces it as typed,
    // with no heading put in.
    const QList<Case> cases{{QString(), QString(), head},
                            {QString(), QStringLiteral("字子美"), head + QStringLiteral("字子美")},
                            {QStringLiteral("旧传"), QStringLiteral("  "), QStringLiteral("旧传")},
                            {QStringLiteral("旧传"), QStringLiteral("新传"), QStringLiteral("新传")}};
    for (const Case &c : cases)
        EXPECT_EQ(profileAfterEdit(c.stored, c.box), c.expected)
            << c.stored.toStdString() << "|" << c.box.toStdString();

    qinvera::testing::SideLibrary lib;
    // The empty profile is stored as the bare heading, while the commentary gets no heading.
    ASSERT_TRUE(confirmProfile(*lib, lib.duFu, QString(), QStringLiteral("诗圣")));
    EXPECT_EQ(authorTexts(*lib, lib.duFu).profile, head);
    EXPECT_EQ(authorTexts(*lib, lib.duFu).commentary, QStringLiteral("诗圣"));
    // Without an author number there is no record to write to, whatever the boxes hold.
    EXPECT_FALSE(confirmProfile(*lib, 0, QStringLiteral("x"), QStringLiteral("y")));

    ASSERT_TRUE(showAuthorWorks(*lib, lib.liBai));
    // The works are chosen by author number, not by name, and the filter stays on the poem area,
    // so the count below covers this author's poems alone.
    EXPECT_EQ(lib->poem().filter(), QStringLiteral("作者编号=%1").arg(lib.liBai));
    EXPECT_EQ(lib->poem().count(), 1);
}
