// Extract verses, the pinyin line, the print layouts and the grid model.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "browser/browserwindow.h"
#include "browser/extractverses.h"
#include "browser/poemgridmodel.h"
#include "browser/printlayouts.h"
#include "browserfixture.h"
#include "framework/printlayout.h"
#include "pinyin/pinyinline.h"
#include "search/quicksearch.h"

using namespace qinvera;
using namespace qinvera::search;
using namespace qinvera::pinyin;
using namespace qinvera::browser;
using qinvera::testing::BrowserFixture;

// Checks the helpers around the browser on a small library that the fixture builds: the verse
// export, the character at the caret and its pinyin, the printable layouts and the grid's model.
// Most tests add poems, set a filter on the shared record set and then call the helper, which
// works on the records that filter leaves. File dialogs are answered from a scripted prompt, so a
// path has to be queued before the call that asks for it, and an empty queue acts as a cancelled
// dialog.
TEST_F(BrowserFixture, ExtractVersesListsContentLinesOnceEach)
{
    addLibrary();
    // 月 stands twice in this single line, yet the export below lists it once. The title holds 月
    // too but adds no line, so the total is 3: two lines of 静夜思 and this one.
    addPoem(QStringLiteral("月夜"), QStringLiteral("杜甫"), QStringLiteral("月明月暗时"), QStringLiteral("唐"));
    EXPECT_TRUE(poem().setFilter(quickSearchCondition(QStringLiteral("月"), QStringLiteral("全部"))));
    // Parking on the last record makes the later comparison meaningful: the export has to put the
    // record pointer back where it was.
    poem().goLast();
    const qint64 back = poem().recno();
    const QString path = store.dir.filePath(QStringLiteral("verses.txt"));
    prompt.queueFile(path);
    extractVersesToFile(*store, prompt, QDate(2024, 3, 5));

    EXPECT_EQ(poem().recno(), back);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts mean that no line feed stands without its carriage return. Counting raw bytes
    // works because GB18030 never uses the value of a line feed inside a longer character.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line end is CR LF";
    const ExtractedVerses v = extractVerses(*store, poem().filter(), QStringLiteral("月"), QDate(2024, 3, 5));
    // The call to arg binds before the plus signs, so the filter text fills the placeholder of the
    // first literal alone.
    const QString want = QStringLiteral("符合条件【%1】的诗句如下：\r\n\r\n").arg(poem().filter()) +
                         QStringLiteral("床前明月光，疑是地上霜。---李白(唐)  《静夜思》\r\n"
                                        "举头望明月，低头思故乡。---李白(唐)  《静夜思》\r\n"
                                        "月明月暗时---杜甫(唐)  《月夜》\r\n"
                                        "\r\n以上诗词共3句，由【Qinvera】软件整理 ") +
                         kProductSite + QStringLiteral("\r\n") + QString(40, QLatin1Char(' ')) +
                         QStringLiteral("2024.03.05");
    EXPECT_EQ(v.text, want);
    EXPECT_EQ(v.lines, 3);
    EXPECT_EQ(prompt.texts().last(), QStringLiteral("文件【%1】生成完毕！").arg(path));
    QStringDecoder gb("GB18030");
    // The decoder is looked up by name and not every Qt build knows GB18030, so its validity is
    // settled before decoding.
    ASSERT_TRUE(gb.isValid());
    EXPECT_EQ(QString(gb.decode(bytes)), want) << "the file holds the text in GB18030";
}

TEST_F(BrowserFixture, ExtractVersesOutcomes)
{
    addLibrary();
    // This call has to precede the first setFilter, since it covers a record set without any
    // condition.
    extractVersesToFile(*store, prompt);  // no condition: nothing at all
    EXPECT_TRUE(poem().setFilter(QStringLiteral("作者=\"李白\"")));
    extractVersesToFile(*store, prompt);  // no content condition: nothing
    // The prompt logs each request, so an empty log shows that neither call got as far as the file
    // dialog.
    EXPECT_TRUE(prompt.entries.isEmpty());

    EXPECT_TRUE(poem().setFilter(QStringLiteral("\"月\"$内容")));
    extractVersesToFile(*store, prompt);  // cancelled file dialog: nothing written, no notice
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries[0].message.title, QStringLiteral("输入文本文件名"));

    // The parent folders don't exist, so opening the file fails whatever rights the user running
    // the test has.
    const QString bad = store.dir.filePath(QStringLiteral("no/such/dir/x.txt"));
    prompt.queueFile(bad);
    extractVersesToFile(*store, prompt);
    EXPECT_EQ(prompt.entries.last().kind, store::ScriptedPrompt::Kind::Transient);
    EXPECT_EQ(prompt.entries.last().message.text, QStringLiteral("不能打开或创建文件：%1").arg(bad));
}

TEST(BrowserPinyin, CharacterAtCaret)
{
    const QString t = QStringLiteral("床前𠀀月");  // 𠀀 lies outside the basic plane
    // Positions count UTF-16 units: 𠀀 fills 2 and 3, so caret 4 must yield the whole pair and
    // caret 5 yields 月. Equal selection ends mean no selection, and the character before the caret
    // counts. A real selection wins over the caret: {5, 1, 4} gives 前 at position 1, not 月.
    struct Case {
        int caret, selStart, selEnd;
        QString want;
    } cases[] = {
        {0, 0, 0, ""},   {1, 1, 1, "床"}, {2, 2, 2, "前"},
        {4, 4, 4, "𠀀"}, {5, 5, 5, "月"}, {5, 1, 4, "前"},  // the selection's first character
        {1, 4, 1, "前"},                                    // selected backwards
    };
    for (const Case &c : cases)
        EXPECT_EQ(characterAtCaret(t, c.caret, c.selStart, c.selEnd), c.want) << c.caret;
}

TEST_F(BrowserFixture, PinyinLine)
{
    // The stored reading ends in a space and dyz is empty. The expected line still has exactly one
    // space after yuè, while 行, stored without one, gets a space between its two readings.
    EXPECT_GT(store->area(QStringLiteral("py")).append({{"hz", "月"}, {"py", "yuè "}, {"dyz", ""}}), 0);
    EXPECT_GT(store->area(QStringLiteral("py")).append({{"hz", "行"}, {"py", "xíng"}, {"dyz", "háng"}}), 0);
    store->settings().setEquality(store::TextEquality::Prefix);
    EXPECT_EQ(pinyinLine(*store, QStringLiteral("月")), QStringLiteral("月yuè "));
    EXPECT_EQ(pinyinLine(*store, QStringLiteral("行")), QStringLiteral("行xíng háng"));
    EXPECT_EQ(pinyinLine(*store, QStringLiteral("霜")), QStringLiteral("霜：拼音未查到!"));
    // An empty character gives an empty line rather than the message for a reading that wasn't
    // found.
    EXPECT_EQ(pinyinLine(*store, QString()), QString());
}

TEST_F(BrowserFixture, PrintLayoutsCoverTheRecordSetAndHonourTheOptions)
{
    addLibrary();
    poem().goFirst();
    // replace writes to the current record, hence goFirst before it. That poem must also pass the
    // filter set next, or its two texts couldn't appear in the full layout.
    EXPECT_TRUE(poem().replace(
        {{QStringLiteral("考证"), QStringLiteral("考证文字")}, {QStringLiteral("感想"), QStringLiteral("感想文字")}}));
    EXPECT_TRUE(poem().setFilter(QStringLiteral("体裁=\"五绝\"")));
    PrintOptions all;
    all.alignment = 3;
    const QString full = layoutHtml(*store, Layout::PoemMain, all);
    EXPECT_TRUE(full.contains(QStringLiteral("考证文字")));
    EXPECT_TRUE(full.contains(QStringLiteral("align=\"center\"")));
    EXPECT_FALSE(full.contains(QStringLiteral("月下"))) << "outside the record set";
    // The values fill the members in declaration order: three switches off, then alignment 1.
    // Reordering the members of PrintOptions would change what this tests.
    PrintOptions none{false, false, false, 1};
    const QString bare = layoutHtml(*store, Layout::PoemMain, none);
    EXPECT_FALSE(bare.contains(QStringLiteral("考证文字")));
    EXPECT_FALSE(bare.contains(QStringLiteral("感想文字")));

    const QString toc = layoutHtml(*store, Layout::PoemMl, all);
    EXPECT_TRUE(toc.contains(QStringLiteral("共3首")));

    // The same layouts through the framework's registry, as the 打印 button prints them.
    browser::registerBrowserHooks();
    const QString viaFramework = store.dir.filePath(QStringLiteral("framework.pdf"));
    // The framework finds the layout by its registered name, so the hooks must be registered
    // before this call.
    ASSERT_TRUE(framework::saveLayoutPdf(ctx, QStringLiteral("reports\\poemml"), viaFramework));
    EXPECT_GT(QFile(viaFramework).size(), 1000);

    for (Layout l : {Layout::PoemMain, Layout::PoemMl}) {
        auto doc = renderLayout(*store, l, all);
        const QString pdf = store.dir.filePath(QStringLiteral("layout%1.pdf").arg(int(l)));
        ASSERT_TRUE(saveLayoutPdf(*doc, pdf));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    }
}

TEST_F(BrowserFixture, GridModelReadsLazilyAndFollowsTheRecordSet)
{
    // One transaction around the 3000 appends spares a commit for each of them.
    EXPECT_TRUE(store->db().begin());
    for (int i = 0; i < 3000; ++i)
        addPoem(QStringLiteral("题%1").arg(i), i % 2 ? QStringLiteral("甲") : QStringLiteral("乙"),
                QStringLiteral("文"));
    EXPECT_TRUE(store->db().commit());
    PoemGridModel model(poem());
    // In Warning mode the tester logs a broken model rule without failing the test, so the output
    // has to be read to notice one.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 3000);
    // Asking for the last row straight away shows that the model can jump there without reading
    // the blocks in between.
    EXPECT_EQ(model.index(2999, PoemGridModel::TitleColumn).data().toString(), QStringLiteral("题2999"));
    EXPECT_LE(model.blocksRead(), 3) << "only the blocks looked at are read";
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("题目"));

    EXPECT_TRUE(poem().setFilter(QStringLiteral("作者=\"甲\"")));
    model.reload();
    EXPECT_EQ(model.rowCount(), 1500);
    // Poem i becomes record i + 1, and odd i belong to 甲, so the filtered rows are records 2, 4, 6
    // and so on. Record 4 is therefore row 1, and record 3, by 乙, has no row.
    EXPECT_EQ(model.rowOf(4), 1);
    EXPECT_EQ(model.rowOf(3), -1);
    // The second argument is a guess at the row. It may speed up the search but must not alter the
    // answer, whether it is one row off or far away.
    EXPECT_EQ(model.rowOf(4, 0), 1) << "a neighbour of the hint";
    EXPECT_EQ(model.rowOf(4, 900), 1) << "a wrong hint falls back to the position query";
    EXPECT_EQ(model.recnoAt(1), 4);

    EXPECT_TRUE(poem().goTo(4));
    // mark acts on the current record, which is why goTo comes first.
    EXPECT_TRUE(poem().mark());
    // With deleted records shown, the marked one stays in the record set, so row 1 is still record
    // 4 after the reload.
    store->settings().setShowDeleted(true);
    model.reload();
    EXPECT_TRUE(model.isMarked(1));
    EXPECT_NE(model.index(1, PoemGridModel::MarkColumn).data(Qt::BackgroundRole),
              model.index(0, PoemGridModel::MarkColumn).data(Qt::BackgroundRole));
}
