// The two workbenches driven as a member drives them: real poems typed key
// by key into the writing box, pasted, saved, reopened, looked up.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>

#include "../composition/metrefixture.h"
#include "composition/rhymetable.h"
#include "composition/tonestrip.h"
#include "framework/printlayout.h"
#include "framework/recordtoolbar.h"
#include "framework/rightmenu.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "store/text.h"
#include "store/workarea.h"
#include "workbench/composepoemwindow.h"
#include "workbench/fillciwindow.h"
#include "workbench/writingbox.h"

using namespace qinvera;
using namespace qinvera::workbench;
namespace fx = qinvera::testing;

namespace {

const QString kMember = QStringLiteral("李四");
const QString kSavePrompt = QStringLiteral("你的修改尚未保存，现在保存吗？");
// 静夜思 in the two layouts of its first couplet.
const QString kQuietNightTwoLines = QStringLiteral("床前明月光，\n疑是地上霜。\n举头望明月，\n低头思故乡。");
const QString kQuietNightOneLine = QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。");
// 晏殊 浣溪沙, laid out as the stored pattern of the tune.
const QString kHuanxisha = QStringLiteral("一曲新词酒一杯。去年天气旧亭台。夕阳西下几时回。\n"
                                          "无可奈何花落去，似曾相识燕归来。小园香径独徘徊。");

struct Workbenches : ::testing::Test {
    fx::TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*store, prompt};
    qint64 memberNumber = 0;

    void SetUp() override
    {
        if (!fx::loadRealRhymes(*store))
            GTEST_SKIP() << "the reference pack is not beside the checkout";
        ctx.state().signedInMember = kMember;
        store::WorkArea &pu = store->area(QStringLiteral("poemuser"));
        ASSERT_GT(pu.append({{QStringLiteral("姓名"), QStringLiteral("王五")}}), 0);
        ASSERT_GT(
            pu.append({{QStringLiteral("姓名"), kMember}, {QStringLiteral("email"), QStringLiteral("li@example.org")}}),
            0);
        memberNumber = pu.number(QStringLiteral("作者编号"));
        fx::addTune(*store, QStringLiteral("浣溪沙"), QStringLiteral("又名小庭花。"),
                    QStringLiteral("⊙●⊙○⊙●△。⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。"));
        fx::addTune(*store, QStringLiteral("试调"), QString(), QStringLiteral("○●△▲⊙。"));
    }

    qint64 addPoem(const QString &title, const QString &genre, const QString &text, const QString &author = kMember)
    {
        store::WorkArea &up = store->area(QStringLiteral("userpoem"));
        return up.append({{QStringLiteral("题目"), title},
                          {QStringLiteral("作者"), author},
                          {QStringLiteral("体裁"), genre},
                          {QStringLiteral("内容"), text}});
    }

    template <typename T>
    static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static WritingBox *writing(QWidget &w) { return child<WritingBox>(w, "内容1"); }
    static QString strip(QWidget &w) { return child<QPlainTextEdit>(w, "txtpz")->toPlainText(); }
    static QTableView *grid(QWidget &w) { return child<QTableView>(w, "grid"); }

    // Types text into a box key by key; a line break is the Enter key.
    static void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        for (char32_t c : store::text::chars(text)) {
            if (c == U'\n') {
                QTest::keyClick(box, Qt::Key_Return);
                continue;
            }
            const QString one = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
            QCoreApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
            QCoreApplication::sendEvent(box, &release);
        }
    }
    static void paste(QWidget *box, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    static void clickRow(QTableView *g, int row)
    {
        g->selectionModel()->setCurrentIndex(g->model()->index(row, 1),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // A stored field, read without moving the screen's record pointer.
    QString stored(qint64 recno, const char *field)
    {
        return store->db()
            .scalar(QStringLiteral("SELECT \"%1\" FROM userpoem WHERE rowid = ?").arg(QString::fromUtf8(field)),
                    {recno})
            .toString();
    }
    QStringList listed(QTableView *g)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, 1).data().toString();
        return out;
    }

    // The strip's cells stand for the text's double-byte characters, line by
    // line and one for one, with the tone of each character (诗韵 or 词韵)
    // unless it is a rhyme mark or a blank for a mark or an unknown character.
    void expectAligned(const QString &text, const QString &stripText, bool ci, const char *what)
    {
        const composition::RhymeTable &t = composition::RhymeTable::of(*store);
        const QStringList textLines = text.split(QLatin1Char('\n'));
        const QStringList stripLines = stripText.split(QLatin1Char('\n'));
        ASSERT_EQ(stripLines.size(), textLines.size()) << what;
        for (int l = 0; l < textLines.size(); ++l) {
            const QStringList cells = composition::stripCells(stripLines[l]);
            QList<char32_t> chars;
            for (char32_t c : store::text::chars(textLines[l]))
                if (c >= 0x80)
                    chars << c;
            ASSERT_EQ(cells.size(), chars.size()) << what << ", line " << l;
            for (int k = 0; k < cells.size(); ++k) {
                if (cells[k] == QStringLiteral("△") || cells[k] == QStringLiteral("▲"))
                    continue;
                const composition::RhymeRecord *r = t.find(chars[k]);
                const QString want = !r ? QStringLiteral("  ") : composition::toneMark(ci ? r->ci : r->shi);
                EXPECT_EQ(cells[k], want) << what << ", line " << l << ", cell " << k;
            }
        }
    }
};

// The cell of the character before the k-th sentence end of a strip line.
QString cellBefore(const QString &stripLine, const QString &textLine, QChar end)
{
    const QStringList cells = composition::stripCells(stripLine);
    int idx = -1;
    for (char32_t c : store::text::chars(textLine)) {
        if (c >= 0x80)
            ++idx;
        if (c == end.unicode())
            return idx >= 1 ? cells.value(idx - 1) : QString();
    }
    return {};
}

}  // namespace

TEST_F(Workbenches, ComposeTypingKeepsTheStripAlignedAndMarksRhymes)
{
    ComposePoemWindow w(ctx, QString());
    w.show();
    struct Case {
        const char *what;
        QString poem;
        const char *firstClauseEnd;  // the cell of 光
    };
    const Case cases[] = {{"the first couplet on two lines", kQuietNightTwoLines, "○"},
                          {"the first couplet on one line", kQuietNightOneLine, "△"}};
    for (const Case &c : cases) {
        w.recordToolbar()->newButton->click();
        type(writing(w), c.poem);
        EXPECT_EQ(writing(w)->toPlainText(), c.poem) << c.what;
        expectAligned(c.poem, strip(w), false, c.what);
        // 霜 and 乡 close their couplets: level rhymes (乡 reads either way: △ too).
        const QStringList textLines = c.poem.split(QLatin1Char('\n'));
        const QStringList stripLines = strip(w).split(QLatin1Char('\n'));
        int ends = 0;
        for (int l = 0; l < textLines.size(); ++l)
            if (textLines[l].contains(QStringLiteral("。"))) {
                EXPECT_EQ(cellBefore(stripLines[l], textLines[l], u'。'), QStringLiteral("△")) << c.what;
                ++ends;
            }
        EXPECT_EQ(ends, 2);
        // 光 rhymes with 霜 (第二部) only when they stand on one line.
        EXPECT_EQ(cellBefore(stripLines[0], textLines[0], u'，'), QString::fromUtf8(c.firstClauseEnd)) << c.what;
        // The strip's selection is the cell of the character typed last (the final "。").
        const QTextCursor sel = child<QPlainTextEdit>(w, "txtpz")->textCursor();
        EXPECT_EQ(sel.selectionEnd() - sel.selectionStart(), 2) << c.what;
        EXPECT_EQ(sel.selectionEnd(), strip(w).size()) << c.what;
        w.recordToolbar()->cancelButton->click();
    }
    // No tone prompt in the compose-poem workbench.
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(Workbenches, PasteAndUndoGiveTheStripOfTheTextShown)
{
    addPoem(QStringLiteral("静夜思"), QStringLiteral("五绝"), QString());
    ComposePoemWindow w(ctx, QString());
    w.show();
    paste(writing(w), kQuietNightOneLine);
    const QString pasted = strip(w);
    w.recordToolbar()->saveButton->click();
    ComposePoemWindow again(ctx, QString());
    again.show();
    EXPECT_EQ(writing(again)->toPlainText(), kQuietNightOneLine);
    EXPECT_EQ(strip(again), pasted);  // exactly what reopening computes
    again.close();

    // Ctrl+Z takes back the last edit, and the strip with it.
    type(writing(w), QStringLiteral("月"));
    const QString typedStrip = strip(w);
    EXPECT_NE(typedStrip, pasted);
    QTest::keyClick(writing(w), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(writing(w)->toPlainText(), kQuietNightOneLine);
    EXPECT_EQ(strip(w), pasted);
    QTest::keyClick(writing(w), Qt::Key_Z, Qt::ControlModifier);  // the paste
    EXPECT_TRUE(writing(w)->toPlainText().isEmpty());
    EXPECT_TRUE(strip(w).isEmpty());
    EXPECT_TRUE(w.hasChanges);
}

TEST_F(Workbenches, ComposeListSavePromptAndGenreChange)
{
    addPoem(QStringLiteral("春晓"), QStringLiteral("五绝"), QStringLiteral("春眠不觉晓，处处闻啼鸟。"));
    addPoem(QStringLiteral("秋思"), QStringLiteral("七绝"), QStringLiteral("东风"));
    addPoem(QStringLiteral("浣溪沙·春恨"), QStringLiteral("词"), QStringLiteral("一曲新词酒一杯。"));
    addPoem(QStringLiteral("别人的诗"), QStringLiteral("五绝"), QStringLiteral("月"), QStringLiteral("王五"));
    ComposePoemWindow w(ctx, QString());
    w.show();
    EXPECT_EQ(listed(grid(w)), (QStringList{QStringLiteral("春晓"), QStringLiteral("秋思")}));
    EXPECT_EQ(child<QLineEdit>(w, "题目1")->text(), QStringLiteral("春晓"));

    // A change pending, another row clicked: the question first; No discards.
    type(writing(w), QStringLiteral("花"));
    prompt.queueAnswer(store::Answer::No);
    clickRow(grid(w), 1);
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, kSavePrompt);
    EXPECT_EQ(child<QLineEdit>(w, "题目1")->text(), QStringLiteral("秋思"));
    EXPECT_EQ(stored(1, "内容"), QStringLiteral("春眠不觉晓，处处闻啼鸟。"));

    // Yes saves, with the member's number and the first line.
    prompt.clear();
    type(writing(w), QStringLiteral("月"));
    prompt.queueAnswer(store::Answer::Yes);
    clickRow(grid(w), 0);
    EXPECT_EQ(prompt.texts(), QStringList{kSavePrompt});
    EXPECT_EQ(stored(2, "内容"), QStringLiteral("东风月"));
    EXPECT_EQ(stored(2, "作者编号").toLongLong(), memberNumber);
    EXPECT_EQ(stored(2, "第一句"), QStringLiteral("东风月"));
    EXPECT_EQ(child<QLineEdit>(w, "题目1")->text(), QStringLiteral("春晓"));

    // The genre set to 词 and saved: the poem leaves this list.
    child<QComboBox>(w, "体裁1")->setCurrentText(QStringLiteral("词"));
    w.recordToolbar()->saveButton->click();
    EXPECT_EQ(listed(grid(w)), QStringList{QStringLiteral("秋思")});
}

TEST_F(Workbenches, ComposeNewPoemMarksChecksAndLookUps)
{
    ASSERT_GT(store->area(QStringLiteral("poemcs"))
                  .append({{QStringLiteral("文章题目"), QStringLiteral("平水韵部")},
                           {QStringLiteral("内容"), QStringLiteral("［上平声一东］东同中风\n［下平声七阳］阳光霜乡")}}),
              0);
    ComposePoemWindow w(ctx, QString());
    w.show();
    w.recordToolbar()->newButton->click();
    EXPECT_TRUE(child<QLineEdit>(w, "题目1")->hasFocus() || QApplication::focusWidget() == nullptr);
    type(child<QLineEdit>(w, "题目1"), QStringLiteral("静夜思"));
    child<QComboBox>(w, "体裁1")->setCurrentText(QStringLiteral("五绝"));
    type(writing(w), kQuietNightTwoLines);
    w.recordToolbar()->saveButton->click();
    EXPECT_EQ(listed(grid(w)), QStringList{QStringLiteral("静夜思")});
    store::WorkArea &up = store->area(QStringLiteral("userpoem"));
    EXPECT_EQ(up.text(QStringLiteral("第一句")), QStringLiteral("床前明月光，"));
    EXPECT_EQ(up.text(QStringLiteral("作者")), kMember);
    // The number the store gave the new poem is shown.
    EXPECT_EQ(child<QLineEdit>(w, "编号1")->text(), QString::number(up.number(QStringLiteral("编号"))));

    // The same-rhyme result takes the list's place, and gives it back.
    auto *stack = child<QPlainTextEdit>(w, "rhymeResult")->parentWidget();
    auto *button = child<QPushButton>(w, "sameRhyme");
    type(child<QLineEdit>(w, "txttyz"), QStringLiteral("霜"));
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("隐藏同韵字"));
    EXPECT_EQ(child<QPlainTextEdit>(w, "rhymeResult")->toPlainText(),
              QStringLiteral("［平水韵］中“霜”字的同韵字如下：\n［下平声七阳］阳光霜乡"));
    EXPECT_EQ(static_cast<QStackedWidget *>(stack)->currentIndex(), 1);
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("显示同韵字"));
    EXPECT_EQ(static_cast<QStackedWidget *>(stack)->currentIndex(), 0);
    // Typing in the look-up box is no edit of the poem.
    EXPECT_FALSE(w.hasChanges);

    // The metre check reads the boxes: the report of regulated verse.
    child<QPushButton>(w, "metreCheck")->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->title, QStringLiteral("分析结果"));
    EXPECT_TRUE(prompt.lastMessage()->text.contains(QStringLiteral("五绝")));
    child<QComboBox>(w, "体裁1")->setCurrentText(QStringLiteral("散曲"));
    child<QPushButton>(w, "metreCheck")->click();
    EXPECT_TRUE(prompt.lastMessage()->text.contains(QStringLiteral("对于散曲还无能为力")));

    // Member details.
    EXPECT_EQ(child<QPlainTextEdit>(w, "memberDetails")->toPlainText(),
              QStringLiteral("网址：\nemail：li@example.org\n通信地址：\n简介："));
}

TEST_F(Workbenches, FillCiTuneConventionLivePromptAndPatternView)
{
    FillCiWindow w(ctx, QString());
    w.show();
    auto *tune = child<QComboBox>(w, "combo2");
    auto *pattern = child<QPlainTextEdit>(w, "txtcp");
    EXPECT_EQ(tune->lineEdit()->placeholderText(), QStringLiteral("填新词请先选择词牌"));

    // A new ci: tune 试调 (○●△▲⊙。), title 春, typed key by key.
    w.recordToolbar()->newButton->click();
    tune->setCurrentText(QStringLiteral("试调"));
    QTest::keyClick(tune->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(pattern->toPlainText(), QStringLiteral("○●△▲⊙。"));
    type(child<QLineEdit>(w, "题目1"), QStringLiteral("春"));
    type(writing(w), QStringLiteral("月"));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("此处当用平声")});
    type(writing(w), QStringLiteral("东"));
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("此处当用平声"), QStringLiteral("此处当用仄声")}));
    // Under △, ▲ and ⊙ any tone passes; the sentence end marks the rhyme.
    type(writing(w), QStringLiteral("月东月。"));
    EXPECT_EQ(prompt.texts().size(), 2);
    EXPECT_EQ(composition::stripCells(strip(w)).value(4), QStringLiteral("▲"));
    // The pattern's selection follows the cursor: the "。" just typed.
    EXPECT_EQ(pattern->textCursor().selectedText(), QStringLiteral("。"));
    // Cursor keys move both selections, and never prompt again.
    QTest::keyClick(writing(w), Qt::Key_Home);
    EXPECT_EQ(pattern->textCursor().selectedText(), QStringLiteral("○"));
    EXPECT_EQ(child<QPlainTextEdit>(w, "txtpz")->textCursor().selectedText(), QStringLiteral("●"));
    QTest::keyClick(writing(w), Qt::Key_Right);
    EXPECT_EQ(pattern->textCursor().selectedText(), QStringLiteral("●"));
    EXPECT_EQ(prompt.texts().size(), 2);

    w.recordToolbar()->saveButton->click();
    store::WorkArea &up = store->area(QStringLiteral("userpoem"));
    EXPECT_EQ(up.text(QStringLiteral("题目")), QStringLiteral("试调·春"));
    EXPECT_EQ(up.text(QStringLiteral("体裁")), QStringLiteral("词"));
    EXPECT_EQ(up.number(QStringLiteral("作者编号")), memberNumber);

    // The same characters pasted: the strip as reopening shows it, no prompt.
    w.recordToolbar()->newButton->click();
    tune->setCurrentText(QStringLiteral("试调"));
    QTest::keyClick(tune->lineEdit(), Qt::Key_Return);
    prompt.clear();
    paste(writing(w), QStringLiteral("月东月东月。"));
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(composition::stripCells(strip(w)).value(4), QStringLiteral("▲"));
    w.recordToolbar()->cancelButton->click();

    // A title typed with a blank is stored as typed.
    w.recordToolbar()->newButton->click();
    EXPECT_TRUE(tune->currentText().isEmpty());
    EXPECT_TRUE(pattern->toPlainText().isEmpty());
    tune->setCurrentText(QStringLiteral("浣溪沙"));
    QTest::keyClick(tune->lineEdit(), Qt::Key_Return);
    type(child<QLineEdit>(w, "题目1"), QStringLiteral("浣溪沙 春恨"));
    // A paste never prompts, though 晏殊's ci has characters against the pattern's ○ and ●.
    prompt.clear();
    paste(writing(w), kHuanxisha);
    EXPECT_TRUE(prompt.texts().isEmpty());
    w.recordToolbar()->saveButton->click();
    EXPECT_EQ(up.text(QStringLiteral("题目")), QStringLiteral("浣溪沙 春恨"));
    expectAligned(kHuanxisha, strip(w), true, "pasted ci");

    // Loading a title tune·title shows the tune and its pattern.
    clickRow(grid(w), 0);
    EXPECT_EQ(child<QLineEdit>(w, "题目1")->text(), QStringLiteral("试调·春"));
    EXPECT_EQ(tune->currentText(), QStringLiteral("试调"));
    EXPECT_EQ(pattern->toPlainText(), QStringLiteral("○●△▲⊙。"));
    EXPECT_TRUE(prompt.texts().isEmpty());

    // The metre check takes the tune from the title box.
    clickRow(grid(w), 1);
    child<QPushButton>(w, "metreCheck")->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_TRUE(prompt.lastMessage()->text.startsWith(QStringLiteral("韵脚分别是：")));
}

TEST_F(Workbenches, FillCiChecksANewCiAgainstTheChosenTuneWhenItsTitleNamesNone)
{
    FillCiWindow w(ctx, QString());
    w.show();
    w.chooseTune(QStringLiteral("浣溪沙"));
    auto *title = child<QLineEdit>(w, "题目1");
    title->setText(QStringLiteral("春恨"));
    type(writing(w), kHuanxisha);
    child<QPushButton>(w, "metreCheck")->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    // The pattern shown is the one checked against: the rhymes of 浣溪沙, no refusal.
    EXPECT_TRUE(prompt.lastMessage()->text.startsWith(QStringLiteral("韵脚分别是：【杯、台、回、来、徊】")))
        << prompt.lastMessage()->text.toStdString();
    // A title that names a tune with a pattern keeps it.
    title->setText(QStringLiteral("试调·春"));
    child<QPushButton>(w, "metreCheck")->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("您的作品有42字，该词牌要求5字。字数不合，请检查后再校验"));
}

TEST_F(Workbenches, FillCiTypedOnOneLineStillPairsEveryCharacterWithItsSymbol)
{
    FillCiWindow w(ctx, QString());
    w.show();
    w.chooseTune(QStringLiteral("小庭花"));  // found through the description of 浣溪沙
    EXPECT_EQ(w.shownTune(), QStringLiteral("小庭花"));
    const QString pattern = child<QPlainTextEdit>(w, "txtcp")->toPlainText();
    EXPECT_TRUE(pattern.startsWith(QStringLiteral("⊙●⊙○")));
    QString oneLine = kHuanxisha;
    oneLine.replace(QLatin1Char('\n'), QString());
    type(writing(w), oneLine);
    expectAligned(oneLine, strip(w), true, "ci typed on one line");
    const QString view = child<QTextBrowser>(w, "patternView")->toPlainText();
    EXPECT_TRUE(view.contains(QStringLiteral("已填 42/42 字"))) << view.toStdString();
    EXPECT_FALSE(view.contains(QStringLiteral("多出")));

    // An unknown tune: the question; No keeps the pattern shown.
    prompt.queueAnswer(store::Answer::No);
    w.chooseTune(QStringLiteral("无名调"));
    EXPECT_EQ(prompt.lastMessage()->text,
              QStringLiteral("您所输入的词牌：\"无名调\"，本软件尚未输入格律信息，重新选择吗？"));
    EXPECT_EQ(prompt.lastMessage()->buttons, store::Buttons::YesNo);
    EXPECT_FALSE(child<QPlainTextEdit>(w, "txtpz")->toPlainText().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(w, "txtcp")->toPlainText().startsWith(QStringLiteral("⊙●⊙○")));

    // Written into the empty list and saved under the other name, it finds
    // its pattern again when it is loaded.
    type(child<QLineEdit>(w, "题目1"), QStringLiteral("春恨"));
    w.recordToolbar()->saveButton->click();
    EXPECT_EQ(listed(grid(w)), QStringList{QStringLiteral("小庭花·春恨")});
    FillCiWindow again(ctx, QString());
    again.show();
    EXPECT_EQ(child<QComboBox>(again, "combo2")->currentText(), QStringLiteral("小庭花"));
    EXPECT_EQ(child<QPlainTextEdit>(again, "txtcp")->toPlainText(), pattern);
}

TEST_F(Workbenches, OpenedForAnotherMemberWorksOnThatMembersPoems)
{
    addPoem(QStringLiteral("他的诗"), QStringLiteral("七绝"), QStringLiteral("东"), QStringLiteral("王五"));
    addPoem(QStringLiteral("我的诗"), QStringLiteral("七绝"), QStringLiteral("东"));
    store::WorkArea &up = store->area(QStringLiteral("userpoem"));
    {
        ComposePoemWindow w(ctx, QStringLiteral("王五"));
        w.show();
        EXPECT_EQ(listed(grid(w)), QStringList{QStringLiteral("他的诗")});
        EXPECT_TRUE(up.hasFilter());
        w.close();
    }
    EXPECT_FALSE(up.hasFilter());  // the restriction went with the screen
}

TEST_F(Workbenches, TheCommandsOpenTheWorkbenchesForTheSignedInMember)
{
    addPoem(QStringLiteral("我的诗"), QStringLiteral("七绝"), QStringLiteral("东"));
    addPoem(QStringLiteral("浣溪沙·我的词"), QStringLiteral("词"), QStringLiteral("东"));
    fx::TestScreenRunner runner;
    ctx.setRunner(&runner);
    openComposePoem(ctx);
    auto *poem = runner.last<ComposePoemWindow>();
    ASSERT_NE(poem, nullptr);
    EXPECT_EQ(poem->windowTitle(), QStringLiteral("我要作诗"));
    EXPECT_EQ(child<QLineEdit>(*poem, "题目1")->text(), QStringLiteral("我的诗"));
    delete poem;
    openFillCi(ctx);
    auto *ci = runner.last<FillCiWindow>();
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->windowTitle(), QStringLiteral("我要填词"));
    EXPECT_EQ(child<QComboBox>(*ci, "combo2")->currentText(), QStringLiteral("浣溪沙"));
    delete ci;
    ctx.setRunner(nullptr);
}

TEST_F(Workbenches, DeletionMarksKeysMenuAndPrint)
{
    addPoem(QStringLiteral("甲诗"), QStringLiteral("五绝"), QStringLiteral("东风"));
    addPoem(QStringLiteral("乙诗"), QStringLiteral("五绝"), QStringLiteral("月雪"));
    addPoem(QStringLiteral("丙诗"), QStringLiteral("五绝"), QStringLiteral("中"));
    ComposePoemWindow w(ctx, QString());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableView *g = grid(w);
    auto *title = child<QLineEdit>(w, "题目1");

    // Ctrl+PgDn and Ctrl+End move as the toolbar does.
    QTest::keyClick(writing(w), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("乙诗"));
    QTest::keyClick(writing(w), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("丙诗"));
    EXPECT_EQ(g->currentIndex().row(), 2);

    // Clicking the mark cell marks the record; hidden, it leaves the list.
    store->settings().setShowDeleted(false);
    const QRect cell = g->visualRect(g->model()->index(0, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(listed(g), (QStringList{QStringLiteral("乙诗"), QStringLiteral("丙诗")}));
    EXPECT_EQ(store->db().scalar(QStringLiteral("SELECT _del FROM userpoem WHERE rowid = 1")).toInt(), 1);
    // The click made 甲诗 current; marked and hidden, the first poem shown takes its place.
    EXPECT_EQ(title->text(), QStringLiteral("乙诗"));
    auto *showDeleted = child<QCheckBox>(w, "showDeleted");
    showDeleted->setChecked(true);
    EXPECT_EQ(listed(g).size(), 3);
    EXPECT_TRUE(store->settings().showDeleted());  // run-wide

    // The right-click menu: the base bars and the extension of 12 to 15.
    framework::RightMenu menu;
    w.buildContextMenu(menu);
    ASSERT_NE(menu.bar(12), nullptr);
    EXPECT_EQ(menu.bar(12)->prompt, QStringLiteral("系统设置(&X)"));
    EXPECT_TRUE(menu.bar(13)->isSeparator());
    EXPECT_EQ(menu.bar(14)->prompt, QStringLiteral("生成文本文件(&W)"));
    EXPECT_EQ(menu.bar(15)->prompt, QStringLiteral("引出到交换数据库中(&Y)"));

    // The print layout poemuser: the member's listed poems.
    ctx.state().printNotes = false;
    const QString html = framework::layoutHtml(ctx, w.printLayout);
    EXPECT_EQ(w.printLayout, QStringLiteral("poemuser"));
    EXPECT_TRUE(html.contains(QStringLiteral("网友李四作品集")));
    EXPECT_TRUE(html.contains(QStringLiteral("共3首")));
    EXPECT_TRUE(html.contains(QStringLiteral("月雪")));
    store->settings().setShowDeleted(false);
}

#include "workbench/liveanalysis.h"

TEST_F(Workbenches, TheDetailedAnalysisShowsUnderTheStripForTheLineBeingWritten)
{
    const LiveAnalyser before = liveAnalyser();
    QStringList seen;
    setLiveAnalyser([&seen](store::Store &, Workbench kind, const QString &text, const QString &genre) {
        seen << (kind == Workbench::Poem ? QStringLiteral("诗:") : QStringLiteral("词:")) + genre + QLatin1Char('|') +
                    text;
        LiveVerdict v;
        v.verdict = QStringLiteral("不合律");
        v.findings = {{QStringLiteral("孤平"), 1, 2, QStringLiteral("前"), QStringLiteral("第一句孤平")},
                      {QStringLiteral("失粘"), 2, 2, QStringLiteral("是"), QStringLiteral("第二句失粘")}};
        return v;
    });
    {
        ComposePoemWindow w(ctx, QString());
        w.show();
        w.recordToolbar()->newButton->click();
        child<QComboBox>(w, "体裁1")->setCurrentText(QStringLiteral("五绝"));
        type(writing(w), QStringLiteral("床前明月光，疑是"));
        seen.clear();
        w.runLiveAnalysis();  // what the timer runs a moment after the last key
        EXPECT_EQ(seen, QStringList{QStringLiteral("诗:五绝|床前明月光，疑是")});
        // The cursor stands in the second verse line: its findings and the verdict.
        EXPECT_EQ(child<QLabel>(w, "liveFindings")->text(), QStringLiteral("详细分析：不合律\n【失粘】第二句失粘"));
    }
    setLiveAnalyser(before);
}

TEST_F(Workbenches, ARefusedSaveKeepsWhatWasTyped)
{
    addPoem(QStringLiteral("春晓"), QStringLiteral("五绝"), QStringLiteral("春眠不觉晓"));
    addPoem(QStringLiteral("秋思"), QStringLiteral("七绝"), QStringLiteral("东风"));
    ComposePoemWindow w(ctx, QString());
    w.show();
    auto *title = child<QLineEdit>(w, "题目1");
    title->selectAll();
    type(title, QString(21, QChar(u'长')));  // 42 bytes: one character too many for 题目
    type(writing(w), QStringLiteral("处处闻啼鸟"));
    prompt.queueAnswer(store::Answer::Yes);
    clickRow(grid(w), 1);
    EXPECT_EQ(prompt.texts(),
              (QStringList{kSavePrompt, QStringLiteral("题目“%1”太长：最多 40 个字节（20 个汉字），请改短后再保存。")
                                            .arg(QString(21, QChar(u'长')))}));
    // Still on the poem, with everything typed, the change still pending.
    EXPECT_EQ(title->text(), QString(21, QChar(u'长')));
    EXPECT_EQ(writing(w)->toPlainText(), QStringLiteral("春眠不觉晓处处闻啼鸟"));
    EXPECT_TRUE(w.hasChanges);
    EXPECT_EQ(grid(w)->currentIndex().row(), 0);
    EXPECT_EQ(stored(1, "题目"), QStringLiteral("春晓"));
}

TEST_F(Workbenches, FillCiReopensACiWhoseTuneIsOnlyWordsOfADescriptionWithoutAPattern)
{
    fx::addTune(*store, QStringLiteral("相见欢"), QStringLiteral("又名乌夜啼、秋夜月。双调三十六字。"),
                QStringLiteral("⊙○⊙●○△。●○△。"));
    addPoem(QStringLiteral("秋夜 独坐"), QStringLiteral("词"), QStringLiteral("无言独上西楼。"));
    addPoem(QStringLiteral("秋夜月 独坐"), QStringLiteral("词"), QStringLiteral("无言独上西楼。"));
    FillCiWindow w(ctx, QString());
    w.show();
    auto *pattern = child<QPlainTextEdit>(w, "txtcp");
    // 秋夜 is no name of 相见欢, though its description holds the word.
    ASSERT_EQ(child<QLineEdit>(w, "题目1")->text(), QStringLiteral("秋夜 独坐"));
    EXPECT_TRUE(pattern->toPlainText().isEmpty());
    // 秋夜月 is one of its other names.
    clickRow(grid(w), 1);
    ASSERT_EQ(child<QLineEdit>(w, "题目1")->text(), QStringLiteral("秋夜月 独坐"));
    EXPECT_EQ(pattern->toPlainText(), QStringLiteral("⊙○⊙●○△。●○△。"));
}

TEST_F(Workbenches, TextTypedIntoABoxIsOfferedForSavingOnEveryMoveAndClose)
{
    addPoem(QStringLiteral("春晓"), QStringLiteral("五绝"), QStringLiteral("春眠不觉晓"));
    addPoem(QStringLiteral("秋思"), QStringLiteral("七绝"), QStringLiteral("东风"));
    ComposePoemWindow w(ctx, QString());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *title = child<QLineEdit>(w, "题目1");
    const struct {
        const char *how;
        QWidget *box;
        std::function<void()> move;
    } moves[] = {
        {"下一条", writing(w), [&] { w.recordToolbar()->nextButton->click(); }},
        {"Ctrl+PgUp", title, [&] { QTest::keyClick(title, Qt::Key_PageUp, Qt::ControlModifier); }},
        {"Ctrl+End", writing(w), [&] { QTest::keyClick(writing(w), Qt::Key_End, Qt::ControlModifier); }},
        {"关闭框", title, [&] { w.close(); }},
    };
    int n = 0;
    for (const auto &m : moves) {
        SCOPED_TRACE(m.how);
        const QString typed = QStringLiteral("新句%1").arg(++n);
        type(m.box, typed);
        prompt.clear();
        prompt.queueAnswer(store::Answer::Yes);
        m.move();
        ASSERT_NE(prompt.lastMessage(), nullptr);
        EXPECT_EQ(prompt.lastMessage()->text, kSavePrompt);
        EXPECT_EQ(store->db()
                      .scalar(QStringLiteral("SELECT count(*) FROM userpoem WHERE instr(题目 || 内容, ?) > 0"), {typed})
                      .toInt(),
                  1);
    }
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Workbenches, FillCiTuneBoxFindsATuneByAnyPartOfItsName)
{
    FillCiWindow w(ctx, QString());
    w.show();
    auto *tune = child<QComboBox>(w, "combo2");
    EXPECT_GE(tune->maxVisibleItems(), 30);  // a tall list over the many tunes
    // The middle of a name finds it: 溪沙 → 浣溪沙.
    QCompleter *c = tune->completer();
    c->setCompletionPrefix(QStringLiteral("溪沙"));
    QStringList found;
    for (int i = 0; c->setCurrentRow(i); ++i)
        found << c->currentCompletion();
    EXPECT_TRUE(found.contains(QStringLiteral("浣溪沙"))) << found.join(QLatin1Char(',')).toStdString();
}

TEST_F(Workbenches, TheListShowsTheWholeAuthorBesideALongTitle)
{
    addPoem(QStringLiteral("春日登楼远望怀古兼寄故园诸友人二十韵"), QStringLiteral("七律"), QStringLiteral("东风"));
    addPoem(QStringLiteral("春晓"), QStringLiteral("五绝"), QStringLiteral("春眠不觉晓"));
    ComposePoemWindow w(ctx, QString());
    w.show();
    QApplication::processEvents();
    QTableView *g = grid(w);
    ASSERT_EQ(g->model()->rowCount(), 2);
    const QFontMetrics fm = g->fontMetrics();
    EXPECT_GE(g->columnWidth(1), fm.horizontalAdvance(QStringLiteral("春晓")));
    EXPECT_LE(g->columnViewportPosition(2) + fm.horizontalAdvance(kMember), g->viewport()->width());
}

TEST_F(Workbenches, AWorkSavedIntoAnEmptyListShowsItsWholeTitle)
{
    FillCiWindow w(ctx, QString());
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(grid(w)->model()->rowCount(), 0);
    w.chooseTune(QStringLiteral("浣溪沙"));
    child<QLineEdit>(w, "题目1")->setText(QStringLiteral("一曲新词"));
    type(writing(w), kHuanxisha);
    w.recordToolbar()->saveButton->click();
    QApplication::processEvents();
    QTableView *g = grid(w);
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), QStringLiteral("浣溪沙·一曲新词"));
    EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(QStringLiteral("浣溪沙·一曲新词")));
    EXPECT_LE(g->columnViewportPosition(2) + g->fontMetrics().horizontalAdvance(kMember), g->viewport()->width());
}

// With the metre engine's own analysis: a verdict of 不合律 under the strip
// never stands without its reason, wherever the cursor is.
TEST_F(Workbenches, TheLiveVerdictOfTheRealAnalysisAlwaysCarriesItsReason)
{
    FillCiWindow w(ctx, QString());
    w.show();
    w.chooseTune(QStringLiteral("浣溪沙"));
    // 晏殊's ci, and the same with the oblique 曲 of its first line (● in the
    // tune) changed to the level 东.
    QString broken = kHuanxisha;
    broken.replace(1, 1, QStringLiteral("东"));
    for (const QString &text : {kHuanxisha, broken}) {
        writing(w)->selectAll();
        paste(writing(w), text);
        for (const int at : {3, 20, int(text.size())}) {
            QTextCursor c = writing(w)->textCursor();
            c.setPosition(at);
            writing(w)->setTextCursor(c);
            w.runLiveAnalysis();
            const QString live = child<QLabel>(w, "liveFindings")->text();
            if (live.contains(QStringLiteral("不合律")))
                EXPECT_TRUE(live.contains(QStringLiteral("【"))) << live.toStdString();
            if (text == broken) {
                // The fault is 东 of the first line; written further on, the line is named.
                EXPECT_TRUE(live.startsWith(QStringLiteral("详细分析：不合律\n"))) << live.toStdString();
                EXPECT_TRUE(live.contains(QStringLiteral("东"))) << live.toStdString();
                if (at > 7)
                    EXPECT_TRUE(live.contains(QStringLiteral("第1句：【"))) << at << ": " << live.toStdString();
            }
        }
    }
}
