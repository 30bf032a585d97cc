// The edit cycle of poem entry: change rules, derived fields, the author
// and era boxes, the same-title search, atomic saves.
#include <gtest/gtest.h>

#include "catalogue/poementry.h"
#include "catalogue_fixture.h"
#include "store/text.h"

using namespace qinvera;
using catalogue::PoemBox;
using catalogue::PoemEntry;

namespace {

struct ChangeCase {
    PoemBox box;
    const char *field;
    const char *stored;
    const char *typed;
    bool changed;
};

TEST(PoemEntryRules, EachBoxComparesByItsRule)
{
    const ChangeCase cases[] = {
        {PoemBox::Title, "题目", "静夜思", "静夜思  ", false},  // trailing blanks ignored
        {PoemBox::Title, "题目", "静夜思", " 静夜思", true},    // leading ones are not
        {PoemBox::Era, "年代", "唐", "宋", true},
        {PoemBox::Genre, "体裁", "五绝", "五绝 ", false},
        {PoemBox::Category, "类别", "思乡", "思乡", false},
        {PoemBox::Impressions, "感想", "好", "好 ", false},
        {PoemBox::Source, "出处", "全唐诗", "全唐诗卷一", true},
        {PoemBox::Content, "内容", "床前", "床前 ", true},         // content compares exactly
        {PoemBox::Annotation, "考证", "旧注", "  旧注  ", false},  // annotation: both ends trimmed
        {PoemBox::Annotation, "考证", "旧注", "旧注二", true},
    };
    for (const ChangeCase &c : cases) {
        qinvera::testing::CatalogueLibrary lib;
        lib.goPoem(lib.jys);
        ASSERT_TRUE(lib->poem().replace(QString::fromUtf8(c.field), QString::fromUtf8(c.stored)));
        PoemEntry e(*lib);
        e.load();
        e.leave(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(e.changed(), c.changed) << c.field << " typed \"" << c.typed << "\"";
    }
}

TEST(PoemEntryRules, AnnotationHeadingOnceAboveAFirstAnnotation)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.goPoem(lib.jys);
    PoemEntry e(*lib);
    e.load();
    const QString once = e.leave(PoemBox::Annotation, QStringLiteral("床：井栏。"));
    EXPECT_EQ(once, QStringLiteral("【注释】：\n床：井栏。"));
    // Leaving the box again before saving adds no second heading.
    EXPECT_EQ(e.leave(PoemBox::Annotation, once), once);
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib.poemField(lib.jys, QStringLiteral("考证")), QStringLiteral("【注释】：\n床：井栏。"));
    // Editing an annotation that has text: no heading.
    e.load();
    EXPECT_EQ(e.leave(PoemBox::Annotation, QStringLiteral("新注")), QStringLiteral("新注"));
    // A blank box gets no heading either.
    qinvera::testing::CatalogueLibrary lib2;
    PoemEntry e2(*lib2);
    e2.load();
    EXPECT_EQ(e2.leave(PoemBox::Annotation, QStringLiteral("  ")), QStringLiteral("  "));
}

TEST(PoemEntryRules, NewEntryClearsByTheCheckBox)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.goPoem(lib.jys);
    EXPECT_TRUE(lib->poem().replace({{QStringLiteral("体裁"), QStringLiteral("五绝")},
                                     {QStringLiteral("类别"), QStringLiteral("思乡")},
                                     {QStringLiteral("感想"), QStringLiteral("好")}}));
    PoemEntry e(*lib);
    e.load();
    e.startNew(false);
    EXPECT_TRUE(e.isNew());
    EXPECT_EQ(e.boxes().title, QStringLiteral("静夜思"));
    EXPECT_EQ(e.boxes().author, QStringLiteral("李白"));
    EXPECT_EQ(e.boxes().era, QStringLiteral("唐"));
    EXPECT_EQ(e.boxes().genre, QStringLiteral("五绝"));
    EXPECT_TRUE(e.boxes().number.isEmpty() && e.boxes().category.isEmpty() && e.boxes().content.isEmpty() &&
                e.boxes().impressions.isEmpty());
    e.load();
    e.startNew(true);
    EXPECT_EQ(e.boxes(), catalogue::PoemBoxes{});
}

TEST(PoemEntryAuthor, InitialsTakeTheAuthorOrStayUpperCase)
{
    qinvera::testing::CatalogueLibrary lib;
    PoemEntry e(*lib);
    e.load();
    e.startNew(true);
    EXPECT_EQ(e.leaveAuthor(QStringLiteral("lb")).author, QStringLiteral("李白"));
    const auto none = e.leaveAuthor(QStringLiteral("zzq"));
    EXPECT_EQ(none.author, QStringLiteral("ZZQ"));
    EXPECT_EQ(e.boxes().author, QStringLiteral("ZZQ"));
}

TEST(PoemEntryAuthor, KnownAuthorGivesTheEraAndSameTitlesAreListed)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.addPoet(QStringLiteral("王维"), QStringLiteral("盛唐"), QStringLiteral("WW"));
    PoemEntry e(*lib);
    lib.goPoem(lib.jys);
    e.load();
    // Unchecked clearing: title, author and era stay, so the author box
    // left unchanged in new mode finds the poem shown before.
    e.startNew(false);
    const auto left = e.leaveAuthor(QStringLiteral("李白"));
    EXPECT_TRUE(left.checked);
    ASSERT_EQ(left.sameTitle.size(), 1);
    EXPECT_EQ(left.sameTitle[0].number, lib.jys);
    EXPECT_EQ(left.sameTitle[0].firstLine, lib.poemField(lib.jys, QStringLiteral("第一句")));
    EXPECT_TRUE(e.changed());

    e.startNew(true);
    e.setBox(PoemBox::Title, QStringLiteral("山居秋暝"));
    const auto ww = e.leaveAuthor(QStringLiteral("王维"));
    EXPECT_TRUE(ww.eraTaken);
    EXPECT_EQ(e.boxes().era, QStringLiteral("盛唐"));
    EXPECT_TRUE(ww.sameTitle.isEmpty());
}

TEST(PoemEntryAuthor, UnchangedAuthorOfAStoredPoemIsNotChecked)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"), lib.liBai, QStringLiteral("另一首"));
    lib.goPoem(lib.jys);
    PoemEntry e(*lib);
    e.load();
    const auto left = e.leaveAuthor(QStringLiteral("李白"));
    EXPECT_FALSE(left.checked);
    EXPECT_TRUE(left.sameTitle.isEmpty());
    EXPECT_FALSE(e.changed());
}

TEST(PoemEntrySave, UnknownAuthorWithoutEraBoxLeftGetsNumberZeroAndNoAuthor)
{
    qinvera::testing::CatalogueLibrary lib;
    const qint64 poets = lib.count(QStringLiteral("poet"));
    PoemEntry e(*lib);
    e.load();
    e.startNew(true);
    e.setBox(PoemBox::Title, QStringLiteral("无题"));
    e.leaveAuthor(QStringLiteral("李商隐"));
    e.setBox(PoemBox::Era, QStringLiteral("唐"));
    e.leave(PoemBox::Content, QStringLiteral("相见时难别亦难，东风无力百花残。\n春蚕到死丝方尽"));
    ASSERT_TRUE(e.save());
    const qint64 n = lib->poem().number(QStringLiteral("编号"));
    EXPECT_EQ(lib.poemField(n, QStringLiteral("作者编号")).toLongLong(), 0);
    EXPECT_EQ(lib.count(QStringLiteral("poet")), poets);
    // The whole first line, not cut at "。" or "，".
    EXPECT_EQ(lib.poemField(n, QStringLiteral("第一句")), QStringLiteral("相见时难别亦难，东风无力百花残。"));
    EXPECT_FALSE(e.isNew());
    EXPECT_FALSE(e.changed());
}

TEST(PoemEntrySave, LeavingTheEraBoxCreatesTheAuthorAtOnceAndTheSaveLinksIt)
{
    qinvera::testing::CatalogueLibrary lib;
    PoemEntry e(*lib);
    e.load();
    e.startNew(true);
    e.setBox(PoemBox::Title, QStringLiteral("无题"));
    e.leaveAuthor(QStringLiteral("李商隐"));
    ASSERT_TRUE(e.leaveEra(QStringLiteral("唐")));
    const QString poetNo =
        lib->db()
            .scalar(QStringLiteral("SELECT 作者编号 FROM main.poet WHERE 作者 = ?"), {QStringLiteral("李商隐")})
            .toString();
    ASSERT_FALSE(poetNo.isEmpty());
    EXPECT_EQ(
        lib.field(QStringLiteral("poet"), QStringLiteral("作者编号"), poetNo.toLongLong(), QStringLiteral("年代")),
        QStringLiteral("唐"));
    EXPECT_EQ(
        lib.field(QStringLiteral("poet"), QStringLiteral("作者编号"), poetNo.toLongLong(), QStringLiteral("拼音码")),
        QStringLiteral("LSY"));
    // Cancelling the poem keeps the author.
    e.cancel();
    EXPECT_EQ(lib.count(QStringLiteral("poet")), 3);

    // An existing author without era is dated; one with an era keeps it.
    lib.addPoet(QStringLiteral("佚名"), QString(), QStringLiteral("YM"));
    e.startNew(true);
    e.leaveAuthor(QStringLiteral("佚名"));
    ASSERT_TRUE(e.leaveEra(QStringLiteral("汉")));
    e.leaveAuthor(QStringLiteral("杜甫"));
    ASSERT_TRUE(e.leaveEra(QStringLiteral("宋")));
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT 年代 FROM main.poet WHERE 作者 = '佚名'")).toString(),
              QStringLiteral("汉"));
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT 年代 FROM main.poet WHERE 作者 = '杜甫'")).toString(),
              QStringLiteral("唐"));
    // The save takes 作者编号 from the author of that name.
    e.setBox(PoemBox::Title, QStringLiteral("新作"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib->poem().number(QStringLiteral("作者编号")), lib.duFu);
}

TEST(PoemEntrySave, AnEditKeepsTheAuthorNumberWhenTheNewAuthorIsUnknown)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.goPoem(lib.cw);
    PoemEntry e(*lib);
    e.load();
    e.leaveAuthor(QStringLiteral("杜子美"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("作者")), QStringLiteral("杜子美"));
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("作者编号")).toLongLong(), lib.duFu);
}

TEST(PoemEntrySave, AFailureInsideTheTransactionLeavesEverythingAsItWas)
{
    qinvera::testing::CatalogueLibrary lib;
    const qint64 poems = lib.count(QStringLiteral("poem"));
    lib.failUpdates(QStringLiteral("poem"));
    PoemEntry e(*lib);
    lib.goPoem(lib.cw);
    e.load();
    // A new poem: the appended record goes with the failed write.
    e.startNew(true);
    e.setBox(PoemBox::Title, QStringLiteral("无题"));
    e.leave(PoemBox::Content, QStringLiteral("内容"));
    QString error;
    EXPECT_FALSE(e.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lib.count(QStringLiteral("poem")), poems);
    EXPECT_TRUE(e.isNew());  // what was typed is still there to save again
    EXPECT_EQ(e.boxes().title, QStringLiteral("无题"));
    EXPECT_EQ(lib->poem().number(QStringLiteral("编号")), lib.cw);
    // An edit: the stored poem is unchanged.
    e.load();
    e.leave(PoemBox::Title, QStringLiteral("春望（改）"));
    EXPECT_FALSE(e.save());
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("题目")), QStringLiteral("春望"));
    lib.healUpdates(QStringLiteral("poem"));
    EXPECT_TRUE(e.save());
    EXPECT_EQ(lib.poemField(lib.cw, QStringLiteral("题目")), QStringLiteral("春望（改）"));
}

TEST(PoemEntryEra, AFailedAuthorWriteCreatesNothing)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.failInserts(QStringLiteral("poet"));
    PoemEntry e(*lib);
    e.load();
    e.startNew(true);
    e.leaveAuthor(QStringLiteral("李商隐"));
    QString error;
    EXPECT_FALSE(e.leaveEra(QStringLiteral("唐"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lib.count(QStringLiteral("poet")), 2);
}

TEST(PoemEntryTools, MetreCheckChoosesByGenre)
{
    struct Case {
        const char *title, *genre;
        bool ci;
        const char *argument;
    } cases[] = {
        {"水调歌头 丙辰中秋", "词", true, "水调歌头"},
        {"如梦令.春晚", "词", true, "如梦令"},
        {"  浣溪沙  ", " 词 ", true, "浣溪沙"},
        {"念奴娇·赤壁怀古", "词", true, "念奴娇·赤壁怀古"},  // only blank and "." cut
        {"静夜思", "五绝", false, "五绝"},
        {"古风", "古风", false, "古风"},
    };
    for (const Case &c : cases) {
        const auto call = catalogue::metreCheckFor(QString::fromUtf8(c.title), QString::fromUtf8(c.genre),
                                                   QStringLiteral("  明月几时有  "));
        EXPECT_EQ(call.ci, c.ci) << c.title;
        EXPECT_EQ(call.argument, QString::fromUtf8(c.argument)) << c.title;
        EXPECT_EQ(call.text, QStringLiteral("明月几时有"));
    }
}

TEST(PoemEntryTools, QuickSearchFieldsAndFindNext)
{
    qinvera::testing::CatalogueLibrary lib;
    lib.goPoem(lib.cw);
    EXPECT_TRUE(lib->poem().replace(QStringLiteral("考证"), QStringLiteral("安史之乱")));
    store::WorkArea &poem = lib->poem();
    // "注释" searches 考证.
    ASSERT_TRUE(poem.locate(catalogue::poemQuickSearchCondition(QStringLiteral("注释"), QStringLiteral("安史"))));
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.cw);
    EXPECT_FALSE(poem.locate(catalogue::poemQuickSearchCondition(QStringLiteral("内容"), QStringLiteral("安史"))));
    EXPECT_TRUE(poem.eof());
    // "全部": content, title, author or era; continue finds the next.
    ASSERT_TRUE(poem.locate(catalogue::poemQuickSearchCondition(QStringLiteral("全部"), QStringLiteral("明月"))));
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.jys);
    ASSERT_TRUE(poem.continueLocate());
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.swg);
    // Quotes of both kinds are matched literally.
    EXPECT_FALSE(poem.locate(catalogue::poemQuickSearchCondition(QStringLiteral("题目"), QStringLiteral("a\"b'c"))));
    EXPECT_TRUE(catalogue::poemQuickSearchCondition(QStringLiteral("全部"), QString()).isEmpty());
}

}  // namespace
