// The browser's reading choices: 繁體 (the source text when the import kept
// one, else the conversion, and the note saying which; nothing stored
// changes), the pinyin line of the whole poem, 随机一首 and 今日一首, and a
// quick search typed in traditional characters or in pinyin.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "browser/browserwindow.h"
#include "browserfixture.h"
#include "screenrunner.h"
#include "store/namepinyin.h"
#include "store/readingchoices.h"
#include "store/sourcetext.h"

using namespace qinvera;
using namespace qinvera::browser;

namespace {

struct ReaderChoices : qinvera::testing::BrowserFixture {
    qinvera::testing::TestScreenRunner runner;
    std::unique_ptr<BrowserWindow> w;
    void SetUp() override
    {
        ctx.setRunner(&runner);
        addLibrary();
        // 静夜思 came from a source in traditional characters.
        ASSERT_TRUE(store::sourcetext::ensure(store->db()));
        store::sourcetext::Writer printed(store->db());
        ASSERT_TRUE(printed.add(1, QByteArrayLiteral("靜夜思"), QByteArrayLiteral("李白"),
                                QStringLiteral("床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。").toUtf8()));
        const char *py[][3] = {{"李", "lǐ", ""}, {"白", "bái", ""},    {"静", "jìng", ""}, {"夜", "yè", ""},
                               {"思", "sī", ""}, {"床", "chuáng", ""}, {"前", "qián", ""}, {"明", "míng", ""}};
        for (const auto &r : py)
            ASSERT_TRUE(store->db().run(QStringLiteral("INSERT INTO py(hz, py, dyz, zs) VALUES (?, ?, ?, '')"),
                                        {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])}));
        ASSERT_TRUE(store::namepinyin::rebuild(store->db()));
    }
    BrowserWindow &open()
    {
        w = std::make_unique<BrowserWindow>(ctx, 4);
        w->show();
        return *w;
    }
    void quick(const QString &text)
    {
        w->quickSearchBox()->setText(text);
        QTest::keyClick(w->quickSearchBox(), Qt::Key_Return);
    }
};

}  // namespace

TEST_F(ReaderChoices, TraditionalShowsTheSourceTextOrTheConversionAndSaysWhich)
{
    open();
    ASSERT_EQ(current(), QStringLiteral("静夜思"));
    EXPECT_EQ(w->scriptNote()->text(), QStringLiteral("简体"));
    w->traditionalBox()->setChecked(true);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("靜夜思"));
    EXPECT_EQ(w->contentBox()->toPlainText(), QStringLiteral("床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。"));
    EXPECT_EQ(w->scriptNote()->text(), QStringLiteral("繁體（出处原文）"));
    EXPECT_TRUE(w->contentBox()->isReadOnly());
    // 春晓 came simplified: shown through the conversion.
    w->goNext();
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("春曉"));
    EXPECT_TRUE(w->contentBox()->toPlainText().startsWith(QStringLiteral("春眠不覺曉，處處聞啼鳥。")));
    EXPECT_EQ(w->scriptNote()->text(), QStringLiteral("繁體（由简体转换）"));
    // Nothing stored changed, and the choice is kept for the next opening.
    EXPECT_EQ(current(), QStringLiteral("春晓"));
    EXPECT_TRUE(store::traditionalChosen(xt()));
    w.reset();
    open();
    EXPECT_TRUE(w->traditionalBox()->isChecked());
}

TEST_F(ReaderChoices, PinyinLineIsOffUntilSwitchedOn)
{
    open();
    EXPECT_FALSE(w->pinyinLineBox()->isChecked());
    EXPECT_TRUE(w->poemPinyinBox()->isHidden());
    w->pinyinLineBox()->setChecked(true);
    EXPECT_FALSE(w->poemPinyinBox()->isHidden());
    EXPECT_TRUE(w->poemPinyinBox()->toPlainText().startsWith(QStringLiteral("chuáng qián míng")));
}

TEST_F(ReaderChoices, RandomPoemComesFromTheRecordSetAndThePoemOfTheDayStays)
{
    open();
    quick(QStringLiteral("月"));  // 静夜思 and 月下
    for (int i = 0; i < 12; ++i) {
        QTest::mouseClick(w->randomButton(), Qt::LeftButton);
        EXPECT_TRUE(current() == QStringLiteral("静夜思") || current() == QStringLiteral("月下"))
            << current().toStdString();
    }
    QTest::mouseClick(w->poemOfTheDayButton(), Qt::LeftButton);
    const QString day = current();
    EXPECT_TRUE(w->dayNote()->text().startsWith(QStringLiteral("今日一首")));
    w->goFirst();
    QTest::mouseClick(w->poemOfTheDayButton(), Qt::LeftButton);
    EXPECT_EQ(current(), day);
    // Chosen in 系统设置: the browser opens on it.
    store::setPoemOfTheDayChosen(xt(), true);
    w.reset();
    open();
    EXPECT_EQ(current(), day);
}

TEST_F(ReaderChoices, QuickSearchTakesTraditionalAndPinyin)
{
    open();
    for (const auto &[typed, count] : {std::pair{"靜夜思", 1}, {"舉頭", 1}, {"libai", 1}, {"lb", 1}, {"jys", 1}}) {
        quick(QString::fromUtf8(typed));
        EXPECT_EQ(poem().count(), count) << typed;
        EXPECT_EQ(current(), QStringLiteral("静夜思")) << typed;
    }
}
