// The line index (飞花令): what it answers is what a scan of the poems
// answers, for characters and phrases, at a place or anywhere, in lines of
// a given length, after poems were added, changed, marked or deleted since
// it was built.
#include <gtest/gtest.h>

#include "store/verseindex.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

// Gives back what append() returns; callers take a value above 0 as success. The dynasty is the
// same for each poem, since no case here depends on it.
qint64 addPoem(WorkArea &poem, const QString &title, const QString &author, const QString &content)
{
    return poem.append({{QStringLiteral("题目"), title},
                        {QStringLiteral("作者"), author},
                        {QStringLiteral("年代"), QStringLiteral("唐")},
                        {QStringLiteral("内容"), content}});
}

// Flattens each hit to "line|title|author" in the order given, so comparing two lists checks the
// order of the hits as well as their content.
QStringList shown(const QList<verseindex::Hit> &hits)
{
    QStringList out;
    for (const verseindex::Hit &h : hits)
        out << h.text + QLatin1Char('|') + h.title + QLatin1Char('|') + h.author;
    return out;
}

// Gives each test a fresh store with four poems and an index built from them. The rebuild comes
// last, so whatever a test adds or alters afterwards is a change since the index was built. A
// failed ASSERT in SetUp() keeps the test body from running on a half-filled store.
struct VerseIndexTest : ::testing::Test {
    qinvera::testing::TempStore ts;
    void SetUp() override
    {
        WorkArea &poem = ts->poem();
        ASSERT_GT(addPoem(poem, QStringLiteral("春晓"), QStringLiteral("孟浩然"),
                          QStringLiteral("春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。")),
                  0);
        ASSERT_GT(addPoem(poem, QStringLiteral("江南逢李龟年"), QStringLiteral("杜甫"),
                          QStringLiteral("岐王宅里寻常见，崔九堂前几度闻。\n正是江南好风景，落花时节又逢君。")),
                  0);
        ASSERT_GT(addPoem(poem, QStringLiteral("寒食"), QStringLiteral("韩翃"),
                          QStringLiteral("春城无处不飞花，寒食东风御柳斜。\n日暮汉宫传蜡烛，轻烟散入五侯家。")),
                  0);
        ASSERT_GT(addPoem(poem, QStringLiteral("花"), QStringLiteral("某"),
                          QStringLiteral("花花花花花，落花落花落花落。")),  // a character several times in a line
                  0);
        QString e;
        ASSERT_TRUE(verseindex::rebuild(ts->db(), &e)) << e.toStdString();
    }
};

}  // namespace

// Positions count characters from 1, and a phrase is placed by its first character: 江南 stands at 3
// in 正是江南好风景. A 0 for position or length leaves that condition open. A line is listed once however
// often it matches: 花落 starts at 2, 4 and 6 in 落花落花落花落, yet gives one hit.
TEST_F(VerseIndexTest, FindsLinesByCharacterPlaceAndLength)
{
    ASSERT_TRUE(verseindex::present(ts->db()));
    struct Case {
        const char *text;
        int position, length;
        QStringList expected;
    } cases[] = {
        {"花", 2, 7, {QStringLiteral("落花时节又逢君|江南逢李龟年|杜甫"), QStringLiteral("落花落花落花落|花|某")}},
        {"花", 7, 7, {QStringLiteral("春城无处不飞花|寒食|韩翃")}},
        {"花", 1, 5, {QStringLiteral("花落知多少|春晓|孟浩然"), QStringLiteral("花花花花花|花|某")}},
        {"花落", 0, 0, {QStringLiteral("花落知多少|春晓|孟浩然"), QStringLiteral("落花落花落花落|花|某")}},
        {"落花", 1, 0, {QStringLiteral("落花时节又逢君|江南逢李龟年|杜甫"), QStringLiteral("落花落花落花落|花|某")}},
        {"江南", 3, 7, {QStringLiteral("正是江南好风景|江南逢李龟年|杜甫")}},
        {"風景", 0, 7, {QStringLiteral("正是江南好风景|江南逢李龟年|杜甫")}},  // traditional input
        {"月", 0, 0, {}},
        {"花", 6, 5, {}},  // past the end of a 五言 line
    };
    for (const Case &c : cases) {
        QList<verseindex::Hit> hits;
        // The return value tells whether the search worked, not whether it found something: the
        // rows for 月 and for place 6 of 5 succeed with an empty list.
        ASSERT_TRUE(verseindex::find(ts->db(), {QString::fromUtf8(c.text), c.position, c.length}, hits));
        EXPECT_EQ(shown(hits), c.expected) << c.text << " " << c.position << " " << c.length;
    }
}

// Changes the library in four ways without a rebuild, then holds find() and count() against
// scan(), which serves as the reference.
TEST_F(VerseIndexTest, AgreesWithAScanAfterTheLibraryChanged)
{
    WorkArea &poem = ts->poem();
    ASSERT_GT(addPoem(poem, QStringLiteral("新诗"), QStringLiteral("某"), QStringLiteral("一花独放不是春。")), 0);
    // replace() works on the current record, so the move to 春晓, the first poem stored, must come
    // first. Its new second line, 花开满地红, is what the search for 花开 should meet.
    ASSERT_TRUE(poem.goTo(1));
    ASSERT_TRUE(poem.replace(QStringLiteral("内容"), QStringLiteral("春眠不觉晓，花开满地红。")));
    // This and the next statement go straight to the table rather than through the work area, and
    // the count below shows that such changes are noticed too.
    ASSERT_TRUE(ts->db().run(QStringLiteral("DELETE FROM poem WHERE 题目 = '寒食'")));
    ASSERT_TRUE(ts->db().run(QStringLiteral("UPDATE poem SET _del = 1 WHERE 题目 = '花'")));
    EXPECT_EQ(verseindex::changedPoems(ts->db()), 4);  // added, edited, deleted, marked
    // Only the first entry names std::tuple: the list's element type is deduced from it, and the
    // bare braces after it convert to that type.
    for (const auto &[text, position, length] :
         {std::tuple{"花", 0, 0}, {"花", 2, 7}, {"花", 1, 5}, {"花", 2, 0}, {"春", 7, 7}, {"花开", 1, 5}}) {
        const verseindex::Query q{QString::fromUtf8(text), position, length};
        QList<verseindex::Hit> indexed, scanned;
        ASSERT_TRUE(verseindex::find(ts->db(), q, indexed));
        ASSERT_TRUE(verseindex::scan(ts->db(), q, scanned));
        EXPECT_EQ(shown(indexed), shown(scanned)) << text << " " << position << " " << length;
        // Starts at a value no count can have, so a count() that succeeded without setting it
        // would fail the comparison.
        qint64 n = -1;
        ASSERT_TRUE(verseindex::count(ts->db(), q, n));
        EXPECT_EQ(n, scanned.size()) << text << " " << position << " " << length;
    }
    QList<verseindex::Hit> hits;
    // A fixed answer as well, since index and scan could agree and both be wrong. The deleted 寒食
    // and the marked 花 give nothing, the edited 春晓 now has 花 only at place 1, and the added poem
    // comes last.
    ASSERT_TRUE(verseindex::find(ts->db(), {QStringLiteral("花"), 2, 0}, hits));
    EXPECT_EQ(shown(hits), (QStringList{QStringLiteral("落花时节又逢君|江南逢李龟年|杜甫"),
                                        QStringLiteral("一花独放不是春|新诗|某")}));
}

// Many lines are read on several threads, each with a connection of its
// own: the same lines in the same order as one reader (the scan) gives.
TEST_F(VerseIndexTest, LinesReadOnSeveralThreadsComeInOrder)
{
    WorkArea &poem = ts->poem();
    // Of the 40 poems, the 14 whose number divides by 3 have no 花, and the other 26 have two lines
    // with it. The numbered titles make equal lines distinguishable, so a swapped order shows.
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(addPoem(poem, QStringLiteral("杂诗%1").arg(i), QStringLiteral("某"),
                          i % 3 ? QStringLiteral("落花时节又逢君，花落知多少。") : QStringLiteral("春眠不觉晓。")),
                  0);
    QString e;
    // The index from SetUp() predates these poems; building it again puts them into the index
    // instead of leaving them as later changes.
    ASSERT_TRUE(verseindex::rebuild(ts->db(), &e)) << e.toStdString();
    // Lowers the threshold so that even these few lines are read in parallel. The call hands back
    // the former value, which is put back at the end because the setting belongs to no single
    // store and would carry over to later tests.
    const qsizetype before = verseindex::setParallelReadFrom(1);
    for (const auto &[text, position, length] : {std::tuple{"花", 0, 0}, {"花", 2, 7}, {"花落", 1, 5}}) {
        const verseindex::Query q{QString::fromUtf8(text), position, length};
        QList<verseindex::Hit> indexed, scanned;
        ASSERT_TRUE(verseindex::find(ts->db(), q, indexed));
        ASSERT_TRUE(verseindex::scan(ts->db(), q, scanned));
        // Makes sure there is enough to put in order: the narrowest search, 花落 at place 1 of 5,
        // already finds 26 + 1 = 27 lines.
        EXPECT_GT(indexed.size(), 20);
        EXPECT_EQ(shown(indexed), shown(scanned)) << text << " " << position << " " << length;
    }
    verseindex::setParallelReadFrom(before);
}

// Punctuation and line breaks separate lines and belong to none, and 。 followed by a line break
// leaves no empty line between them.
TEST(VerseIndex, LinesAreTheRunsBetweenPunctuation)
{
    EXPECT_EQ(verseindex::lines(QStringLiteral("床前明月光，疑是地上霜。\n举头望明月；低头思故乡！")),
              (QStringList{QStringLiteral("床前明月光"), QStringLiteral("疑是地上霜"), QStringLiteral("举头望明月"),
                           QStringLiteral("低头思故乡")}));
    // A search text is reduced the same way: the brackets go and 長 becomes 长. Letters and
    // punctuation alone leave nothing to search for.
    EXPECT_EQ(verseindex::searchedText(QStringLiteral("「長安」")), QStringLiteral("长安"));
    EXPECT_TRUE(verseindex::searchedText(QStringLiteral("abc，")).isEmpty());
}
