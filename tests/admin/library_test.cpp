// Bulk writing of poems: numbers, first lines, authors, cut titles and
// duplicates.
#include <gtest/gtest.h>

#include "admin/library.h"
#include "store/store.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;

namespace {

Poem poem(const QString &author, const QString &title, const QString &content)
{
    Poem p;
    p.author = author;
    p.title = title;
    p.content = content;
    p.era = QStringLiteral("唐");
    p.genre = QStringLiteral("五绝");
    p.source = QStringLiteral("全唐诗");
    return p;
}

}  // namespace

TEST(LibraryWriter, AddsPoemsAuthorsAndSkipsDuplicates)
{
    qinvera::testing::TempStore ts;
    store::Store &s = *ts;
    // A poem already in the library before the writer starts.
    EXPECT_TRUE(s.db().run(QStringLiteral(
        "INSERT INTO poem (编号, 题目, 作者, 第一句) VALUES (7, '静夜思', '李白', '床前明月光，疑是地上霜。')")));
    EXPECT_TRUE(s.db().run(QStringLiteral("INSERT INTO poet (作者编号, 作者) VALUES (3, '李白')")));
    const QHash<QString, QString> profiles{{QStringLiteral("王维"), QStringLiteral("字摩诘。")}};
    LibraryWriter w(s);
    w.setProfiles(&profiles);
    ASSERT_TRUE(w.begin());

    const QString jys = QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。");
    EXPECT_EQ(w.add(poem(QStringLiteral("李白"), QStringLiteral("静夜思"), jys)), LibraryWriter::Result::Duplicate);
    // Same author and title, another first line: a different poem.
    EXPECT_EQ(w.add(poem(QStringLiteral("李白"), QStringLiteral("静夜思"), QStringLiteral("举头望明月。"))),
              LibraryWriter::Result::Added);
    EXPECT_EQ(w.add(poem(QStringLiteral("王维"), QStringLiteral("鹿柴"), QStringLiteral("空山不见人，但闻人语响。"))),
              LibraryWriter::Result::Added);
    // A title longer than 20 characters is cut; its full form goes to the
    // notes, and the cut title is what later duplicates are compared by.
    const QString longTitle = QStringLiteral("奉和圣制从蓬莱向兴庆阁道中留春雨中春望之作应制二首其一");
    EXPECT_EQ(w.add(poem(QStringLiteral("王维"), longTitle, QStringLiteral("渭水自萦秦塞曲。"))),
              LibraryWriter::Result::Added);
    EXPECT_EQ(w.add(poem(QStringLiteral("王维"), longTitle + QStringLiteral("又"), QStringLiteral("渭水自萦秦塞曲。"))),
              LibraryWriter::Result::Duplicate);
    EXPECT_EQ(w.added(), 3);
    EXPECT_EQ(w.duplicates(), 2);
    EXPECT_EQ(w.authorsAdded(), 1);

    store::Statement st = s.db().prepare(
        QStringLiteral("SELECT 编号, 题目, 作者, 作者编号, 第一句, 考证, 年代, 体裁 FROM poem ORDER BY rowid"));
    QList<QStringList> rows;
    ASSERT_TRUE(st.forEachRow([&] {
                      QStringList r;
                      for (int i = 0; i < 8; ++i)
                          r << st.text(i);
                      rows << r;
                  }).ok());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1],
              (QStringList{QStringLiteral("8"), QStringLiteral("静夜思"), QStringLiteral("李白"), QStringLiteral("3"),
                           QStringLiteral("举头望明月。"), QString(), QStringLiteral("唐"), QStringLiteral("五绝")}));
    EXPECT_EQ(rows[2][0], QStringLiteral("9"));
    EXPECT_EQ(rows[2][3], QStringLiteral("4"));  // 王维: a new poet record
    EXPECT_EQ(rows[3][1], longTitle.left(20));
    EXPECT_EQ(rows[3][5], longTitle);

    EXPECT_EQ(s.db()
                  .scalar(QStringLiteral("SELECT 简介 || '|' || 拼音码 || '|' || 年代 FROM poet WHERE 作者编号 = 4"))
                  .toString(),
              QStringLiteral("【作者小传】\n字摩诘。|WW|唐"));
}

// 作者 holds the corpus's longest names whole, so two authors whose names
// begin alike stay two; a poem stored when the field held 4 characters gets
// its whole author back from the next import instead of a second copy.
TEST(LibraryWriter, LongAuthorNamesStayWholeAndCutOnesAreCompleted)
{
    qinvera::testing::TempStore ts;
    store::Store &s = *ts;
    // Stored by an earlier import: "无名氏《张协状元》" cut to 8 bytes.
    EXPECT_TRUE(
        s.db().run(QStringLiteral("INSERT INTO poem (编号, 题目, 作者, 第一句) VALUES (1, '醉落魄', '无名氏《', "
                                  "'张协状元。')")));
    EXPECT_TRUE(s.db().run(QStringLiteral("INSERT INTO poet (作者编号, 作者) VALUES (1, '无名氏《')")));
    LibraryWriter w(s);
    ASSERT_TRUE(w.begin());
    const QString first = QStringLiteral("无名氏《张协状元》");
    const QString second = QStringLiteral("无名氏《宦门子弟错立身》");  // 12 characters, the longest
    EXPECT_EQ(w.add(poem(first, QStringLiteral("醉落魄"), QStringLiteral("张协状元。"))),
              LibraryWriter::Result::Duplicate);
    EXPECT_EQ(w.authorsCompleted(), 1);
    // The same title and line by the other author is another poem.
    EXPECT_EQ(w.add(poem(second, QStringLiteral("醉落魄"), QStringLiteral("张协状元。"))),
              LibraryWriter::Result::Added);
    EXPECT_FALSE(w.cuts().summary().contains(QStringLiteral("poem.作者"))) << w.cuts().summary().toStdString();

    store::Statement st = s.db().prepare(
        QStringLiteral("SELECT p.作者, t.作者 FROM poem AS p JOIN poet AS t USING (作者编号) ORDER BY p.rowid"));
    QList<QStringList> rows;
    EXPECT_TRUE(st.forEachRow([&] { rows << QStringList{st.text(0), st.text(1)}; }).ok());
    EXPECT_EQ(rows, (QList<QStringList>{{first, first}, {second, second}}));
}
