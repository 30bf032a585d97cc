// Author, member, article and tune entry; the category and genre lists and
// the batch modify of the favourites.
#include <gtest/gtest.h>

#include "catalogue/articleentry.h"
#include "catalogue/authorentry.h"
#include "catalogue/choicelists.h"
#include "catalogue/editrules.h"
#include "catalogue/memberentry.h"
#include "catalogue/tuneentry.h"
#include "catalogue_fixture.h"

using namespace qinvera;
using namespace qinvera::catalogue;

namespace {

store::WorkArea &poetArea(qinvera::testing::CatalogueLibrary &lib) { return lib->area(QStringLiteral("poet")); }

TEST(AuthorEntryName, InitialsJumpAlsoInNewModeAndUnknownInitialsStay)
{
    qinvera::testing::CatalogueLibrary lib;
    poetArea(lib).goFirst();
    AuthorEntry e(*lib);
    e.load();
    e.startNew();
    EXPECT_EQ(e.leaveName(QStringLiteral("df")), NameLeft::JumpedTo);
    EXPECT_FALSE(e.isNew());
    EXPECT_EQ(e.boxes().name, QStringLiteral("杜甫"));
    EXPECT_EQ(e.boxes().number, lib.duFu);
    e.startNew();
    EXPECT_EQ(e.leaveName(QStringLiteral("xyz")), NameLeft::Nothing);
    EXPECT_EQ(e.boxes().name, QStringLiteral("XYZ"));
    EXPECT_FALSE(e.changed());
}

TEST(AuthorEntryName, AnsweringNoStoresASecondAuthorOfTheName)
{
    qinvera::testing::CatalogueLibrary lib;
    poetArea(lib).goFirst();
    AuthorEntry e(*lib);
    e.load();
    // The current author's own name is no reason to ask.
    EXPECT_EQ(e.leaveName(QStringLiteral("李白")), NameLeft::Nothing);
    EXPECT_EQ(existsQuestion(QStringLiteral("李白")), QStringLiteral("李白已存在，要查看吗？(y/n)"));

    e.startNew();
    EXPECT_EQ(e.leaveName(QStringLiteral("杜甫")), NameLeft::AskToShow);
    e.answerShow(false);
    EXPECT_TRUE(e.changed());
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.poet WHERE 作者 = '杜甫'")).toInt(), 2);
    EXPECT_GT(e.boxes().number, lib.duFu);

    // Yes shows the existing author and drops what was typed.
    e.startNew();
    e.leaveName(QStringLiteral("李白"));
    e.answerShow(true);
    EXPECT_FALSE(e.isNew());
    EXPECT_EQ(e.boxes().number, lib.liBai);
}

TEST(AuthorEntrySave, NewAuthorGetsBothHeadingsAndInitials)
{
    qinvera::testing::CatalogueLibrary lib;
    AuthorEntry e(*lib);
    e.load();
    e.startNew();
    EXPECT_EQ(e.leaveName(QStringLiteral("李商隐")), NameLeft::Changed);
    ASSERT_TRUE(e.save());
    const qint64 n = e.boxes().number;
    EXPECT_EQ(lib.field(QStringLiteral("poet"), QStringLiteral("作者编号"), n, QStringLiteral("简介")),
              QStringLiteral("【作者小传】\n"));
    EXPECT_EQ(lib.field(QStringLiteral("poet"), QStringLiteral("作者编号"), n, QStringLiteral("评述")),
              QStringLiteral("【作品评述】\n"));
    EXPECT_EQ(lib.field(QStringLiteral("poet"), QStringLiteral("作者编号"), n, QStringLiteral("拼音码")),
              QStringLiteral("LSY"));
    // A profile that has text gets no second heading.
    e.leaveProfile(e.boxes().profile + QStringLiteral("晚唐诗人。"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib.field(QStringLiteral("poet"), QStringLiteral("作者编号"), n, QStringLiteral("简介")),
              QStringLiteral("【作者小传】\n晚唐诗人。"));
}

TEST(AuthorEntryEra, ReDatingThePoemsSurvivesCancel)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.addPoem(QStringLiteral("月下独酌"), QStringLiteral("李白"), lib.liBai, QStringLiteral("花间一壶酒"));
    poetArea(lib).goFirst();
    AuthorEntry e(*lib);
    e.load();
    ASSERT_TRUE(e.leaveEra(QStringLiteral("盛唐")));
    EXPECT_TRUE(e.changed());
    e.cancel();
    EXPECT_EQ(e.boxes().era, QStringLiteral("唐"));
    EXPECT_EQ(
        lib->db()
            .scalar(QStringLiteral("SELECT count(*) FROM main.poem WHERE 作者编号 = ? AND 年代 = '盛唐'"), {lib.liBai})
            .toInt(),
        2);
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("年代")), QStringLiteral("唐"));
    // A failure half-way re-dates no poem.
    lib.failUpdates(QStringLiteral("poem"), QStringLiteral("NEW.题目 = '月下独酌'"));
    QString error;
    EXPECT_FALSE(e.leaveEra(QStringLiteral("晚唐"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("年代")), QStringLiteral("盛唐"));
}

TEST(AuthorEntrySave, AFailedSaveStoresNothing)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.failUpdates(QStringLiteral("poet"));
    AuthorEntry e(*lib);
    e.load();
    e.startNew();
    e.leaveName(QStringLiteral("王维"));
    EXPECT_FALSE(e.save());
    EXPECT_EQ(lib.count(QStringLiteral("poet")), 2);
    EXPECT_TRUE(e.isNew());
}

TEST(AuthorEntrySearch, ConditionsOfTheQuickSearchAndTheWorksList)
{
    qinvera::testing::CatalogueLibrary lib;
    store::WorkArea &poet = poetArea(lib);
    // A text that begins with a digit searches numbers whatever the field.
    ASSERT_TRUE(poet.locate(
        authorQuickSearchCondition(QStringLiteral("简介"), QString::number(lib.duFu) + QStringLiteral("x"))));
    EXPECT_EQ(poet.number(QStringLiteral("作者编号")), lib.duFu);
    ASSERT_TRUE(poet.locate(authorQuickSearchCondition(QStringLiteral("全部"), QStringLiteral("lb"))));
    EXPECT_EQ(poet.number(QStringLiteral("作者编号")), lib.liBai);
    ASSERT_TRUE(poet.locate(authorQuickSearchCondition(QStringLiteral("作者"), QStringLiteral("甫"))));
    EXPECT_EQ(poet.number(QStringLiteral("作者编号")), lib.duFu);
    EXPECT_FALSE(poet.locate(authorQuickSearchCondition(QStringLiteral("作者"), QStringLiteral("lb"))));

    // The works list: equal names; under prefix equality names that begin with it.
    lib.addPoem(QStringLiteral("赠汪伦"), QStringLiteral("李白之"), 0, QStringLiteral("李白乘舟将欲行"));
    store::WorkArea &poem = lib->poem();
    ASSERT_TRUE(poem.setFilter(authorWorksCondition(QStringLiteral(" 李白 "))));
    EXPECT_EQ(poem.count(), 1);
    lib->settings().setEquality(store::TextEquality::Prefix);
    EXPECT_EQ(poem.count(), 2);
}

TEST(MemberEntry, TrimmedComparisonsInitialsAndAtomicSave)
{
    qinvera::testing::CatalogueLibrary lib;
    MemberEntry e(*lib);
    e.load();
    e.startNew();
    e.leave(MemberBox::Name, QStringLiteral("  "));
    EXPECT_FALSE(e.changed());
    EXPECT_EQ(e.worksMember(), QString());  // the workbench then works for the signed-in member
    e.leave(MemberBox::Name, QStringLiteral("张三"));
    e.leave(MemberBox::Email, QStringLiteral("z@example.org"));
    EXPECT_TRUE(e.changed());
    ASSERT_TRUE(e.save());
    const qint64 first = e.boxes().number;
    // A second member of the same name gets a number of its own.
    e.startNew();
    e.leave(MemberBox::Name, QStringLiteral("张三"));
    ASSERT_TRUE(e.save());
    EXPECT_NE(e.boxes().number, first);
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT group_concat(拼音码) FROM main.poemuser")).toString(),
              QStringLiteral("ZS,ZS"));
    e.leave(MemberBox::Profile, QStringLiteral(" "));
    EXPECT_FALSE(e.changed());
    e.leave(MemberBox::Web, QStringLiteral("http://a.example"));
    lib.failUpdates(QStringLiteral("poemuser"));
    EXPECT_FALSE(e.save());
    EXPECT_EQ(
        lib.field(QStringLiteral("poemuser"), QStringLiteral("作者编号"), e.boxes().number, QStringLiteral("网址")),
        QString());
}

TEST(ArticleEntry, ChangeRulesCaptionAndAtomicSave)
{
    qinvera::testing::CatalogueLibrary lib;
    store::WorkArea &cs = lib->area(QStringLiteral("poemcs"));
    EXPECT_TRUE(cs.append(
        {{QStringLiteral("文章题目"), QStringLiteral("平水韵部")}, {QStringLiteral("作者"), QStringLiteral("佚名")}}));
    ArticleEntry e(*lib);
    e.load();
    e.leave(ArticleBox::Author, QStringLiteral("佚名 "));
    EXPECT_FALSE(e.changed());
    e.leave(ArticleBox::Web, QStringLiteral("http://x"));
    EXPECT_TRUE(e.changed());
    e.load();
    e.leave(ArticleBox::Content, QStringLiteral(" "));
    EXPECT_TRUE(e.changed());  // the text compares exactly
    EXPECT_EQ(readerCaption(QStringLiteral("  平水韵部 "), QStringLiteral("佚名")),
              QStringLiteral("【平水韵部】   作者：佚名"));
    lib.failUpdates(QStringLiteral("poemcs"));
    e.startNew();
    e.leave(ArticleBox::Title, QStringLiteral("对仗"));
    EXPECT_FALSE(e.save());
    EXPECT_EQ(cs.countAll(), 1);
}

TEST(TuneEntryPattern, AddAndModifyTheSymbols)
{
    // Five times "添加" from the start of an empty pattern.
    PatternEdit p{QString(), 0};
    for (const TuneSymbol &s : tuneSymbols())
        p = insertSymbol(p.text, p.caret, s.symbol);
    EXPECT_EQ(p.text, QStringLiteral("○●⊙△▲"));
    EXPECT_EQ(p.caret, 5);
    // "修改" before the third symbol.
    EXPECT_EQ(replaceSymbol(QStringLiteral("○○○"), 2, QChar(0x25B2)).text, QStringLiteral("○○▲"));
    EXPECT_EQ(replaceSymbol(QStringLiteral("○○"), 2, QChar(0x25B2)).text,
              QStringLiteral("○○▲"));  // at the end: appended
    EXPECT_EQ(insertSymbol(QStringLiteral("○，"), 9, QChar(0x25CF)).text, QStringLiteral("○，●"));  // beyond the end
    EXPECT_EQ(tuneSymbols()[1].caption, QStringLiteral("●仄声   "));
}

TEST(TuneEntryName, ExistingNewAndRenamedTunes)
{
    qinvera::testing::CatalogueLibrary lib;
    store::WorkArea &cp = lib->area(QStringLiteral("poemcp"));
    EXPECT_TRUE(cp.append({{QStringLiteral("词牌名"), QStringLiteral("浣溪沙")},
                           {QStringLiteral("说明"), QStringLiteral("又名小庭花")},
                           {QStringLiteral("格律"), QStringLiteral("○○●●●○△")}}));
    EXPECT_TRUE(cp.append(
        {{QStringLiteral("词牌名"), QStringLiteral("如梦令")}, {QStringLiteral("格律"), QStringLiteral("●●○○●▲")}}));
    cp.goFirst();
    TuneEntry e(*lib);
    e.load();
    // An existing name in new mode shows that tune; saving stores a second one.
    e.startNew();
    EXPECT_EQ(e.leaveName(QStringLiteral(" 如梦令 ")), TuneNameLeft::Found);
    EXPECT_EQ(e.boxes().pattern, QStringLiteral("●●○○●▲"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(cp.countAll(), 3);
    // Renaming the current tune keeps its description and pattern.
    cp.goFirst();
    e.load();
    EXPECT_EQ(e.leaveName(QStringLiteral("小庭花")), TuneNameLeft::AskRename);
    EXPECT_EQ(renameQuestion(QStringLiteral("浣溪沙"), QStringLiteral("小庭花")),
              QStringLiteral("要把词牌“浣溪沙”改名为“小庭花”吗？"));
    e.answerRename(true);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(cp.countAll(), 3);
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT 格律 FROM main.poemcp WHERE 词牌名 = '小庭花'")).toString(),
              QStringLiteral("○○●●●○△"));
    // Declining the rename enters a new tune of that name with empty boxes.
    e.load();
    EXPECT_EQ(e.leaveName(QStringLiteral("长相思")), TuneNameLeft::AskRename);
    e.answerRename(false);
    EXPECT_TRUE(e.isNew());
    EXPECT_TRUE(e.boxes().pattern.isEmpty() && e.boxes().description.isEmpty());
    EXPECT_TRUE(cp.eof());
    e.setPattern(QStringLiteral("○○●"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(cp.countAll(), 4);
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.poemcp WHERE 词牌名 = '小庭花'")).toInt(), 1);
    // Pattern box: trailing blanks do not count, the description any change.
    e.load();
    e.leavePattern(e.boxes().pattern + QStringLiteral("  "));
    EXPECT_FALSE(e.changed());
    e.leaveDescription(QStringLiteral(" "));
    EXPECT_TRUE(e.changed());
    // A failed save stores nothing.
    lib.failUpdates(QStringLiteral("poemcp"));
    EXPECT_FALSE(e.save());
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.poemcp WHERE 说明 = ' '")).toInt(), 0);
}

TEST(ChoiceLists, ValuesAreAddedOnce)
{
    qinvera::testing::CatalogueLibrary lib;
    EXPECT_TRUE(addChoice(*lib, categoryList(), QStringLiteral(" 山水 ")));
    EXPECT_FALSE(addChoice(*lib, categoryList(), QStringLiteral("山水")));
    EXPECT_FALSE(addChoice(*lib, categoryList(), QStringLiteral("  ")));
    EXPECT_TRUE(addChoice(*lib, categoryList(), QStringLiteral("山")));  // exact equality: a new value
    lib->settings().setEquality(store::TextEquality::Prefix);
    EXPECT_TRUE(addChoice(*lib, categoryList(), QStringLiteral("边")));
    EXPECT_FALSE(addChoice(*lib, categoryList(), QStringLiteral("山")));
    EXPECT_TRUE(addChoice(*lib, genreList(), QStringLiteral("五绝")));
    EXPECT_FALSE(addChoice(*lib, genreList(), QStringLiteral("五")));  // the beginning of 五绝
    EXPECT_EQ(fieldValues(*lib, QStringLiteral("poemlb"), QStringLiteral("类别")),
              (QStringList{QStringLiteral("山水"), QStringLiteral("山"), QStringLiteral("边")}));
}

struct BatchLibrary : qinvera::testing::CatalogueLibrary {
    BatchLibrary()
    {
        store::WorkArea &sc = (*this)->area(QStringLiteral("poemsc"));
        for (qint64 n : {jys, cw})
            EXPECT_TRUE(sc.append({{QStringLiteral("使用者"), QStringLiteral("张三")}, {QStringLiteral("编号"), n}}));
        EXPECT_TRUE(sc.append({{QStringLiteral("使用者"), QStringLiteral("李四")}, {QStringLiteral("编号"), swg}}));
        EXPECT_TRUE(sc.append({{QStringLiteral("使用者"), QStringLiteral("张三丰")}, {QStringLiteral("编号"), swg}}));
        goPoem(cw);
        EXPECT_TRUE((*this)->poem().replace(QStringLiteral("考证"), QStringLiteral("旧注")));
    }
};

TEST(BatchModify, OnlyTheMembersFavouritesAndAnnotationAfterALineBreak)
{
    BatchLibrary lib;
    BatchChanges c;
    c.annotation = QStringLiteral(" 见《唐诗三百首》 ");
    EXPECT_EQ(batchModify(*lib, QStringLiteral("张三"), c), 2);
    // A poem without annotation: an empty line first.
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("考证")), QStringLiteral("\n见《唐诗三百首》"));
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("考证")), QStringLiteral("旧注\n见《唐诗三百首》"));
    EXPECT_EQ(lib.poemField(lib.swg, QStringLiteral("考证")), QString());              // other members' favourites
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("作者")), QStringLiteral("杜甫"));  // nothing else changed
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("年代")), QStringLiteral("唐"));

    BatchChanges set;
    set.author = QStringLiteral("无名氏");
    set.era = QStringLiteral("宋");
    set.genre = QStringLiteral("五绝");
    set.category = QStringLiteral("思乡");
    set.source = QStringLiteral("选本");
    EXPECT_EQ(batchModify(*lib, QStringLiteral("张三"), set), 2);
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("作者")), QStringLiteral("无名氏"));
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("作者编号")).toLongLong(), lib.liBai);  // the link stays
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("年代")), QStringLiteral("宋"));
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("类别")), QStringLiteral("思乡"));
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("出处")), QStringLiteral("\n选本"));
    EXPECT_EQ(lib.poemField(lib.swg, QStringLiteral("作者")), QStringLiteral("苏轼"));
    // All boxes empty: nothing changes.
    EXPECT_EQ(batchModify(*lib, QStringLiteral("张三"), BatchChanges{}), 0);
}

TEST(BatchModify, AFailureHalfWayChangesNoPoem)
{
    BatchLibrary lib;
    lib.failUpdates(QStringLiteral("poem"), QStringLiteral("OLD.编号 = %1").arg(lib.cw));
    BatchChanges c;
    c.era = QStringLiteral("宋");
    QString error;
    EXPECT_EQ(batchModify(*lib, QStringLiteral("张三"), c, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("年代")), QStringLiteral("唐"));
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("年代")), QStringLiteral("唐"));
}

}  // namespace
