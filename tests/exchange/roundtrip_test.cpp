// The importable text export read back by the text import gives the poems
// as they are stored, field by field: what the format would read otherwise
// (a ">" or another marker inside a text, blanks at a line's end, empty
// lines, a poem laid out one clause per line, a line longer than the reader
// takes at once) is written as lines taken as they stand, and a character
// GB18030 does not hold makes the file UTF-8.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "exchange/poemtext.h"
#include "exchange/textexport.h"
#include "exchange/textimport.h"
#include "exchangefixture.h"
#include "store/text.h"
#include "store/textfile.h"

using namespace qinvera;
using namespace qinvera::exchange;
using namespace qinvera::testing;

namespace {

struct Case {
    const char *what;
    QVariantMap fields;
};

QList<Case> cases()
{
    const QString longLine = QString(700, QChar(0x6708)) + QStringLiteral("。");  // 1,402 bytes: over a line
    return {
        {"a > inside the text", {{"题目", "耍孩儿"}, {"作者", "甲"}, {"内容", "迤‹辶里>即迷失，\n谁知>路远。\n"}}},
        {"markers inside the text and blocks",
         {{"题目", "标记"},
          {"作者", "乙"},
          {"内容", "ZZ不是作者。\nZS不是注释。\n"},
          {"考证", "注里有GX和CC"},
          {"感想", "感想里\n>不是题目"}}},
        {"a trailing blank", {{"题目", "空白"}, {"作者", "丙"}, {"内容", "床前明月光， \n疑是地上霜。 "}}},
        {"one clause per line",
         {{"题目", "静夜思"}, {"作者", "李白"}, {"内容", "床前明月光，\n疑是地上霜。\n举头望明月，\n低头思故乡。\n"}}},
        {"empty lines inside",
         {{"题目", "空行"}, {"作者", "丁"}, {"内容", "一句。\n\n二句。\n"}, {"出处", "甲\n\n乙"}}},
        {"a line over the reader's width", {{"题目", "长句"}, {"作者", "戊"}, {"内容", longLine + "\n"}}},
        {"a line that starts with the verbatim mark",
         {{"题目", "反斜"}, {"作者", "己"}, {"内容", "\\=不是标记。\n\\+也不是。\n"}}},
        {"the title and era marks at a line's start",
         {{"题目", "标记行"}, {"作者", "辛"}, {"内容", "\\>不是题目。\n\\@年代照录\n"}}},
        // The source's line would start the annotation again beside an
        // annotation taken as it stands.
        {"another block's marker in a block line",
         {{"题目", "块中标记"}, {"作者", "癸"}, {"内容", "一句。\n"}, {"考证", "CC注\n二"}, {"出处", "出ZSCC注"}}},
        {"blanks at both ends of a title", {{"题目", " 春 晓 "}, {"作者", "壬"}, {"内容", "春眠不觉晓。\n"}}},
        // One name, three eras: each poem keeps its own, also against the
        // era the library already has for the name.
        {"an author's first era", {{"题目", "甲篇"}, {"作者", "无名氏"}, {"年代", "唐"}, {"内容", "一。\n"}}},
        {"the same author, another era", {{"题目", "乙篇"}, {"作者", "无名氏"}, {"年代", "宋"}, {"内容", "二。\n"}}},
        {"the same author, no era", {{"题目", "丙篇"}, {"作者", "无名氏"}, {"内容", "三。\n"}}},
        {"a private-use character", {{"题目", "黄\uE78D田"}, {"作者", "庚"}, {"内容", "黄\uE78D田里。\n"}}},
        {"a plain poem",
         {{"题目", "登鹳雀楼"},
          {"作者", "王之涣"},
          {"年代", "唐"},
          {"体裁", "五绝"},
          {"内容", "白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n"},
          {"考证", "一作朱斌诗"},
          {"感想", "登高望远"},
          {"出处", "全唐诗"}}},
    };
}

const QStringList kCompared = {"题目", "作者", "年代", "体裁", "内容", "考证", "感想", "出处", "第一句"};

}  // namespace

TEST(TextRoundTrip, ImportableExportReadsBackFieldByField)
{
    TempStore from;
    for (const Case &c : cases()) {
        QVariantMap v = c.fields;
        v.insert("第一句", store::text::firstSentence(v.value("内容").toString()));
        ASSERT_GT(from->poem().append(v), 0) << c.what;
    }
    QTemporaryDir dir;
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("all.txt"));
    o.wholeSelection = true;
    from->poem().clearFilter();
    const TextExportResult written = exportText(from->poem(), o);
    ASSERT_TRUE(written.written) << written.notice.text.toStdString();
    // The private-use character is not held by GB18030 the same way: UTF-8,
    // and the notice says so.
    EXPECT_TRUE(written.notice.text.contains(QStringLiteral("UTF-8"))) << written.notice.text.toStdString();

    TempStore to;
    ASSERT_GT(to->area("poet").append({{"作者", "无名氏"}, {"年代", "元"}}), 0);
    TextImportOptions io;
    io.fileName = o.fileName;
    const TextImportResult r = importClassicalPoems(*to, io);
    ASSERT_TRUE(r.stored) << r.notice.text.toStdString();
    const QList<QVariantMap> sent = records(*from, QStringLiteral("poem"));
    const QList<QVariantMap> back = records(*to, QStringLiteral("poem"));
    ASSERT_EQ(back.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(cases()[i].what);
        for (const QString &f : kCompared)
            EXPECT_EQ(back[i].value(f).toString().toStdString(), sent[i].value(f).toString().toStdString())
                << f.toStdString();
    }
    // Read twice, the file adds nothing: every poem is found as itself.
    const TextImportResult again = importClassicalPoems(*to, io);
    ASSERT_TRUE(again.stored);
    EXPECT_EQ(again.added, 0);
}

// Inside a "CC" block a "GX" line starts the impressions and adds nothing
// to the source (and the other way round).
TEST(TextRoundTrip, ABlockMarkerEndsTheBlockBefore)
{
    ClassicalReader reader{Markers{}};
    TextPoem p;
    for (const char *line : {">题", "ZZ某", "一句。", "CC出处一", "出处二", "GX感想一", "感想二", "ZS注一"})
        reader.feed(QString::fromUtf8(line), &p);
    p = reader.finish();
    EXPECT_EQ(p.source, QStringLiteral("出处一\n出处二"));
    EXPECT_EQ(p.impressions, QStringLiteral("感想一\n感想二"));
    EXPECT_EQ(p.annotation, QStringLiteral("注一"));
    EXPECT_EQ(p.content, QStringLiteral("一句。\n"));
}

// An author the import makes takes the number the file gives it while no
// author has that number; an author already there keeps its own.  The file
// gives each author's number once.
TEST(TextRoundTrip, AnAuthorMadeByTheImportTakesTheNumberItHad)
{
    TempStore from;
    const struct {
        const char *author;
        qint64 number;
    } poems[] = {{"李白", 5}, {"李白", 5}, {"杜甫", 2}, {"王维", 3}};
    int n = 0;
    for (const auto &p : poems)
        ASSERT_GT(from->poem().append({{"题目", QStringLiteral("第%1首").arg(++n)},
                                       {"作者", QString::fromUtf8(p.author)},
                                       {"作者编号", p.number},
                                       {"内容", "一句。\n"}}),
                  0);
    QTemporaryDir dir;
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("n.txt"));
    o.wholeSelection = true;
    from->poem().clearFilter();
    ASSERT_TRUE(exportText(from->poem(), o).written);
    QFile f(o.fileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(store::decodeText(f.readAll()).count(kAuthorNumber), 3);

    TempStore to;
    ASSERT_GT(to->area("poet").append({{"作者", "王维"}}), 0);  // number 1
    ASSERT_GT(to->area("poet").append({{"作者", "张三"}}), 0);  // number 2: 杜甫's is taken
    TextImportOptions io;
    io.fileName = o.fileName;
    ASSERT_TRUE(importClassicalPoems(*to, io).stored);
    QStringList got;
    for (const QVariantMap &p : records(*to, QStringLiteral("poem")))
        got << p.value("作者").toString() + p.value("作者编号").toString();
    // 李白 takes 5; 杜甫 the next number after the highest, 6; 王维 keeps 1.
    EXPECT_EQ(got, (QStringList{"李白5", "李白5", "杜甫6", "王维1"}));
    QStringList poets;
    for (const QVariantMap &p : records(*to, QStringLiteral("poet")))
        poets << p.value("作者").toString() + p.value("作者编号").toString();
    EXPECT_EQ(poets, (QStringList{"王维1", "张三2", "李白5", "杜甫6"}));
}
