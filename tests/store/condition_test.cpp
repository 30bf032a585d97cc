#include <gtest/gtest.h>

#include "store/maintenance.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::store;

namespace {

class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct P {
            const char *author, *title, *era, *genre, *content;
            int authorNo;
        };
        const P poems[] = {
            {"李白", "静夜思", "唐", "五绝", "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。", 1},
            {"杜甫", "登高", "唐", "七律", "风急天高猿啸哀，渚清沙白鸟飞回。", 2},
            {"苏轼", "水调歌头", "宋", "词", "明月几时有？把酒问青天。", 3},
            {"李商隐", "锦瑟", "唐", "七律", "锦瑟无端五十弦，一弦一柱思华年。", 4},
            {"Li", "abc", "唐", "五绝", "ABC def", 12},
        };
        for (const P &p : poems)
            EXPECT_GT(ts->poem().append({{QStringLiteral("作者"), QString::fromUtf8(p.author)},
                                         {QStringLiteral("题目"), QString::fromUtf8(p.title)},
                                         {QStringLiteral("年代"), QString::fromUtf8(p.era)},
                                         {QStringLiteral("体裁"), QString::fromUtf8(p.genre)},
                                         {QStringLiteral("内容"), QString::fromUtf8(p.content)},
                                         {QStringLiteral("作者编号"), p.authorNo}}),
                      0);
    }

    // Authors of the poems that pass the condition, in record order.
    QStringList pass(const QString &cond)
    {
        WorkArea &poem = ts->poem();
        QString err;
        EXPECT_TRUE(poem.setFilter(cond, &err)) << qPrintable(cond) << qPrintable(err);
        QStringList out;
        for (poem.goFirst(); !poem.eof(); poem.next())
            out << poem.text(QStringLiteral("作者"));
        return out;
    }

    qinvera::testing::TempStore ts;
};

QStringList L(std::initializer_list<const char *> xs)
{
    QStringList out;
    for (const char *x : xs)
        out << QString::fromUtf8(x);
    return out;
}

}  // namespace

TEST_F(ConditionTest, FormsTheProgramWrites)
{
    struct Case {
        const char *cond;
        QStringList exact;
        QStringList prefix;
    };
    const Case cases[] = {
        {"\"月\"$内容", L({"李白", "苏轼"}), L({"李白", "苏轼"})},
        {"\"月\"$内容.or.\"月\"$题目.or.\"月\"$作者.or.\"月\"$年代", L({"李白", "苏轼"}), L({"李白", "苏轼"})},
        {"作者=\"李白\"", L({"李白"}), L({"李白"})},
        {"作者=\"李\"", L({}), L({"李白", "李商隐"})},
        {"作者=\"李白  \"", L({"李白"}), L({})},  // prefix comparison keeps the right side's blanks
        {"作者==\"李\"", L({}), L({})},
        {"作者编号=3", L({"苏轼"}), L({"苏轼"})},
        {"Poem.作者=\"杜甫\" .AND. poem.年代=\"唐\"", L({"杜甫"}), L({"杜甫"})},
        {"(年代=\"唐\") .and. (体裁=\"七律\") .Or. 作者=\"苏轼\"", L({"杜甫", "苏轼", "李商隐"}),
         L({"杜甫", "苏轼", "李商隐"})},
        {"年代=\"唐\" .and. (体裁=\"七律\" .or. 作者=\"苏轼\")", L({"杜甫", "李商隐"}), L({"杜甫", "李商隐"})},
        {".not. 年代=\"唐\"", L({"苏轼"}), L({"苏轼"})},
        {"作者<>\"李白\" .and. 年代#\"宋\" .and. 体裁!=\"五绝\"", L({"杜甫", "李商隐"}), L({"杜甫", "李商隐"})},
        {"作者编号>=3 .and. 作者编号<12", L({"苏轼", "李商隐"}), L({"苏轼", "李商隐"})},
        {"作者编号>2.5", L({"苏轼", "李商隐", "Li"}), L({"苏轼", "李商隐", "Li"})},
        {"\"abc\"$内容", L({}), L({})},  // containment is case-sensitive
        {"\"ABC\"$内容", L({"Li"}), L({"Li"})},
        {"\"\"$内容", L({}), L({})},
        {"作者>\"李\" .and. 作者<\"苏\"", L({"李白", "李商隐"}), L({"李白", "李商隐"})},  // GBK order
        {"内容=\"床前\"", L({}), L({"李白"})},                                            // memo fields take part
        {".T.", L({"李白", "杜甫", "苏轼", "李商隐", "Li"}), L({"李白", "杜甫", "苏轼", "李商隐", "Li"})},
        {".f. .or. 作者=\"Li\"", L({"Li"}), L({"Li"})},
        {"'李'+'白'=作者", L({"李白"}), L({"李白"})},
        {"", L({"李白", "杜甫", "苏轼", "李商隐", "Li"}), L({"李白", "杜甫", "苏轼", "李商隐", "Li"})},
    };
    for (const Case &c : cases) {
        ts->settings().setEquality(TextEquality::Exact);
        EXPECT_EQ(pass(QString::fromUtf8(c.cond)), c.exact) << "exact: " << c.cond;
        ts->settings().setEquality(TextEquality::Prefix);
        EXPECT_EQ(pass(QString::fromUtf8(c.cond)), c.prefix) << "prefix: " << c.cond;
    }
}

TEST_F(ConditionTest, UserTextNeverBecomesSql)
{
    // Quotes, semicolons and SQL words inside a literal are just text.
    const char *hostile[] = {"\"'); DROP TABLE poem; --\"$内容", "'\" OR 1=1 --'$题目", "\"%\"$作者", "\"_\"$作者"};
    for (const char *h : hostile)
        EXPECT_TRUE(pass(QString::fromUtf8(h)).isEmpty()) << h;
    EXPECT_EQ(ts->poem().countAll(), 5);
    auto c = Condition::parse(QStringLiteral("\"x');--\"$内容"), *schema::find(QStringLiteral("poem")));
    ASSERT_TRUE(c);
    const CompiledCondition cc = c->compile(TextEquality::Exact);
    EXPECT_FALSE(cc.sql.contains(QStringLiteral("x')")));
    EXPECT_EQ(cc.params, QVariantList{QStringLiteral("x');--")});
}

TEST_F(ConditionTest, ServesAsTheSelectionOfAGroupedQuery)
{
    auto c = Condition::parse(QStringLiteral("年代=\"唐\" .and. \"月\"$内容 .or. 体裁=\"七律\""),
                              *schema::find(QStringLiteral("poem")));
    ASSERT_TRUE(c);
    const CompiledCondition cc = c->compile(TextEquality::Exact);
    Statement st = ts->db().prepare(
        QStringLiteral("SELECT 体裁, count(*) FROM poem WHERE %1 GROUP BY 体裁 ORDER BY 体裁").arg(cc.sql));
    st.bindAll(cc.params);
    QStringList got;
    ASSERT_TRUE(st.forEachRow([&] { got << st.text(0) + QString::number(st.int64(1)); }).ok());
    EXPECT_EQ(got, (QStringList{QStringLiteral("七律2"), QStringLiteral("五绝1")}));
}

TEST(ConditionLiteral, QuotesAnyText)
{
    const TableDef &poem = *schema::find(QStringLiteral("poem"));
    for (const QString &v :
         {QStringLiteral("月"), QStringLiteral("他说\"好\""), QStringLiteral("it's"), QStringLiteral("a\"b'c\"d")}) {
        const QString text = conditionLiteral(v) + QStringLiteral("$内容");
        QString err;
        auto c = Condition::parse(text, poem, &err);
        ASSERT_TRUE(c) << qPrintable(text) << qPrintable(err);
        EXPECT_TRUE(c->compile(TextEquality::Exact).params.contains(QVariant(v)) || v.contains(QLatin1Char('\'')))
            << qPrintable(text);
    }
}

namespace {

// Enough poems that SQLite's plans matter, with the character index.
class ConditionPlanTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;

    void SetUp() override
    {
        const QStringList authors = {"李白", "杜甫", "苏轼", "王维", "白居易", "李清照"};
        const QStringList eras = {"唐", "宋", "元"};
        const QStringList words = {"月", "风", "江", "山", "花", "雪", "酒"};
        Transaction tx(ts->db());
        for (int i = 0; i < 900; ++i)
            ASSERT_TRUE(
                ts->db().run("INSERT INTO poem (作者, 作者编号, 年代, 体裁, 题目, 内容) VALUES (?, ?, ?, ?, ?, ?)",
                             {authors[i % authors.size()], i % authors.size() + 1, eras[i % eras.size()],
                              i % 4 ? "七绝" : "词", words[i % words.size()] + QString("题%1").arg(i),
                              words[(i / 2) % words.size()] + "照" + words[(i / 5) % words.size()] + "。"}));
        ASSERT_TRUE(tx.commit());
        ASSERT_TRUE(buildPoemIndexes(*ts));  // the tags of a library
    }

    QList<qint64> rows(const CompiledCondition &cc)
    {
        Statement st =
            ts->db().prepare("SELECT rowid FROM main.poem WHERE " + cc.sql + " ORDER BY rowid", nullptr, false);
        st.bindAll(cc.params);
        QList<qint64> out;
        EXPECT_TRUE(st.forEachRow([&] { out << st.int64(0); }).ok());
        return out;
    }

    QString plan(const CompiledCondition &cc)
    {
        Statement st =
            ts->db().prepare("EXPLAIN QUERY PLAN SELECT rowid FROM main.poem WHERE " + cc.sql, nullptr, false);
        st.bindAll(cc.params);
        QStringList out;
        EXPECT_TRUE(st.forEachRow([&] { out << st.text(3); }).ok());
        return out.join(" / ");
    }
};

}  // namespace

TEST_F(ConditionPlanTest, ContainmentBesideAnIndexedEqualityLeadsByTheSmallerSideAndAnswersTheScansRows)
{
    // What the plan walks first: the tag of an equality in the top AND
    // chain (beside a common character, or beside an author read with its
    // texts tested), the index's matches of a phrase (few next to an era's
    // or a genre's records), or either.
    enum class Lead { Tag, Matches, Any };
    struct Mix {
        const char *condition;
        Lead lead;
    };
    const Mix mixes[] = {
        {R"(("月"$内容 .or. "月"$题目) .and. 作者="李白")", Lead::Tag},
        {R"("月"$内容 .and. 作者="杜甫")", Lead::Tag},
        {R"(作者="王维" .and. "风"$内容 .and. "江"$内容)", Lead::Tag},
        {R"("雪"$内容 .and. 年代="宋")", Lead::Tag},
        {R"("花"$内容 .and. 作者编号=3)", Lead::Tag},
        {R"("月照"$内容 .and. 作者="杜甫")", Lead::Tag},
        {R"("月照"$内容 .and. 体裁="词" .and. 年代="唐")", Lead::Matches},
        {R"("月照"$内容 .and. 体裁="词" .and. 年代="宋")", Lead::Matches},
        {R"(("江照"$内容 .or. "风照"$内容) .and. 年代="宋")", Lead::Matches},
        {R"("月照"$内容 .and. "风"$题目 .and. 年代="元")", Lead::Matches},
        {R"("酒"$题目 .and. .not. 作者="李白")", Lead::Any},
        {R"(("月"$内容 .and. 作者="李白") .or. "雪"$题目)", Lead::Any},
        {R"("山"$内容 .or. 作者="苏轼")", Lead::Any},
        {R"("月"$内容 .and. "风"$内容)", Lead::Any},
    };
    for (const Mix &m : mixes) {
        QString err;
        const std::optional<Condition> c =
            Condition::parse(QString::fromUtf8(m.condition), *schema::find("poem"), &err);
        ASSERT_TRUE(c) << m.condition << err.toStdString();
        const CompiledCondition indexed = c->compile(TextEquality::Exact, true);
        const CompiledCondition scan = c->compile(TextEquality::Exact, false);
        if (m.lead != Lead::Tag) {
            EXPECT_TRUE(indexed.sql.contains("poem_ci")) << m.condition;
        }
        EXPECT_FALSE(rows(scan).isEmpty()) << m.condition;
        EXPECT_EQ(rows(indexed), rows(scan)) << m.condition;
        const QString p = plan(indexed);
        if (m.lead == Lead::Tag) {
            EXPECT_TRUE(p.contains("USING INDEX poem_") || p.contains("USING COVERING INDEX poem_"))
                << m.condition << " " << p.toStdString();
            // Not one seek for each of the index's matches (by record number,
            // or into the tag with the record number beside the key).
            EXPECT_FALSE(p.contains("rowid=?")) << m.condition << " " << p.toStdString();
        } else if (m.lead == Lead::Matches) {
            // One seek for each match, the tag's whole run never walked.
            EXPECT_TRUE(p.contains("rowid=?")) << m.condition << " " << p.toStdString();
        }
    }
}
