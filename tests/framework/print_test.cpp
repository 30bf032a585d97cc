// Print layouts rendered by one function, the print button by the print
// options, PDF output, and the progress window.
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "formfixture.h"
#include "framework/printlayout.h"
#include "framework/recordtoolbar.h"
#include "framework/waitwindow.h"
#include "store/systemsettings.h"

using namespace qinvera;
using namespace qinvera::testing;

namespace {

class PrintTest : public ::testing::Test, public FormFixture {
protected:
    void SetUp() override
    {
        seed({QStringLiteral("论词")});
        framework::registerLayout(QStringLiteral("testcs"), [](shell::Context &c) {
            store::WorkArea &a = c.store().area(QStringLiteral("poemcs"));
            return QStringLiteral("<p align=\"%1\">%2</p>")
                .arg(framework::alignmentOf(c.state().printAlignment),
                     framework::htmlText(a.text(QStringLiteral("文章题目"))));
        });
    }
};

TEST_F(PrintTest, ALayoutRendersFromTheCurrentRecordAndSavesAsPdf)
{
    EXPECT_EQ(framework::layoutName(QStringLiteral("reports\\TestCS")), QStringLiteral("testcs"));
    auto doc = framework::renderLayout(ctx, QStringLiteral("reports\\testcs"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("论词"));
    ctx.state().printAlignment = 3;
    EXPECT_TRUE(framework::layoutHtml(ctx, QStringLiteral("testcs")).contains(QStringLiteral("center")));

    const QString pdf = store->homeDir() + QStringLiteral("/论词.pdf");
    ASSERT_TRUE(framework::saveLayoutPdf(ctx, QStringLiteral("testcs"), pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    EXPECT_EQ(framework::renderLayout(ctx, QStringLiteral("reports\\nosuch")), nullptr);
    EXPECT_EQ(framework::htmlText(QStringLiteral("a<b\r\nc")), QStringLiteral("a&lt;b<br/>c"));
}

TEST_F(PrintTest, ThePrintButtonFollowsThePrintOptions)
{
    TitleForm f(ctx);
    f.show();
    f.recordToolbar()->previewButton->click();
    EXPECT_TRUE(runner.shown.isEmpty()) << "no layout: nothing";

    f.printLayout = QStringLiteral("reports\\testcs");
    (void)store->systemSettings().updateFields({{QStringLiteral("打印方式"), 1}});
    f.recordToolbar()->previewButton->click();
    ASSERT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(runner.classes[0], QStringLiteral("QPrintPreviewDialog")) << "打印方式 1: the preview";
    EXPECT_TRUE(f.recordToolbar()->isVisible()) << "the toolbar comes back after the preview";

    (void)store->systemSettings().updateFields({{QStringLiteral("打印方式"), 2}});
    f.recordToolbar()->previewButton->click();
    ASSERT_EQ(runner.shown.size(), 2);
    EXPECT_EQ(runner.classes[1], QStringLiteral("QPrintDialog")) << "打印方式 2: the printer dialog first";
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST(WaitWindow, MarksFollowTheProgressUpToFifty)
{
    struct Case {
        qint64 done, total;
        int marks;
    };
    const Case cases[] = {{0, 10, 0}, {1, 10, 5}, {10, 10, 50}, {15, 10, 50}, {1, 3, 16}, {0, 0, 0}, {3, 0, 50}};
    for (const Case &c : cases)
        EXPECT_EQ(framework::waitMarks(c.done, c.total), c.marks);

    framework::WaitWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("请稍候......"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    w.progress(2, 10, QStringLiteral("已读入 2 首"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("已读入 2 首"));
    EXPECT_EQ(w.progressLine->text(), QString(10, QChar(0x25A0)));
    for (int i = 0; i < 60; ++i)
        w.mark();
    EXPECT_EQ(w.marks(), 50);
}

}  // namespace
