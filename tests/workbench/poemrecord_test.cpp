// The record rules of the workbenches on a real store: the lists, the
// saved fields, the member record, the tune convention and the tunes.
#include <gtest/gtest.h>

#include "store/store.h"
#include "testsupport.h"
#include "workbench/poemrecord.h"

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace qinvera;
using namespace qinvera::workbench;

namespace {

void addPoem(store::Store &st, const char *title, const char *author, const char *genre)
{
    EXPECT_GT(st.area(QStringLiteral("userpoem"))
                  .append({{QStringLiteral("题目"), QString::fromUtf8(title)},
                           {QStringLiteral("作者"), QString::fromUtf8(author)},
                           {QStringLiteral("体裁"), QString::fromUtf8(genre)}}),
              0);
}

QStringList titles(store::WorkArea &a)
{
    QStringList out;
    for (const auto &r : a.rows(0, 100, {QStringLiteral("题目")}))
        out << r.values.value(0).toString();
    return out;
}

}  // namespace

TEST(WorkbenchRecord, EachWorkbenchListsTheMembersOwnPoemsOfItsKind)
{
    qinvera::testing::TempStore st;
    addPoem(*st, "春晓", "李四", "五绝");
    addPoem(*st, "浣溪沙·春", "李四", "词");
    addPoem(*st, "秋思", "李四", "散曲");
    addPoem(*st, "夜泊", "李四光", "七绝");  // a name that begins with the member's
    addPoem(*st, "临江仙·夜", "李四光", "词");
    store::WorkArea &up = st->area(QStringLiteral("userpoem"));
    // Prefix equality (after the browser opened) must not widen the list.
    for (store::TextEquality eq : {store::TextEquality::Exact, store::TextEquality::Prefix}) {
        st->settings().setEquality(eq);
        ASSERT_TRUE(up.setFilter(listCondition(Workbench::Poem, QStringLiteral("李四"))));
        EXPECT_EQ(titles(up), (QStringList{QStringLiteral("春晓"), QStringLiteral("秋思")}));
        ASSERT_TRUE(up.setFilter(listCondition(Workbench::Ci, QStringLiteral("李四"))));
        EXPECT_EQ(titles(up), (QStringList{QStringLiteral("浣溪沙·春")}));
    }
    // A name with quotes is a literal, never part of the condition's syntax.
    EXPECT_TRUE(up.setFilter(listCondition(Workbench::Poem, QStringLiteral("a\"b'c"))));
    EXPECT_EQ(up.count(), 0);
}

TEST(WorkbenchRecord, SavedFieldsTakeTheMemberNumberAndTheFirstLine)
{
    qinvera::testing::TempStore st;
    store::WorkArea &pu = st->area(QStringLiteral("poemuser"));
    ASSERT_GT(pu.append({{QStringLiteral("姓名"), QStringLiteral("张三")}}), 0);
    ASSERT_GT(pu.append({{QStringLiteral("姓名"), QStringLiteral("李四")},
                         {QStringLiteral("网址"), QStringLiteral("http://li.example ")},
                         {QStringLiteral("email"), QStringLiteral("li@example.org")},
                         {QStringLiteral("地址"), QStringLiteral("  北京 ")},
                         {QStringLiteral("简介"), QStringLiteral("爱诗")}}),
              0);
    const qint64 number = pu.number(QStringLiteral("作者编号"));
    pu.goFirst();  // a screen underneath stands on 张三

    const MemberInfo m = findMember(*st, QStringLiteral("李四"));
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.number, number);
    EXPECT_EQ(m.details, QStringLiteral("网址：http://li.example\nemail：li@example.org\n通信地址：北京\n简介：爱诗"));
    EXPECT_EQ(pu.text(QStringLiteral("姓名")), QStringLiteral("张三"));  // its pointer did not move

    const MemberInfo none = findMember(*st, QStringLiteral("李"));  // whole names only
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.number, 0);
    EXPECT_TRUE(none.details.isEmpty());

    // 第一句: the first memo line of the text (120 bytes wide).
    PoemBoxes b{QStringLiteral("春晓"), QStringLiteral("山水"),
                QStringLiteral("五绝"), QStringLiteral("春眠不觉晓，处处闻啼鸟。\r\n夜来风雨声，花落知多少。"),
                QStringLiteral("注"),   QStringLiteral("感")};
    QVariantMap v = savedFields(Workbench::Poem, b, QStringLiteral("李四"), m.number);
    EXPECT_EQ(v.value(QStringLiteral("第一句")).toString(), QStringLiteral("春眠不觉晓，处处闻啼鸟。"));
    EXPECT_EQ(v.value(QStringLiteral("内容")).toString(),
              QStringLiteral("春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。"));
    EXPECT_EQ(v.value(QStringLiteral("作者")).toString(), QStringLiteral("李四"));
    EXPECT_EQ(v.value(QStringLiteral("作者编号")).toLongLong(), number);
    EXPECT_EQ(v.value(QStringLiteral("体裁")).toString(), QStringLiteral("五绝"));
    EXPECT_EQ(v.value(QStringLiteral("考证")).toString(), QStringLiteral("注"));
    b.text = QString(70, QChar(u'东'));
    v = savedFields(Workbench::Poem, b, QStringLiteral("李四"), 0);
    EXPECT_EQ(v.value(QStringLiteral("第一句")).toString(), QString(60, QChar(u'东')));

    // The fill-ci workbench always stores 词 and the tune in the title.
    b.genre = QStringLiteral("五绝");
    b.title = QStringLiteral("春恨");
    v = savedFields(Workbench::Ci, b, QStringLiteral("李四"), 0, QStringLiteral("浣溪沙"));
    EXPECT_EQ(v.value(QStringLiteral("体裁")).toString(), QStringLiteral("词"));
    EXPECT_EQ(v.value(QStringLiteral("题目")).toString(), QStringLiteral("浣溪沙·春恨"));
}

TEST(WorkbenchRecord, ChangesAreJudgedAsTheStoreKeepsTheFields)
{
    const PoemBoxes record{QStringLiteral("春晓"), {}, QStringLiteral("五绝"), QStringLiteral("东风\n月"), {}, {}};
    PoemBoxes boxes = record;
    EXPECT_FALSE(differs(boxes, record));
    boxes.title += QStringLiteral("  ");  // trailing blanks of a field are not kept
    EXPECT_FALSE(differs(boxes, record));
    boxes.text = QStringLiteral("东风\r\n月");  // line breaks are stored as LF
    EXPECT_FALSE(differs(boxes, record));
    boxes.text = QStringLiteral("东风\n月 ");  // but the text compares byte for byte
    EXPECT_TRUE(differs(boxes, record));
    boxes = record;
    boxes.genre = QStringLiteral("词");
    EXPECT_TRUE(differs(boxes, record));
}

TEST(WorkbenchRecord, FieldsTooWideForTheStoreAreRefusedNotCut)
{
    PoemBoxes b;
    b.title = QString(20, QChar(u'春'));  // 40 bytes: fits
    EXPECT_TRUE(saveRefusal(savedFields(Workbench::Poem, b, QStringLiteral("李四"), 0)).isEmpty());
    // The tune in front makes the stored title too long.
    EXPECT_EQ(saveRefusal(savedFields(Workbench::Ci, b, QStringLiteral("李四"), 0, QStringLiteral("浣溪沙"))),
              QStringLiteral("题目“浣溪沙·%1”太长：最多 40 个字节（20 个汉字），请改短后再保存。").arg(b.title));
    b.title = QStringLiteral("春");
    b.category = QStringLiteral("山水田园诗派");
    EXPECT_EQ(saveRefusal(savedFields(Workbench::Poem, b, QStringLiteral("李四"), 0)),
              QStringLiteral("类别“山水田园诗派”太长：最多 10 个字节（5 个汉字），请改短后再保存。"));
}

TEST(WorkbenchRecord, TheTuneTitleConvention)
{
    struct Case {
        const char *title;
        const char *tune;
        const char *saved;        // 题目 written
        const char *loadedTune;   // tune read back from the saved title
        const char *checkedTune;  // tune the metre check uses for the title box
    };
    const Case cases[] = {
        {"春恨", "浣溪沙", "浣溪沙·春恨", "浣溪沙", "春恨"},
        {"浣溪沙 春恨", "临江仙", "浣溪沙 春恨", "浣溪沙", "浣溪沙 春恨"},
        {"醉花阴·重阳", "浣溪沙", "醉花阴·重阳", "醉花阴", "醉花阴"},
        {"春恨", "", "春恨", "", "春恨"},
        {"春恨", "填新词请先选择词牌", "春恨", "", "春恨"},
        {"  春恨", " 浣溪沙 ", "浣溪沙·  春恨", "浣溪沙", "  春恨"},
    };
    for (const Case &c : cases) {
        const QString saved = ciTitleForSave(QString::fromUtf8(c.title), QString::fromUtf8(c.tune));
        EXPECT_EQ(saved, QString::fromUtf8(c.saved)) << c.title << " / " << c.tune;
        EXPECT_EQ(tuneOfTitle(saved), QString::fromUtf8(c.loadedTune)) << c.title;
        EXPECT_EQ(checkTuneOfTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.checkedTune)) << c.title;
    }
}

TEST(WorkbenchRecord, ChoosingATune)
{
    qinvera::testing::TempStore st;
    store::WorkArea &cp = st->area(QStringLiteral("poemcp"));
    ASSERT_GT(cp.append({{QStringLiteral("词牌名"), QStringLiteral("浣溪沙")},
                         {QStringLiteral("说明"), QStringLiteral("又名小庭花。")},
                         {QStringLiteral("格律"), QStringLiteral("⊙●⊙○⊙●△。")}}),
              0);
    ASSERT_GT(cp.append({{QStringLiteral("词牌名"), QStringLiteral("十六字令")},
                         {QStringLiteral("说明"), QStringLiteral("又名苍梧谣、归字谣。")},
                         {QStringLiteral("格律"), QStringLiteral("△。")}}),
              0);
    ASSERT_GT(cp.append({{QStringLiteral("词牌名"), QStringLiteral("苍梧谣")},
                         {QStringLiteral("格律"), QStringLiteral("▲。")}}),
              0);

    EXPECT_EQ(tuneNames(*st).size(), 3);
    TuneChoice c = chooseTune(*st, QStringLiteral(" 苍梧谣 "));
    EXPECT_EQ(c.kind, TuneChoice::ByName);  // a name wins over a description that holds it
    EXPECT_EQ(c.pattern, QStringLiteral("▲。"));
    c = chooseTune(*st, QStringLiteral("小庭花"));
    EXPECT_EQ(c.kind, TuneChoice::ByDescription);
    EXPECT_EQ(c.pattern, QStringLiteral("⊙●⊙○⊙●△。"));
    c = chooseTune(*st, QStringLiteral(" 无名调 "));
    EXPECT_EQ(c.kind, TuneChoice::Unknown);
    EXPECT_EQ(c.question.text, QStringLiteral("您所输入的词牌：\"无名调\"，本软件尚未输入格律信息，重新选择吗？"));
    EXPECT_EQ(c.question.buttons, store::Buttons::YesNo);
    EXPECT_EQ(c.question.icon, store::Icon::Question);
    EXPECT_EQ(c.question.title, QStringLiteral("系统提示"));

    // Loading a title looks the tune up by its exact name only.
    bool found = true;
    EXPECT_TRUE(patternOfTune(*st, QStringLiteral("小庭花"), &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(patternOfTune(*st, QStringLiteral("浣溪沙"), &found), QStringLiteral("⊙●⊙○⊙●△。"));
    EXPECT_TRUE(found);
}

#include "workbench/workslayout.h"

TEST(WorkbenchRecord, ThePrintLayoutShowsTheWholeListWithTheChosenSections)
{
    qinvera::testing::TempStore st;
    store::WorkArea &up = st->area(QStringLiteral("userpoem"));
    ASSERT_GT(up.append({{QStringLiteral("题目"), QStringLiteral("春晓")},
                         {QStringLiteral("作者"), QStringLiteral("李四")},
                         {QStringLiteral("体裁"), QStringLiteral("五绝")},
                         {QStringLiteral("内容"), QStringLiteral("东风，\n<月>。")},
                         {QStringLiteral("考证"), QStringLiteral("注一")},
                         {QStringLiteral("感想"), QStringLiteral("感一")}}),
              0);
    addPoem(*st, "秋思", "李四", "七绝");
    addPoem(*st, "别人的", "王五", "七绝");
    ASSERT_TRUE(up.setFilter(listCondition(Workbench::Poem, QStringLiteral("李四"))));
    up.goFirst();

    QString h = worksHtml(up, {});
    EXPECT_TRUE(h.contains(QStringLiteral("网友李四作品集")));
    EXPECT_TRUE(h.contains(QStringLiteral("共2首")));
    EXPECT_TRUE(h.contains(QStringLiteral("东风，<br>&lt;月&gt;。")));
    EXPECT_FALSE(h.contains(QStringLiteral("别人的")));
    EXPECT_FALSE(h.contains(QStringLiteral("注一")));
    EXPECT_FALSE(h.contains(QStringLiteral("感一")));
    h = worksHtml(up, {true, true, 3});
    EXPECT_TRUE(h.contains(QStringLiteral("注一")));
    EXPECT_TRUE(h.contains(QStringLiteral("感一")));
    EXPECT_TRUE(h.contains(QStringLiteral("align=\"center\"")));
    EXPECT_EQ(up.text(QStringLiteral("题目")), QStringLiteral("春晓"));  // the pointer stays
}

TEST(TuneChoice, AnotherNameCountsOnlyWhereADescriptionGivesIt)
{
    const QString description = QStringLiteral("又名乌夜啼、秋夜月、上西楼。双调三十六字，前段三句三平韵。");
    EXPECT_EQ(otherTuneNames(description),
              (QStringList{QStringLiteral("乌夜啼"), QStringLiteral("秋夜月"), QStringLiteral("上西楼")}));
    EXPECT_TRUE(otherTuneNames(QStringLiteral("双调三十六字。")).isEmpty());

    qinvera::testing::TempStore st;
    store::WorkArea &cp = st->area(QStringLiteral("poemcp"));
    ASSERT_GT(cp.append({{QStringLiteral("词牌名"), QStringLiteral("相见欢")},
                         {QStringLiteral("说明"), description},
                         {QStringLiteral("格律"), QStringLiteral("⊙○⊙●○△。")}}),
              0);
    const struct {
        const char *typed;
        TuneChoice::Kind kind;
    } cases[] = {
        {"秋夜月", TuneChoice::ByDescription}, {"上西楼", TuneChoice::ByDescription},
        {"秋夜", TuneChoice::Unknown},         {"西楼", TuneChoice::Unknown},
        {"双调", TuneChoice::Unknown},         {"又名乌夜啼", TuneChoice::Unknown},
    };
    for (const auto &c : cases) {
        const TuneChoice got = chooseTune(*st, QString::fromUtf8(c.typed));
        EXPECT_EQ(got.kind, c.kind) << c.typed;
        EXPECT_EQ(got.pattern, c.kind == TuneChoice::Unknown ? QString() : QStringLiteral("⊙○⊙●○△。")) << c.typed;
    }
}
