// Printing the browser's record set page by page: the layout in blocks of
// records, the pages painted a block at a time, the progress and the cancel.
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "browser/printlayouts.h"
#include "browserfixture.h"
#include "framework/pagedprint.h"

using namespace qinvera;
using namespace qinvera::browser;

namespace {

struct PagedPrint : qinvera::testing::BrowserFixture {
    void addPoems(int n)
    {
        for (int i = 1; i <= n; ++i)
            addPoem(QStringLiteral("题%1").arg(i), QStringLiteral("作者%1").arg(i % 7),
                    QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"));
    }
    static int count(const QString &html, const QString &what) { return int(html.count(what)); }
    // The records of a catalogue block: its rows that begin with a number.
    static int catalogueRows(const QString &html)
    {
        return int(html.count(QRegularExpression(QStringLiteral("<tr><td>\\d"))));
    }
    QString pdfPath() const { return store.dir.filePath(QStringLiteral("out.pdf")); }
};

}  // namespace

TEST_F(PagedPrint, BlocksHoldAtMostTheirSizeAndTogetherEveryRecordOnce)
{
    addPoems(45);
    for (const Layout layout : {Layout::PoemMain, Layout::PoemMl}) {
        framework::LayoutBlocks b = layoutBlocks(*store, layout, PrintOptions{}, 20);
        EXPECT_EQ(b.total, 45);
        QList<int> sizes;
        QString html, last;
        while (b.next(&html)) {
            sizes << (layout == Layout::PoemMl ? catalogueRows(html) : count(html, QStringLiteral("<h2")));
            EXPECT_TRUE(html.startsWith(QStringLiteral("<html>"))) << "each block is a whole page";
            EXPECT_TRUE(html.endsWith(QStringLiteral("</html>")));
            if (layout == Layout::PoemMl)  // each block carries the heading row
                EXPECT_EQ(count(html, QStringLiteral("<b>题目</b>")), 1);
            last = html;
        }
        EXPECT_EQ(sizes, (QList<int>{20, 20, 5}));
        EXPECT_EQ(b.done(), 45);
        if (layout == Layout::PoemMl) {
            EXPECT_TRUE(last.contains(QStringLiteral("共45首")));
            EXPECT_TRUE(last.contains(QStringLiteral("<tr><td>45</td>")));  // the numbering goes on across blocks
        }
    }
}

TEST_F(PagedPrint, BlocksFollowTheConditionOfTheRecordSet)
{
    addPoems(30);
    ASSERT_TRUE(poem().setFilter(QStringLiteral("作者=\"作者3\"")));
    framework::LayoutBlocks b = layoutBlocks(*store, Layout::PoemMl, PrintOptions{}, 2);
    EXPECT_EQ(b.total, 4);  // 题3, 题10, 题17, 题24
    QString all, html;
    while (b.next(&html))
        all += html;
    EXPECT_EQ(count(all, QStringLiteral("<td>作者3</td>")), 4);
    EXPECT_EQ(catalogueRows(all), 4);
}

TEST_F(PagedPrint, PrintsEveryPageToAPdfWithItsProgress)
{
    addPoems(60);
    framework::LayoutBlocks b = layoutBlocks(*store, Layout::PoemMain, PrintOptions{}, 25);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath());
    QList<qint64> done;
    int lastPage = 0;
    const framework::PagedPrintOutcome o = framework::printBlocks(b, printer, [&](qint64 d, qint64 total, int pages) {
        EXPECT_EQ(total, 60);
        EXPECT_EQ(pages, lastPage + 1);
        lastPage = pages;
        done << d;
        return true;
    });
    EXPECT_FALSE(o.cancelled);
    // A poem of two lines with its heading takes well under a page: 60
    // poems need more than 3 pages, and each block of 25 starts a page.
    EXPECT_GT(o.pages, 3);
    EXPECT_EQ(done.size(), o.pages);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), 60);
    QFile pdf(pdfPath());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ")), o.pages) << "the pages of the file";
}

TEST_F(PagedPrint, CancelStopsAtThePageAndAPreviewStopsAtItsLimit)
{
    addPoems(60);
    {
        framework::LayoutBlocks b = layoutBlocks(*store, Layout::PoemMain, PrintOptions{}, 10);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        const auto o = framework::printBlocks(b, printer, [](qint64, qint64, int pages) { return pages < 3; });
        EXPECT_TRUE(o.cancelled);
        EXPECT_EQ(o.pages, 3);
        EXPECT_LT(b.done(), 60);  // the rest of the records were never read
    }
    {
        framework::LayoutBlocks b = layoutBlocks(*store, Layout::PoemMain, PrintOptions{}, 10);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        const auto o = framework::printBlocks(b, printer, {}, 2);
        EXPECT_FALSE(o.cancelled);
        EXPECT_TRUE(o.limited);
        EXPECT_EQ(o.pages, 2);
    }
}
