// Importing text files into poem and userpoem: storing, authors, duplicate
// options, the progress, refused files and the one transaction.
#include <gtest/gtest.h>

#include "encodedtext.h"
#include "exchange/textimport.h"
#include "exchangefixture.h"

using namespace qinvera;
using namespace qinvera::exchange;
using qinvera::testing::addPoem;
using qinvera::testing::countOf;
using qinvera::testing::records;
using qinvera::testing::TempStore;
using qinvera::testing::writeBytes;
using qinvera::testing::writeText;

namespace {

const QString kJingyesi =
    QStringLiteral(">五绝·静夜思\nZZ唐·李白\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n");
const QString kChunxiao =
    QStringLiteral(">五绝·春晓\nZZ唐·孟浩然\n春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。\nZS注释\n");

struct Fixture : ::testing::Test {
    TempStore store;
    QTemporaryDir dir;

    TextImportResult importClassical(const QString &text, const DuplicateOptions &d = {}, const QString &chosen = {})
    {
        TextImportOptions o;
        o.fileName = writeText(dir, QStringLiteral("poems.txt"), text);
        o.duplicates = d;
        o.chosenName = chosen;
        return importClassicalPoems(*store, o);
    }
};

}  // namespace

using ClassicalImport = Fixture;

TEST_F(ClassicalImport, StoresPoemsAndAuthors)
{
    const TextImportResult r = importClassical(kJingyesi + kChunxiao);
    ASSERT_TRUE(r.stored) << r.notice.text.toStdString();
    EXPECT_EQ(r.notice.kind, Notice::Kind::Information);
    EXPECT_EQ(r.notice.text, QStringLiteral("成功引入作品2首"));
    const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].value("题目").toString(), QStringLiteral("静夜思"));
    EXPECT_EQ(ps[0].value("体裁").toString(), QStringLiteral("五绝"));
    EXPECT_EQ(ps[0].value("年代").toString(), QStringLiteral("唐"));
    EXPECT_EQ(ps[0].value("第一句").toString(), QStringLiteral("床前明月光，疑是地上霜。"));
    EXPECT_EQ(ps[0].value("类别").toString(), QString());
    EXPECT_EQ(ps[1].value("考证").toString(), QStringLiteral("注释"));
    EXPECT_NE(ps[0].value("编号"), ps[1].value("编号"));
    const QList<QVariantMap> poets = records(*store, QStringLiteral("poet"));
    ASSERT_EQ(poets.size(), 2);
    EXPECT_EQ(poets[0].value("作者").toString(), QStringLiteral("李白"));
    EXPECT_EQ(poets[0].value("年代").toString(), QStringLiteral("唐"));
    EXPECT_EQ(poets[0].value("拼音码").toString(), QStringLiteral("LB"));
    EXPECT_EQ(ps[0].value("作者编号"), poets[0].value("作者编号"));
    EXPECT_EQ(ps[1].value("作者编号"), poets[1].value("作者编号"));
}

TEST_F(ClassicalImport, StoredEraWinsAndChosenAuthorIsNamed)
{
    const qint64 no = store->area("poet").append({{"作者", "李白"}, {"年代", "盛唐"}});
    ASSERT_GT(no, 0);
    const TextImportResult r =
        importClassical(QStringLiteral(">一\n一。\n>二\nZZ宋·李白\n二。\n"), {}, QStringLiteral("李白"));
    ASSERT_TRUE(r.stored);
    EXPECT_EQ(r.notice.text, QStringLiteral("成功引入李白的作品2首"));
    const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 2);
    for (const QVariantMap &p : ps) {
        EXPECT_EQ(p.value("年代").toString(), QStringLiteral("盛唐"));
        EXPECT_EQ(p.value("作者编号").toLongLong(), records(*store, "poet")[0].value("作者编号").toLongLong());
    }
    EXPECT_EQ(countOf(*store, "poet"), 1);
}

TEST_F(ClassicalImport, NoAuthorMakesNoAuthorRecord)
{
    ASSERT_GT(store->area("poet").append({{"作者", "杜甫"}}), 0);
    ASSERT_TRUE(importClassical(QStringLiteral(">无题\n一。\n")).stored);
    const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 1);
    EXPECT_EQ(ps[0].value("作者").toString(), QString());
    EXPECT_EQ(ps[0].value("作者编号").toLongLong(), 0);
    EXPECT_EQ(countOf(*store, "poet"), 1);
}

TEST_F(ClassicalImport, LongTitleIsCutAndKeptInTheAnnotation)
{
    const QString title = QString(25, QChar(0x6625));  // 50 bytes
    ASSERT_TRUE(importClassical(">" + title + "\nZS注\n").stored);
    const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 1);
    EXPECT_EQ(ps[0].value("题目").toString(), QString(20, QChar(0x6625)));
    EXPECT_EQ(ps[0].value("考证").toString(), "原题：" + title + "\n注");
    // The cut title finds the poem again.
    EXPECT_TRUE(importClassical(">" + title + "\nZS注\n").stored);
    EXPECT_EQ(countOf(*store, "poem"), 1);
}

TEST_F(ClassicalImport, DuplicateOptions)
{
    // The stored poem, then the same poem with new content lines after its
    // first sentence, a new annotation, impressions, source and genre.
    const QString first = QStringLiteral(">五绝·题\nZZ唐·甲\n第一句。\n旧。\nZS旧注\nGX旧想\nCC旧源\n");
    const QString again = QStringLiteral(">七绝·题\nZZ唐·甲\n第一句。\n新。\nZS新注\nGX新想\nCC新源\n");
    struct Case {
        const char *name;
        DuplicateOptions options;
        const char *content, *annotation, *impressions, *source, *genre;
    };
    const Case cases[] = {
        {"nothing checked: unchanged", {}, "第一句。\n旧。\n", "旧注", "旧想", "旧源", "五绝"},
        {"content only", {true, false, false, false}, "第一句。\n新。\n", "旧注", "旧想", "旧源", "五绝"},
        {"annotation and impressions", {false, true, true, false}, "第一句。\n旧。\n", "新注", "新想", "旧源", "五绝"},
        {"all", {false, false, false, true}, "第一句。\n新。\n", "新注", "新想", "新源", "七绝"},
        {"content wins over all", {true, false, false, true}, "第一句。\n新。\n", "旧注", "旧想", "旧源", "五绝"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempStore s;
        TextImportOptions o;
        o.fileName = writeText(dir, QStringLiteral("a.txt"), first);
        ASSERT_TRUE(importClassicalPoems(*s, o).stored);
        o.fileName = writeText(dir, QStringLiteral("b.txt"), again);
        o.duplicates = c.options;
        const TextImportResult r = importClassicalPoems(*s, o);
        ASSERT_TRUE(r.stored);
        EXPECT_EQ(r.notice.text, QStringLiteral("成功引入作品1首"));
        const QList<QVariantMap> ps = records(*s, QStringLiteral("poem"));
        ASSERT_EQ(ps.size(), 1);
        EXPECT_EQ(ps[0].value("内容").toString(), QString::fromUtf8(c.content));
        EXPECT_EQ(ps[0].value("考证").toString(), QString::fromUtf8(c.annotation));
        EXPECT_EQ(ps[0].value("感想").toString(), QString::fromUtf8(c.impressions));
        EXPECT_EQ(ps[0].value("出处").toString(), QString::fromUtf8(c.source));
        EXPECT_EQ(ps[0].value("体裁").toString(), QString::fromUtf8(c.genre));
    }
}

TEST_F(ClassicalImport, SameFileTwiceAndMarkedPoems)
{
    ASSERT_TRUE(importClassical(kJingyesi + kJingyesi).stored);  // the second copy is a duplicate
    EXPECT_EQ(countOf(*store, "poem"), 1);
    const TextImportResult again = importClassical(kJingyesi + kJingyesi);
    EXPECT_EQ(again.notice.text, QStringLiteral("成功引入作品2首"));
    EXPECT_EQ(countOf(*store, "poem"), 1);
    // A marked poem is not found while marked records are hidden.
    ASSERT_TRUE(store->db().run(QStringLiteral("UPDATE poem SET _del = 1")));
    ASSERT_TRUE(importClassical(kJingyesi).stored);
    EXPECT_EQ(countOf(*store, "poem"), 2);
    store->settings().setShowDeleted(true);
    ASSERT_TRUE(importClassical(kJingyesi).stored);
    EXPECT_EQ(countOf(*store, "poem"), 2);
}

TEST_F(ClassicalImport, ProgressMarks)
{
    // The mark rule: one more when int(i*50/n) reaches shown+1.
    int shown = 0;
    for (int i = 1; i <= 120; ++i)
        shown = progressMarks(i, 120, shown);
    EXPECT_EQ(shown, 50);
    shown = 0;
    for (int i = 1; i <= 10; ++i)  // 5, 10, 15 …: never shown + 1
        shown = progressMarks(i, 10, shown);
    EXPECT_EQ(shown, 0);
    shown = 0;
    for (int i = 1; i <= 30; ++i)  // 1, 3, 5 …: only the first
        shown = progressMarks(i, 30, shown);
    EXPECT_EQ(shown, 1);

    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral(">题%1\n句。\n").arg(i);
    TextImportOptions o;
    o.fileName = writeText(dir, QStringLiteral("p.txt"), text);
    QList<ImportProgress> seen;
    o.progress = [&](const ImportProgress &p) { seen << p; };
    ASSERT_TRUE(importClassicalPoems(*store, o).stored);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().line, 80);
    EXPECT_EQ(seen.last().marks, 50);
    EXPECT_EQ(seen.last().caption, QStringLiteral("文件\"%1\"共有80行，已处理80行").arg(o.fileName));
}

// Every refused file: its message, and the library as it was.
TEST_F(ClassicalImport, BadInputTable)
{
    addPoem(*store, {{"题目", "旧诗"}, {"作者", "某"}, {"内容", "旧。"}});
    QByteArray binary;
    for (int i = 0; i < 2048; ++i)
        binary += char((i * 37 + 11) & 0xFF);
    // Zero bytes in every other place but no text in either order.
    QByteArray zeros;
    for (int i = 0; i < 512; ++i)
        zeros += char(i % 7 + 1), zeros += char(0);
    const QByteArray wide = QByteArray(100 * 1024, 'x') + "\n";
    const struct {
        const char *name;
        QString file;  // file name in the temporary folder
        QByteArray bytes;
        bool write;
        QString message;  // with %1 for the path
        Notice::Kind kind;
    } cases[] = {
        {"binary", "bin.txt", binary, true, "文件“%1”不是文本文件（含有二进制数据），无法引入。",
         Notice::Kind::Exclamation},
        {"control characters between zero bytes", "zeros.txt", zeros, true,
         "文件“%1”不是文本文件（含有二进制数据），无法引入。", Notice::Kind::Exclamation},
        {"a 100 kB line without a title", "wide.txt", wide, true, "题目分隔符：> 在文件：\"%1\"中不存在，请重新设定",
         Notice::Kind::Exclamation},
        {"no title separator", "none.txt", QStringLiteral("床前明月光。\n").toUtf8(), true,
         "题目分隔符：> 在文件：\"%1\"中不存在，请重新设定", Notice::Kind::Exclamation},
        {"empty", "empty.txt", QByteArray(), true, "文件“%1”是空的，没有可引入的诗词。", Notice::Kind::Exclamation},
        {"only blank lines", "blank.txt", QByteArray(" \r\n\t\r\n"), true, "文件“%1”是空的，没有可引入的诗词。",
         Notice::Kind::Exclamation},
        {"gone before it is read", "gone.txt", QByteArray(), false, "无法读取文件“%1”：文件不存在或不能打开。",
         Notice::Kind::Exclamation},
        {"not a txt name", "poems.zip", QByteArray(">题\n"), true,
         "您所要引入的文件不是文本文件，无法处理。如果压缩文件请先解压！", Notice::Kind::Information},
    };
    const QList<QVariantMap> before = records(*store, QStringLiteral("poem"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextImportOptions o;
        o.fileName = c.write ? writeBytes(dir, c.file, c.bytes) : dir.filePath(c.file);
        const TextImportResult r = importClassicalPoems(*store, o);
        EXPECT_FALSE(r.stored);
        EXPECT_EQ(r.notice.text, c.message.contains("%1") ? c.message.arg(o.fileName) : c.message);
        EXPECT_EQ(r.notice.kind, c.kind);
        EXPECT_EQ(records(*store, QStringLiteral("poem")), before);
        EXPECT_EQ(countOf(*store, "poet"), 0);
    }
    // An empty title separator counts as absent.
    TextImportOptions o;
    o.fileName = writeText(dir, QStringLiteral("ok.txt"), kJingyesi);
    o.markers.title = QStringLiteral("  ");
    EXPECT_EQ(importClassicalPoems(*store, o).notice.text,
              QStringLiteral("题目分隔符： 在文件：\"%1\"中不存在，请重新设定").arg(o.fileName));
}

TEST_F(ClassicalImport, FailureHalfWayLeavesTheTablesAsTheyWere)
{
    addPoem(*store, {{"题目", "旧诗"}, {"作者", "某"}, {"内容", "旧。"}});
    const QList<QVariantMap> poems = records(*store, QStringLiteral("poem"));
    // The third poem cannot be written (as on a full disk).
    ASSERT_TRUE(store->db().exec(
        QStringLiteral("CREATE TEMP TRIGGER full BEFORE INSERT ON main.poem "
                       "WHEN (SELECT count(*) FROM main.poem) >= 3 BEGIN SELECT RAISE(ABORT, 'disk is full'); END")));
    const TextImportResult r = importClassical(kJingyesi + kChunxiao + QStringLiteral(">三\n三。\n"));
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.notice.kind, Notice::Kind::Stop);
    EXPECT_EQ(r.notice.text, QStringLiteral("引入失败：disk is full\n诗词库保持引入前的样子，本次没有存入任何诗词。"));
    EXPECT_EQ(records(*store, QStringLiteral("poem")), poems);
    EXPECT_EQ(countOf(*store, "poet"), 0);
    EXPECT_EQ(store->db().transactionDepth(), 0);
}

TEST_F(ClassicalImport, Utf8AndGbkFilesReadAlike)
{
    TextImportOptions o;
    o.fileName = writeText(dir, QStringLiteral("u.txt"), kJingyesi, true);
    ASSERT_TRUE(importClassicalPoems(*store, o).stored);
    o.fileName = writeBytes(dir, QStringLiteral("g.txt"), "\xEF\xBB\xBF" + kJingyesi.toUtf8());
    ASSERT_TRUE(importClassicalPoems(*store, o).stored);
    o.fileName = writeText(dir, QStringLiteral("gbk.txt"), QString(kJingyesi).replace("\n", "\r\n"), false);
    ASSERT_TRUE(importClassicalPoems(*store, o).stored);
    const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 1);
    EXPECT_EQ(ps[0].value("内容").toString(), QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n"));
}

// A file in any encoding stores the same poem, and the report names the
// encoding.  A UTF-16 file without its mark has zero bytes from the start:
// it is read whole all the same, past the first MiB.
TEST_F(ClassicalImport, EveryEncodingStoresTheSamePoem)
{
    using qinvera::testing::encodedWith;
    const QString poem =
        QStringLiteral(">五絕·靜夜思\nZZ唐·李白\n床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。\n");
    const struct {
        const char *name;
        QByteArray bytes;
        const char *readIn;
    } cases[] = {
        {"UTF-8", encodedWith(poem, "UTF-8"), "按 UTF-8 编码读入"},
        {"UTF-16LE with its mark", "\xFF\xFE" + encodedWith(poem, "UTF-16LE"), "按 UTF-16LE 编码读入"},
        {"UTF-16BE", encodedWith(poem, "UTF-16BE"), "按 UTF-16BE 编码读入"},
        {"Big5", encodedWith(poem, "BIG5"), "按 Big5 编码读入"},
        {"GB18030", encodedWith(poem, "GB18030"), "按 GB18030 编码读入"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextImportOptions o;
        o.fileName = writeBytes(dir, QStringLiteral("poem.txt"), c.bytes);
        const TextImportResult r = importClassicalPoems(*store, o);
        ASSERT_TRUE(r.stored) << r.notice.text.toStdString();
        EXPECT_EQ(r.notice.text, QStringLiteral("成功引入作品1首"));
        EXPECT_EQ(r.readIn, QString::fromUtf8(c.readIn));
        // The same poem again: a duplicate, not a second poem.
        const QList<QVariantMap> ps = records(*store, QStringLiteral("poem"));
        ASSERT_EQ(ps.size(), 1);
        EXPECT_EQ(ps[0].value("题目").toString(), QStringLiteral("靜夜思"));
        EXPECT_EQ(ps[0].value("作者").toString(), QStringLiteral("李白"));
        EXPECT_EQ(ps[0].value("内容").toString(),
                  QStringLiteral("床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。\n"));
    }

    QString many;
    const QString line = QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。");
    for (int i = 0; i < 6000; ++i)
        many += QStringLiteral(">题%1\n").arg(i) + line + line + line + line + QLatin1Char('\n');
    const QByteArray bytes = encodedWith(many, "UTF-16LE");
    ASSERT_GT(bytes.size(), 1 << 20);
    TextImportOptions o;
    o.fileName = writeBytes(dir, QStringLiteral("many.txt"), bytes);
    const TextImportResult r = importClassicalPoems(*store, o);
    ASSERT_TRUE(r.stored) << r.notice.text.toStdString();
    EXPECT_EQ(r.poems, 6000);
    EXPECT_EQ(r.readIn, QStringLiteral("按 UTF-16LE 编码读入"));
    EXPECT_EQ(countOf(*store, "poem"), 6001);
}

using MemberImport = Fixture;

TEST_F(MemberImport, GenreMemberNumberAndOverwrite)
{
    ASSERT_GT(store->area("poemuser").append({{"姓名", "张三"}}), 0);
    const qint64 number = records(*store, "poemuser")[0].value("作者编号").toLongLong();
    TextImportOptions o;
    o.fileName = writeText(dir, QStringLiteral("m.txt"),
                           QStringLiteral(">登楼\n白日依山尽，\n黄河入海流。\n欲穷千里目，\n更上一层楼。\n"
                                          ">两行\n白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n>空\n"));
    o.chosenName = QStringLiteral("张三");
    TextImportResult r = importMemberPoems(*store, o);
    ASSERT_TRUE(r.stored);
    EXPECT_EQ(r.notice.kind, Notice::Kind::Plain);
    EXPECT_EQ(r.notice.text, QStringLiteral("成功引入张三的作品3首"));
    QList<QVariantMap> ps = records(*store, QStringLiteral("userpoem"));
    ASSERT_EQ(ps.size(), 3);
    EXPECT_EQ(ps[0].value("体裁").toString(), QStringLiteral("五绝"));
    EXPECT_EQ(ps[0].value("作者").toString(), QStringLiteral("张三"));
    EXPECT_EQ(ps[0].value("第一句").toString(), QStringLiteral("白日依山尽，"));
    EXPECT_EQ(ps[1].value("体裁").toString(), QString());
    EXPECT_EQ(ps[2].value("第一句").toString(), QString());
    for (const QVariantMap &p : ps)
        EXPECT_EQ(p.value("作者编号").toLongLong(), number);

    // Again, without a member chosen but the author named in the file:
    // every poem is overwritten in place, its number now 0.
    ASSERT_TRUE(store->db().run(QStringLiteral("UPDATE userpoem SET 感想 = '留着'")));
    o.chosenName.clear();
    o.markers.author = QStringLiteral("ZZ");
    o.fileName = writeText(dir, QStringLiteral("m2.txt"), QStringLiteral(">登楼\nZZ张三\n白日依山尽，\n改了。\n"));
    r = importMemberPoems(*store, o);
    ASSERT_TRUE(r.stored);
    ps = records(*store, QStringLiteral("userpoem"));
    ASSERT_EQ(ps.size(), 3);
    EXPECT_EQ(ps[0].value("内容").toString(), QStringLiteral("白日依山尽，\n改了。\n"));
    EXPECT_EQ(ps[0].value("体裁").toString(), QStringLiteral("词"));
    EXPECT_EQ(ps[0].value("作者编号").toLongLong(), 0);
    EXPECT_EQ(ps[0].value("感想").toString(), QStringLiteral("留着"));
}

TEST_F(MemberImport, NoTitleSeparatorMessageHasNoQuotes)
{
    TextImportOptions o;
    o.fileName = writeText(dir, QStringLiteral("m.dat"), QStringLiteral("一句。\n"));
    const TextImportResult r = importMemberPoems(*store, o);
    EXPECT_FALSE(r.stored);
    EXPECT_EQ(r.notice.text, QStringLiteral("题目分隔符：> 在文件：%1中不存在，请重新设定").arg(o.fileName));
    EXPECT_EQ(countOf(*store, "userpoem"), 0);
}
