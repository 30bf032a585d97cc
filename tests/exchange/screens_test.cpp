// The exchange screens driven as a user would: the text imports, the text
// export and the exchange export from a form's right-click bars, the mail
// dialog, and the exchange-table screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "exchange/exchangeexportdialog.h"
#include "exchange/exchangeimportwindow.h"
#include "exchange/exchangescreens.h"
#include "exchange/maildialog.h"
#include "exchange/textexportdialog.h"
#include "exchange/textimportwindow.h"
#include "exchangefixture.h"
#include "framework/formhooks.h"
#include "framework/printlayout.h"
#include "framework/recordform.h"
#include "framework/waitwindow.h"
#include "shell/context.h"
#include "shell/desktop.h"
#include "store/scriptedprompt.h"
#include "store/writelock.h"

using namespace qinvera;
using namespace qinvera::exchange;
using qinvera::testing::addPoem;
using qinvera::testing::countOf;
using qinvera::testing::records;
using qinvera::testing::TempStore;
using qinvera::testing::writeText;

namespace {

// Shows a screen without blocking and answers Rejected at once, so the call that opened it returns
// while the screen stays up for the test to fill in and click. Screens are kept in the order they
// opened, and last() looks at the newest one only.
struct KeepRunner : shell::ScreenRunner {
    QList<QPointer<QDialog>> shown;  // a screen may go with its parent form
    int run(QDialog *screen) override
    {
        // Closing must only hide the screen: tests still read isVisible() and other widgets after
        // a close, and the destructor here does the deleting.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        shown << screen;
        return QDialog::Rejected;
    }
    ~KeepRunner() override
    {
        // Deleting a parent dialog also destroys its children, and their QPointers then turn null.
        // The later delete of such an entry is a delete of nullptr, which does nothing.
        for (const QPointer<QDialog> &d : shown)
            delete d.data();
    }
    template <typename T>
    T *last() const
    {
        // The cast also gives nullptr when the newest screen is of another type, so the ASSERT_NE
        // after each call catches a wrong screen as well as a missing one.
        return shown.isEmpty() ? nullptr : qobject_cast<T *>(shown.last());
    }
};

// Member order matters: ctx is built from store and prompt, so both stand above it. Members are
// destroyed in reverse, so runner deletes the remaining screens while the context and the store
// still exist.
struct Screens : ::testing::Test {
    TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*store, prompt};
    KeepRunner runner;
    QTemporaryDir dir;
    Screens()
    {
        ctx.setRunner(&runner);
        registerExchangeHooks();
    }
};

// Written with the marks the classical window offers by default, ">" for a title and "ZZ" for an
// author, so the import test leaves the marker boxes alone. The two ">" lines make two poems.
const QString kTwoPoems = QStringLiteral(
    ">五绝·静夜思\nZZ唐·李白\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n>春晓\nZZ唐·孟浩然\n春眠不觉晓。\n");

}  // namespace

TEST_F(Screens, ClassicalTextImport)
{
    // The poet is stored before the window opens, because the list of names is checked straight
    // after opening: the empty choice plus this one gives 2.
    ASSERT_GT(store->area("poet").append({{"作者", "杜甫"}}), 0);
    openClassicalTextImport(ctx);
    auto *w = runner.last<TextImportWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("从文本文件引入古代诗词"));
    EXPECT_EQ(w->titleMarker->text(), QStringLiteral(">"));
    EXPECT_EQ(w->authorMarker->text(), QStringLiteral("ZZ"));
    EXPECT_EQ(w->annotationMarker->text(), QStringLiteral("ZS"));
    EXPECT_EQ(w->chosenName->count(), 2);  // none, 杜甫
    EXPECT_FALSE(w->replaceAll->isChecked());

    // The scripted prompt needs its file queued before the click, since the choose button asks for
    // it during that click.
    prompt.queueFile(writeText(dir, QStringLiteral("p.txt"), kTwoPoems));
    w->chooseButton->click();
    w->startButton->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    // The report names the encoding the file was read in (the test files are GB18030).
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("成功引入作品2首\n按 GB18030 编码读入"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);  // a success is no warning
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("正在处理，请稍候......")));
    EXPECT_EQ(countOf(*store, "poem"), 2);
    EXPECT_TRUE(w->startButton->isEnabled());
    EXPECT_FALSE(w->waitWindow->isVisible());
    EXPECT_EQ(w->waitWindow->progressLine->text(), QString());  // 8 lines: no mark is due

    // A refused file: the message, the button ready for another try.
    w->fileName->setText(dir.filePath(QStringLiteral("p.doc")));
    // The test never writes p.doc, so this refusal rests on the file's name and not on its
    // content.
    w->startButton->click();
    EXPECT_EQ(prompt.lastMessage()->text,
              QStringLiteral("您所要引入的文件不是文本文件，无法处理。如果压缩文件请先解压！"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);
    EXPECT_TRUE(w->startButton->isEnabled());
    w->close();  // the close box does nothing
    EXPECT_TRUE(w->isVisible());
    w->closeButton->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Screens, MemberTextImport)
{
    ASSERT_GT(store->area("poemuser").append({{"姓名", "张三"}}), 0);
    openMemberTextImport(ctx);
    auto *w = runner.last<TextImportWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("从文本文件引入网友诗词"));
    EXPECT_TRUE(w->authorMarker->text().isEmpty());
    EXPECT_TRUE(w->annotationMarker->text().isEmpty());
    EXPECT_TRUE(w->titleBefore->isChecked());
    // Both imports share one window class, but the members' form has no replace box. The pointer
    // is null here, so shared code must check it before use.
    EXPECT_EQ(w->replaceAll, nullptr);
    w->chosenName->setCurrentText(QStringLiteral("张三"));
    w->titleAfter->setChecked(true);
    // With the title after the poem, the line ">甲" closes the text above it, so 一二三。 becomes one
    // poem titled 甲.
    w->fileName->setText(writeText(dir, QStringLiteral("m.txt"), QStringLiteral("一二三。\n>甲\n")));
    w->startButton->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("成功引入张三的作品1首\n按 GB18030 编码读入"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::None);
    const QList<QVariantMap> ps = records(*store, "userpoem");
    ASSERT_EQ(ps.size(), 1);
    EXPECT_EQ(ps[0].value("题目").toString(), QStringLiteral("甲"));
    // The author marker is empty, so no line of the file can name an author; the name comes from
    // the one chosen in the list.
    EXPECT_EQ(ps[0].value("作者").toString(), QStringLiteral("张三"));
}

TEST_F(Screens, ImportsWaitWhileAnotherProgramWrites)
{
    // Holds the lock on the store's own folder, as a second program would while writing there.
    store::WriteLock other;
    ASSERT_TRUE(other.acquire(store->homeDir()));
    const QString file = writeText(dir, QStringLiteral("p.txt"), kTwoPoems);
    for (const auto open : {&openClassicalTextImport, &openMemberTextImport}) {
        // Without this the busy message of the first import would still be the last message, and
        // the second import could pass without reporting anything.
        prompt.clear();
        open(ctx);
        auto *w = runner.last<TextImportWindow>();
        ASSERT_NE(w, nullptr);
        w->fileName->setText(file);
        w->startButton->click();
        ASSERT_NE(prompt.lastMessage(), nullptr);
        EXPECT_EQ(prompt.lastMessage()->text, store::WriteLock::busyMessage());
        EXPECT_TRUE(w->startButton->isEnabled());
    }
    // This append succeeds although the lock is held: the refusal comes from the import, not from
    // adding a record to the area.
    ASSERT_TRUE(store->area("poemexch").append({{"题目", "静夜思"}, {"作者", "李白"}, {"内容", "床前明月光，"}}) > 0);
    prompt.clear();
    openExchangeImport(ctx, QStringLiteral("PoemExch"));
    auto *x = runner.last<ExchangeImportWindow>();
    ASSERT_NE(x, nullptr);
    x->importButton->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text, store::WriteLock::busyMessage());
    // A refused import must leave nothing half done, so both target tables are still empty.
    EXPECT_EQ(countOf(*store, "poem"), 0);
    EXPECT_EQ(countOf(*store, "userpoem"), 0);

    // The other writer done, the same import goes through.
    other.release();
    // The same window is used again, which shows that a busy refusal leaves it fit for another
    // try.
    x->importButton->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("交接数据库数据已成功引入！"));
    EXPECT_EQ(countOf(*store, "poem"), 1);
}

TEST_F(Screens, RightClickBarsOpenTheExports)
{
    addPoem(*store, {{"题目", "静夜思"}, {"作者", "李白"}, {"内容", "床前明月光。"}, {"第一句", "床前明月光。"}});
    // The form is local to the test and is destroyed before the fixture's runner. Dialogs that
    // belong to it go with it, which is why the runner keeps QPointers.
    framework::RecordForm form(ctx, QStringLiteral("poem"));
    form.area()->goFirst();
    framework::runHook(framework::formHooks().exportText, ctx, &form);
    auto *text = runner.last<TextExportDialog>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->windowTitle(), QStringLiteral("生成文本文件"));
    EXPECT_TRUE(text->appendToFile->isChecked());
    EXPECT_TRUE(text->currentPoem->isChecked());
    EXPECT_TRUE(text->importable->isChecked());
    text->fileName->setText(dir.filePath(QStringLiteral("out.txt")));
    text->wholeSelection->setChecked(true);
    text->catalogue->setChecked(true);
    text->startButton->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("生成完毕！"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);
    // Each written line is preceded by a line break, and the file is new: one catalogue line for
    // the poem, the rule of dashes and the closing count make 3.
    EXPECT_EQ(qinvera::testing::readBytes(dir.filePath(QStringLiteral("out.txt"))).count("\r\n"), 3);
    text->fileName->setText(dir.path());  // a folder cannot be written
    text->startButton->click();
    EXPECT_TRUE(prompt.lastMessage()->text.startsWith(QStringLiteral("无法写入文件")));

    framework::runHook(framework::formHooks().exportToExchange, ctx, &form);
    auto *dbf = runner.last<ExchangeExportDialog>();
    ASSERT_NE(dbf, nullptr);
    EXPECT_EQ(dbf->windowTitle(), QStringLiteral("引出到交换数据库"));
    dbf->startButton->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("生成完毕！"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);
    EXPECT_EQ(countOf(*store, "poemexch"), 1);

    QUrl opened;
    // Catches the mail link instead of starting a mail program. The lambda refers to the local
    // variable opened, so the opener has to be reset before the test ends.
    shell::setUrlOpener([&](const QUrl &u) {
        opened = u;
        return true;
    });
    dbf->mailButton->click();
    auto *mail = runner.last<MailDialog>();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->windowTitle(), QStringLiteral("发送电子邮件"));
    EXPECT_TRUE(mail->filesText->isReadOnly());
    EXPECT_TRUE(mail->filesText->toPlainText().contains(QStringLiteral("poemexch.db")));
    EXPECT_TRUE(mail->filesText->toPlainText().contains(store->homeDir()));
    // The blanks around the address must be gone from the link, as the path check below shows.
    mail->recipient->setText(QStringLiteral(" friend@example.org "));
    // An ampersand separates the fields of a mailto query, so inside a subject it has to be
    // percent-encoded.
    mail->subject->setText(QStringLiteral("诗词 & 交换"));
    mail->openButton->click();
    shell::setUrlOpener({});
    EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.path(), QStringLiteral("friend@example.org"));
    EXPECT_TRUE(mail->isVisible());
}

TEST_F(Screens, ExchangeTableScreen)
{
    // No exchange file: the message, then an empty list.
    store->db().clearCache();
    // Detaching comes before removing the file, so that SQLite no longer has it open when it
    // disappears.
    ASSERT_TRUE(store->db().exec(QStringLiteral("DETACH DATABASE poemexch")));
    QFile::remove(store->exchangePath("poemexch"));
    openExchangeImport(ctx, QStringLiteral("PoemExch"));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("安装目录下不存在交换文件poemexch.db"));
    EXPECT_EQ(prompt.messages()[0].icon, store::Icon::Information);
    auto *w = runner.last<ExchangeImportWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->list->model()->rowCount(), 0);
    EXPECT_EQ(w->printLayout, QStringLiteral("reports\\poemexch"));
    w->showContextMenu(QPoint(10, 10));
    EXPECT_FALSE(w->rightMenuOpen());  // no right-click menu here
    // Importing from an empty list is no error and gives the same success message as a real
    // import.
    w->importButton->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("交接数据库数据已成功引入！"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Information);

    // A record typed in: saved with the author number of poet and its first line.
    ASSERT_GT(store->area("poet").append({{"作者", "李白"}}), 0);
    w->startNewRecord();
    w->title->setText(QStringLiteral("静夜思"));
    w->author->setText(QStringLiteral("李白"));
    w->content->setPlainText(QStringLiteral("床前明月光，\n疑是地上霜。"));
    // QLineEdit does not emit textEdited for setText(), so the test reports the change itself
    // before saving.
    w->markChanged();
    w->saveRecord();
    QList<QVariantMap> ex = records(*store, "poemexch");
    ASSERT_EQ(ex.size(), 1);
    // Taken from the content on saving: the line break follows the comma, so only 床前明月光， is
    // stored.
    EXPECT_EQ(ex[0].value("第一句").toString(), QStringLiteral("床前明月光，"));
    // The test never enters a number; it is looked up from the poet record with the same name.
    EXPECT_EQ(ex[0].value("作者编号").toLongLong(), records(*store, "poet")[0].value("作者编号").toLongLong());
    EXPECT_EQ(w->list->model()->rowCount(), 1);
    EXPECT_TRUE(framework::layoutHtml(ctx, w->printLayout).contains(QStringLiteral("静夜思")));

    // The mark cell marks and unmarks; a marked record is not imported.
    QAbstractItemModel *m = w->list->model();
    // Marking sets _del to 1 and leaves the record in the table, so it can still be read back
    // below and unmarked later.
    ASSERT_TRUE(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(records(*store, "poemexch")[0].value("_del").toInt(), 1);
    w->importButton->click();
    EXPECT_EQ(countOf(*store, "poem"), 0);
    w->showDeleted->setChecked(true);
    // The pointer m was taken before the import and the toggle, so the list has to keep the same
    // model object throughout.
    ASSERT_TRUE(m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    w->showDeleted->setChecked(false);
    w->importButton->click();
    EXPECT_EQ(countOf(*store, "poem"), 1);

    // Emptying asks first.
    prompt.queueAnswer(store::Answer::No);
    // The question is answered from the queue during the click, so the answer has to be queued
    // first. After No the record is still there.
    w->emptyButton->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("清空后交接数据库数据不可恢复，真的要这么做吗？"));
    EXPECT_EQ(prompt.lastMessage()->icon, store::Icon::Question);
    EXPECT_EQ(countOf(*store, "poemexch"), 1);
    prompt.queueAnswer(store::Answer::Yes);
    w->emptyButton->click();
    EXPECT_EQ(countOf(*store, "poemexch"), 0);
    EXPECT_EQ(w->list->model()->rowCount(), 0);
}

TEST_F(Screens, ExchangeTableEntrySaysWhatDoesNotFitItsFieldAndStoresNothingCut)
{
    openExchangeImport(ctx, QStringLiteral("PoemExch"));
    auto *w = runner.last<ExchangeImportWindow>();
    ASSERT_NE(w, nullptr);
    w->startNewRecord();
    // Typed or pasted past the field's width: the box keeps what fits and says so.
    const struct {
        // Widths count bytes, two for each Chinese character. 五代十国 takes 8 bytes in a field of 4,
        // so 五代 stays and 十国 is named in the notice; the title of 22 characters takes 44 bytes and
        // loses its last two.
        QLineEdit *line;
        const char *typed, *kept, *notice;
    } cuts[] = {
        {w->era->lineEdit(), "五代十国", "五代", "年代最多 4 个字节（2 个汉字），多出的“十国”没有收入。"},
        {w->title, "题目长到二十二个字的一首诗的题目还要更长了吧", "题目长到二十二个字的一首诗的题目还要更长",
         "题目最多 40 个字节（20 个汉字），多出的“了吧”没有收入。"},
    };
    for (const auto &c : cuts) {
        SCOPED_TRACE(c.typed);
        c.line->clear();
        // insert() counts as an edit and is cut to the width, while setText() is not, as the
        // overlong author further down shows.
        c.line->insert(QString::fromUtf8(c.typed));  // as a paste: one edit
        EXPECT_EQ(c.line->text(), QString::fromUtf8(c.kept));
        ASSERT_NE(prompt.lastMessage(), nullptr);
        EXPECT_EQ(prompt.lastMessage()->text, QString::fromUtf8(c.notice));
    }
    // A list entry wider than the field is shortened with a word too.
    const int wide = w->era->findText(QStringLiteral("南北朝"));
    ASSERT_GE(wide, 0);
    w->era->setCurrentIndex(wide);
    // Choosing an entry from code does not emit textActivated, which Qt keeps for the user's own
    // choice, so the test emits it. 南北朝 takes 6 bytes and is cut to the 4 that fit.
    emit w->era->textActivated(w->era->currentText());
    EXPECT_EQ(w->era->currentText(), QStringLiteral("南北"));
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("年代最多 4 个字节（2 个汉字），多出的“朝”没有收入。"));

    // A value that reached a box some other way is refused whole on saving.
    w->author->setText(QStringLiteral("无名氏（宦门子弟错立身作者）"));
    w->markChanged();
    w->saveRecord();
    // The name has 14 characters, 28 bytes against a limit of 24. Saving does not shorten it: the
    // message quotes the whole value and no record is written.
    EXPECT_EQ(prompt.lastMessage()->text,
              QStringLiteral("作者“无名氏（宦门子弟错立身作者）”太长：最多 24 个字节（12 个汉字），请改短后再保存。"));
    EXPECT_EQ(countOf(*store, "poemexch"), 0);
    // The failed save keeps the change flag set, so the second save works without another
    // markChanged().
    EXPECT_TRUE(w->hasChanges);
    w->author->setText(QStringLiteral("欧阳修"));
    w->saveRecord();
    ASSERT_EQ(countOf(*store, "poemexch"), 1);
    EXPECT_EQ(records(*store, "poemexch")[0].value("题目").toString(),
              QStringLiteral("题目长到二十二个字的一首诗的题目还要更长"));
}
