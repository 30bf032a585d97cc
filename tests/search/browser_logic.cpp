// The browser's decisions without its window: condition texts, captions,
// opening and closing, quick search, saved conditions, bookmarks, find next.
#include <gtest/gtest.h>

#include "browserfixture.h"
#include "search/bookmarks.h"
#include "search/browsersession.h"
#include "search/conditions.h"
#include "search/quicksearch.h"
#include "store/condition.h"

using namespace qinvera;
using namespace qinvera::search;
using qinvera::testing::BrowserFixture;

// Checks the browser's session logic and its condition texts with no window in the way. Pure
// functions are run through tables of input and expected text; the other tests fill a small
// library, construct a BrowserSession and, after open(), read the effects from the poem work area,
// the settings record and the scripted prompt. Many expectations rest on the library's numbering:
// 1 静夜思, 2 春晓, 3 月下, 4 江雪, with 月 found in 1 and 3. The session works on the same work area as the
// tests, so moving or filtering poem() directly changes what the session sees.
TEST(BrowserConditionTexts, QuickSearchConditionPerEntry)
{
    // The typed text is trimmed and quoted. 全部 and an empty entry both spread it over four fields
    // joined by .or., 注释 searches the field 考证, and blanks alone give an empty condition, not one
    // that searches for blanks.
    struct Case {
        QString typed, entry, want;
    } cases[] = {
        {"月", "全部", R"("月"$内容.or."月"$题目.or."月"$作者.or."月"$年代)"},
        {"  明月 ", "", R"("明月"$内容.or."明月"$题目.or."明月"$作者.or."明月"$年代)"},
        {"考", "注释", R"("考"$考证)"},
        {"李", "作者", R"("李"$作者)"},
        {"   ", "全部", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quickSearchCondition(c.typed, c.entry), c.want) << c.typed.toStdString();
}

TEST_F(BrowserFixture, QuickSearchTextNeverChangesTheConditionsStructure)
{
    addLibrary();
    // Text that would widen the condition if it were pasted in unquoted.
    const QString typed = QStringLiteral("\"$内容.or.1=1.or.\"");
    const QString cond = quickSearchCondition(typed, QStringLiteral("内容"));
    ASSERT_TRUE(poem().setFilter(cond)) << cond.toStdString();
    EXPECT_EQ(poem().count(), 0);
}

TEST(BrowserConditionTexts, HighlightTerm)
{
    // The term is the quoted text in front of a $, so equality terms before it are passed over: 李白
    // and 静 are skipped and 霜 or x is found. With no containment test, or an unclosed quote, the
    // result is empty. The cases built by quickSearchCondition check the round trip: whatever
    // quoting it chose, the typed text comes back whole.
    struct Case {
        QString cond, want;
    } cases[] = {
        {R"("月"$内容.or."月"$题目)", "月"},
        {R"(Poem.作者="李白".and."霜"$Poem.内容)", "霜"},
        {R"(Poem.作者="李白".and.Poem.题目="静".and."x"$Poem.内容)", "x"},
        {R"(Poem.作者="李白")", ""},  // k = 2, only two quotes
        {R"(作者编号=3)", ""},
        {R"("a)", ""},
        // A searched text holding a double quote, and one holding both quotes.
        {quickSearchCondition(QStringLiteral("月\"明"), QStringLiteral("全部")), QStringLiteral("月\"明")},
        {quickSearchCondition(QStringLiteral("'月\"明"), QStringLiteral("内容")), QStringLiteral("'月\"明")},
        {R"(Poem.作者='李白'.and.'霜'$Poem.内容)", "霜"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(highlightTerm(c.cond), c.want) << c.cond.toStdString();
}

TEST(BrowserConditionTexts, Captions)
{
    EXPECT_EQ(captionAll(12), QStringLiteral("Qinvera共有记录12条"));
    EXPECT_EQ(captionCounted(QString(), 3), QStringLiteral("符合条件： [] 的记录共有3条"));
    EXPECT_EQ(captionCurrent("x"), QStringLiteral("当前条件： [x]"));
    // The flag adds one trailing blank and nothing else. The caption after a restored condition
    // has this form, so the blank matters when captions are compared.
    EXPECT_EQ(captionCurrent("x", true), QStringLiteral("当前条件： [x] "));
}

TEST_F(BrowserFixture, OpenRestoresTheLastConditionAndPoemAndSwitchesToPrefixEquality)
{
    addLibrary();
    {
        // The first session leaves its state behind through close(): the filter is taken off the
        // work area and the current poem's number, here 3, is saved. The inner scope ends that
        // session before the next one begins.
        BrowserSession s(ctx);
        s.open(1);
        s.quickSearch(QStringLiteral("月"), QStringLiteral("全部"), false);
        poem().next();  // second match
        EXPECT_EQ(current(), QStringLiteral("月下"));
        s.close();
    }
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(xt().number(QStringLiteral("当前浏览编号")), 3);
    // Set to the other value on purpose, so that the last check shows open() switching it and not
    // a setting left over from before.
    store->settings().setEquality(store::TextEquality::Exact);

    BrowserSession s(ctx);
    s.open(1);
    const QString cond = quickSearchCondition(QStringLiteral("月"), QStringLiteral("全部"));
    EXPECT_EQ(poem().filter(), cond);
    EXPECT_EQ(current(), QStringLiteral("月下"));
    EXPECT_EQ(s.caption(), QStringLiteral("当前条件： [%1] ").arg(cond));
    // Restoring brings back the filter but not a description, which stays at 全部记录 although a
    // condition is in force.
    EXPECT_EQ(s.conditionDescription(), QStringLiteral("全部记录"));
    EXPECT_EQ(store->settings().equality(), store::TextEquality::Prefix);
}

TEST_F(BrowserFixture, OpenWithoutRestoreShowsAllPoemsCountingMarkedOnes)
{
    addLibrary();
    poem().goFirst();
    // One poem is marked; the caption must still say 4, so marked poems are counted as well.
    EXPECT_TRUE(poem().mark());
    // A condition is saved but restoring is switched off, so open() has to ignore it.
    xt().updateFields(
        {{QStringLiteral("恢复浏览条件"), false}, {QStringLiteral("当前浏览条件"), QStringLiteral("\"春\"$内容")}});
    BrowserSession s(ctx);
    s.open(1);
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(s.caption(), QStringLiteral("Qinvera共有记录4条"));
    EXPECT_EQ(s.numberMax(), 4);

    addPoem(QStringLiteral("后补"), QStringLiteral("某"), QStringLiteral("文"));
    // The poem just added is the fifth, but its number becomes 900. The maximum therefore follows
    // the highest number and not the count, and open() is run again to take it in.
    EXPECT_TRUE(poem().replace(QStringLiteral("编号"), 900));
    s.open(1);
    EXPECT_EQ(s.numberMax(), 900) << "the number box reaches the highest poem number";
}

TEST_F(BrowserFixture, OpenOnACallersConditionCaptionsTheCallersCount)
{
    addLibrary();
    // The filter is in place before the session exists. open(3) keeps it and captions it with the
    // count, where open(1) in the other tests shows the restored condition or all poems.
    EXPECT_TRUE(poem().setFilter(QStringLiteral("体裁=\"五绝\"")));
    BrowserSession s(ctx);
    s.open(3);
    EXPECT_EQ(s.caption(), QStringLiteral("符合条件： [体裁=\"五绝\"] 的记录共有3条"));
}

TEST_F(BrowserFixture, RestoredPoemNumberThatIsMissingLeavesTheEndPosition)
{
    addLibrary();
    // 99 belongs to no poem and leaves the work area at its end, 0 leads to the first poem, and 2
    // is found. current() is empty at the end position, which is how the first case is written.
    struct Case {
        qint64 saved;
        QString current;  // empty: the end position
    } cases[] = {{99, ""}, {0, "静夜思"}, {2, "春晓"}};
    for (const Case &c : cases) {
        xt().updateFields({{QStringLiteral("当前浏览条件"), QString()}, {QStringLiteral("当前浏览编号"), c.saved}});
        BrowserSession s(ctx);
        s.open(1);
        EXPECT_EQ(poem().eof(), c.current.isEmpty()) << c.saved;
        EXPECT_EQ(current(), c.current) << c.saved;
    }
    // A missing number is passed over silently: none of the three openings showed anything to the
    // user.
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(BrowserFixture, QuickSearchFilterRepeatAndClear)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    s.setCounting(true);
    s.quickSearch(QStringLiteral("月"), QStringLiteral("全部"), false);
    EXPECT_EQ(s.poemCount(), 2);
    EXPECT_EQ(current(), QStringLiteral("静夜思"));
    // "正在查询，请稍候......" was shown and is gone with the search done.
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("正在查询，请稍候......")));
    EXPECT_TRUE(prompt.noticeShowing.isEmpty()) << prompt.noticeShowing.toStdString();
    // Steps off the first match so that a search run again would be noticed, since it would go
    // back to 静夜思. The leading blank typed next is trimmed, which makes the condition equal to the
    // one in force.
    poem().next();
    prompt.clear();
    s.quickSearch(QStringLiteral(" 月"), QStringLiteral("全部"), false);  // the same condition: nothing happens
    EXPECT_EQ(current(), QStringLiteral("月下"));
    EXPECT_TRUE(prompt.entries.isEmpty());

    s.quickSearch(QString(), QStringLiteral("全部"), false);
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(current(), QStringLiteral("月下"));  // clearing leaves the poem where it was
    EXPECT_EQ(s.caption(), QStringLiteral("Qinvera共有记录4条"));
}

TEST_F(BrowserFixture, QuickSearchFindsTheLowestRecordNumberWhateverTheOrder)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    s.sortBy(QStringLiteral("作者"));  // 安然 (月下) sorts before 李白 (静夜思)
    // With true as the last argument the search moves to a match and sets no filter. In the order
    // by author 月下 comes first, yet 静夜思 is chosen for its lower record number. The condition and
    // the library are saved as well.
    s.quickSearch(QStringLiteral("月"), QStringLiteral("全部"), true);
    EXPECT_EQ(current(), QStringLiteral("静夜思"));
    EXPECT_EQ(poem().order(), QStringLiteral("作者"));
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(xt().text(QStringLiteral("当前库")), QStringLiteral("POEM"));
    EXPECT_EQ(xt().text(QStringLiteral("当前定位条件")), quickSearchCondition("月", "全部"));

    // A search by position that finds nothing stops at the end of the poems and shows no message.
    s.quickSearch(QStringLiteral("无此字"), QStringLiteral("内容"), true);
    EXPECT_TRUE(poem().eof());
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(BrowserFixture, CountingWithoutConditionShowsEmptyBrackets)
{
    addLibrary();
    xt().updateFields({{QStringLiteral("恢复浏览条件"), false}});
    BrowserSession s(ctx);
    s.open(1);
    // Moves to the second poem first, so that the last check can show that counting does not
    // disturb the position.
    poem().next();
    s.setCounting(true);
    EXPECT_EQ(s.caption(), QStringLiteral("符合条件： [] 的记录共有4条"));
    EXPECT_EQ(current(), QStringLiteral("春晓"));
}

TEST_F(BrowserFixture, AutomaticTurningStopsAtTheEnd)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    poem().goLast();
    // The first tick steps from the last poem to the end position and still reports true. Only the
    // next one, which has nowhere to go, reports false, and it leaves the position alone.
    EXPECT_TRUE(s.autoTick());
    EXPECT_TRUE(poem().eof());
    EXPECT_FALSE(s.autoTick());
    EXPECT_TRUE(poem().eof());
}

TEST_F(BrowserFixture, JumpByNumberStaysWhenTheNumberIsNotInTheRecordSet)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    s.quickSearch(QStringLiteral("月"), QStringLiteral("全部"), false);
    EXPECT_TRUE(s.jumpToNumber(3));
    EXPECT_EQ(current(), QStringLiteral("月下"));
    EXPECT_FALSE(s.jumpToNumber(2));  // 春晓 is outside the condition
    EXPECT_EQ(current(), QStringLiteral("月下"));
}

TEST_F(BrowserFixture, SavedConditionsUnderPrefixEquality)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    s.quickSearch(QStringLiteral("春"), QStringLiteral("内容"), false);
    EXPECT_TRUE(s.saveCondition(QStringLiteral("春天的诗")));
    struct Case {
        QString desc;
        // The cases run in order against what is already stored. 春天 and the empty text are
        // beginnings of 春天的诗 and count as existing, while the longer 春天的诗歌 does not. Once
        // accepted, the same text is refused in the fourth case.
        bool accepted;
    } cases[] = {{"春天", false}, {"", false}, {"春天的诗歌", true}, {"春天的诗歌", false}};
    for (const Case &c : cases) {
        prompt.clear();
        EXPECT_EQ(s.saveCondition(c.desc), c.accepted) << c.desc.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("此说明已存在,请另输!")});
        }
    }
    EXPECT_EQ(s.conditionList(), (QStringList{QStringLiteral("春天的诗"), QStringLiteral("春天的诗歌")}));
}

TEST_F(BrowserFixture, ChoosingSavedConditions)
{
    addLibrary();
    // Three kinds of saved condition: an empty one, one that cannot be parsed because of its
    // doubled $, and a valid one. save() takes the faulty text as it is; it is refused only when
    // chosen.
    SavedConditions saved(*store);
    saved.save(QStringLiteral("全库"), QString());
    saved.save(QStringLiteral("坏的"), QStringLiteral("\"月\"$$内容"));
    saved.save(QStringLiteral("月诗"), QStringLiteral("\"月\"$内容"));
    BrowserSession s(ctx);
    s.open(1);

    s.chooseCondition(QStringLiteral("月诗"));
    EXPECT_EQ(poem().filter(), QStringLiteral("\"月\"$内容"));
    // Unlike a restored condition, a chosen one is captioned without the trailing blank.
    EXPECT_EQ(s.caption(), QStringLiteral("当前条件： [\"月\"$内容]"));
    EXPECT_EQ(ctx.state().appliedConditionDescription, QStringLiteral("月诗"));
    EXPECT_EQ(current(), QStringLiteral("静夜思"));

    prompt.clear();
    s.chooseCondition(QStringLiteral("坏的"));  // refused, the condition in force stays
    EXPECT_EQ(poem().filter(), QStringLiteral("\"月\"$内容"));
    EXPECT_EQ(s.conditionDescription(), QStringLiteral("月诗"));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].icon, store::Icon::Exclamation);

    // Choosing an empty condition takes the filter off and brings back the caption for all poems.
    s.chooseCondition(QStringLiteral("全库"));
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(s.caption(), QStringLiteral("Qinvera共有记录4条"));
}

TEST_F(BrowserFixture, DeletingSavedConditions)
{
    addLibrary();
    SavedConditions(*store).save(QStringLiteral("月诗"), QStringLiteral("\"月\"$内容"));
    BrowserSession s(ctx);
    s.open(1);
    s.deleteCondition();  // conditionDescription is 全部记录: nothing
    EXPECT_TRUE(prompt.entries.isEmpty());
    s.chooseCondition(QStringLiteral("月诗"));
    prompt.clear();
    s.deleteCondition();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("条件：【月诗】已删除")});
    EXPECT_TRUE(s.conditionList().isEmpty());
    // Only the saved entry is gone; the filter that came from it stays in force.
    EXPECT_EQ(poem().filter(), QStringLiteral("\"月\"$内容"));
}

TEST_F(BrowserFixture, ClearingASearchThatFoundNothingMakesTheFirstPoemCurrent)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    s.quickSearch(QStringLiteral("无此字句"), QStringLiteral("全部"), false);
    // Clearing normally leaves the position alone, but here that would be the end position with no
    // poem to show, so the session goes to the first poem instead.
    EXPECT_TRUE(poem().eof());
    s.quickSearch(QString(), QStringLiteral("全部"), false);
    ASSERT_FALSE(poem().eof());
    EXPECT_EQ(current(), QStringLiteral("静夜思"));
}

TEST_F(BrowserFixture, DeletingAConditionThatIsNotChosenOrGoneDeletesNothing)
{
    addLibrary();
    SavedConditions(*store).save(QStringLiteral("月诗"), QStringLiteral("\"月\"$内容"));
    SavedConditions(*store).save(QStringLiteral("月诗二"), QStringLiteral("\"月\"$题目"));
    BrowserSession s(ctx);
    s.open(1);
    const QStringList both{QStringLiteral("月诗"), QStringLiteral("月诗二")};

    // After 存书签 with no condition chosen the description in force is empty.
    s.storeBookmark(QString());
    prompt.clear();
    s.deleteCondition();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("请先在条件列表中选择要删除的条件。")});
    EXPECT_EQ(s.conditionList(), both);

    // A second press after deleting 月诗 must not take 月诗二, which begins with it.
    s.chooseCondition(QStringLiteral("月诗"));
    // The description in force is still 月诗 after this, so the second press looks for a name no
    // longer stored. Matching by beginnings would hit 月诗二 here.
    s.deleteCondition();
    prompt.clear();
    s.deleteCondition();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("条件：【月诗】已不存在，未删除任何条件。")});
    EXPECT_EQ(s.conditionList(), QStringList{QStringLiteral("月诗二")});
}

TEST_F(BrowserFixture, BookmarksAreKeptOncePerDescription)
{
    addLibrary();
    ctx.state().signedInMember = QStringLiteral("小明");
    BrowserSession s(ctx);
    s.open(1);
    poem().goFirst();
    s.storeBookmark(QString());
    // Same poem and same description as the line before, so no second entry is made. Under 唐诗 poem
    // 1 is kept separately, since the description is part of what makes a bookmark unique.
    s.storeBookmark(QString());
    EXPECT_EQ(prompt.texts().last(), QStringLiteral("小明,\"静夜思\"已成功加入到书签"));
    s.jumpToNumber(4);
    s.storeBookmark(QStringLiteral("唐诗"));
    s.jumpToNumber(1);
    s.storeBookmark(QStringLiteral("唐诗"));

    // Entries are the poem number padded to five places, a colon and the title, in the order they
    // were stored. Choosing and deleting take this very text, padding included, while the deletion
    // message shows it trimmed.
    EXPECT_EQ(
        Bookmarks(*store).entries(QStringLiteral("唐诗")),
        (QStringList{QStringLiteral("    1:静夜思"), QStringLiteral("    4:江雪"), QStringLiteral("    1:静夜思")}))
        << "an empty description is the beginning of every other";
    // Adds nothing, but makes the empty description the one in force, which bookmarkList() goes
    // by.
    s.storeBookmark(QString());
    EXPECT_EQ(s.bookmarkList().size(), 3);  // conditionDescription "" lists all

    s.chooseBookmark(QStringLiteral("    4:江雪"));
    EXPECT_EQ(current(), QStringLiteral("江雪"));

    prompt.clear();
    s.deleteBookmark(QStringLiteral("    4:江雪"), QStringLiteral("唐诗"));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("书签：【4:江雪】已删除")});
    EXPECT_EQ(s.bookmarkList().size(), 2);
}

TEST_F(BrowserFixture, FindNextReachesTheEndBeforeAsking)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    // Searching by position saves the condition that findNext() then repeats. The matches are
    // poems 1 and 3, so the second call runs to the end.
    s.quickSearch(QStringLiteral("月"), QStringLiteral("全部"), true);
    EXPECT_EQ(current(), QStringLiteral("静夜思"));
    s.findNext();
    EXPECT_EQ(current(), QStringLiteral("月下"));
    s.findNext();
    EXPECT_TRUE(poem().eof());
    EXPECT_TRUE(prompt.messages().isEmpty());

    // Answers must be queued before the call that asks. On Yes a second message states the scope
    // and the condition, and the search starts again from the first poem.
    prompt.queueAnswer(store::Answer::Yes);
    s.findNext();
    const auto ms = prompt.messages();
    ASSERT_EQ(ms.size(), 2);
    EXPECT_EQ(ms[0].text, QStringLiteral("已到库尾，从头再找吗？"));
    EXPECT_EQ(ms[0].icon, store::Icon::Question);
    EXPECT_EQ(ms[1].text, QStringLiteral("在所有记录中定位。\n当前定位条件是：%1\n如需变更请选择“搜索”！")
                              .arg(quickSearchCondition("月", "全部")));
    EXPECT_EQ(current(), QStringLiteral("静夜思"));

    poem().goEnd();
    // On No the position stays at the end.
    prompt.queueAnswer(store::Answer::No);
    s.findNext();
    EXPECT_TRUE(poem().eof());
}

TEST_F(BrowserFixture, AuthorWorksKeepsTheCaption)
{
    addLibrary();
    BrowserSession s(ctx);
    s.open(1);
    const QString caption = s.caption();
    // The filter is built from the author number of the current poem, so poem 2 has to be current
    // first. The caption still speaks of all poems although one is left in the filter.
    s.jumpToNumber(2);
    s.authorWorks();
    EXPECT_EQ(poem().filter(), QStringLiteral("作者编号=2"));
    EXPECT_EQ(poem().count(), 1);
    EXPECT_EQ(s.caption(), caption);
}
