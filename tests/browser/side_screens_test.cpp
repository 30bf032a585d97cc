// The favourites screen, the side dialogs, the pinyin screens and the
// single-page view, driven as real widgets offscreen.  Screens that would be
// modal are handed to a runner that lets the test act on them instead.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

#include "browser/sidehooks.h"
#include "collection/authorprofiledialog.h"
#include "collection/favourites.h"
#include "collection/favouriteswindow.h"
#include "collection/impressionsdialog.h"
#include "collection/impressionsnotes.h"
#include "collection/notesdialog.h"
#include "composition/metre.h"
#include "framework/areagrid.h"
#include "framework/picturetoolbutton.h"
#include "framework/printlayout.h"
#include "framework/recordtoolbar.h"
#include "pinyin/pinyincompanionwindow.h"
#include "pinyin/pinyinentry.h"
#include "pinyin/pinyinentrywindow.h"
#include "screenrunner.h"
#include "shell/background.h"
#include "shell/context.h"
#include "shell/menuactions.h"
#include "sidefixture.h"
#include "singlepage/singlepagevertical.h"
#include "singlepage/singlepagewindow.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using namespace qinvera::framework;
using namespace qinvera::collection;
using namespace qinvera::pinyin;
using namespace qinvera::singlepage;
using namespace qinvera::browser;

namespace {

// Each test gets a fresh library, a prompt that records messages, a context joining the two, and a
// runner that stands in for modal execution. A test first stores favourites, pinyin records or
// poem texts, then opens a window directly or through the hook functions, works its buttons and
// keys, and compares the widgets with what the database holds. Dialog handlers and prompt answers
// are taken while a screen runs, so they have to be queued before the call or click that needs
// them, in the order the dialogs open. The current position and filter of the library's poem area
// are shared between the test and the screens, which is why many tests begin with goFirst.
struct SideScreens : ::testing::Test {
    qinvera::testing::SideLibrary lib;
    store::ScriptedPrompt prompt;
    // Built from lib and prompt, so it has to stay declared after both: members are constructed in
    // declaration order and destroyed in reverse.
    shell::Context ctx{*lib, prompt};
    qinvera::testing::TestScreenRunner runner;
    SideScreens()
    {
        ctx.setRunner(&runner);
        // The screens take the member from here: favourites are stored for 张三 in the tests, and
        // the titles and message texts expected below carry this name.
        ctx.state().signedInMember = QStringLiteral("张三");
    }
};

// Types text as the user would (Chinese characters too), so that the boxes
// report their edits.
void typeInto(QWidget *w, const QString &text)
{
    // Key_unknown with the character as event text makes the box insert it as typed input.
    // QLineEdit::setText would not emit textEdited, so a screen watching for user edits could miss
    // the change. The loop sends one event per UTF-16 unit, which suits the characters used here.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads the display text of one column from top to bottom, so comparing the result with a list
// checks the row order as well as the contents.
QStringList gridColumn(QAbstractItemModel *m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}

}  // namespace

// Two favourites of 张三 surround one of 李四, so a missing member condition would show up as an extra
// middle row in the grid and as 春望 in the printout.
TEST_F(SideScreens, FavouritesScreenShowsOnlyTheMembersOwn)
{
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    addFavourite(*lib, QStringLiteral("李四"), lib.cbj, QStringLiteral("春望"));
    // Stored under the short title, while the grid is expected to show 水调歌头 丙辰中秋: the 题目 column is
    // not simply the title passed here.
    addFavourite(*lib, QStringLiteral("张三"), lib.swg, QStringLiteral("水调歌头"));
    FavouritesWindow screen(ctx);
    screen.show();
    // Stays alive for the rest of the test and rechecks the model's consistency whenever it
    // signals a change; in Fatal mode a violation aborts the run instead of just being logged.
    QAbstractItemModelTester tester(screen.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("张三的收藏"));
    EXPECT_EQ(gridColumn(screen.model(), 1),
              (QStringList{QStringLiteral("静夜思"), QStringLiteral("水调歌头 丙辰中秋")}));
    EXPECT_EQ(screen.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("题目"));
    EXPECT_EQ(screen.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("作者"));
    QStringList pages;
    for (int i = 0; i < screen.pages()->count(); ++i)
        pages << screen.pages()->tabText(i);
    EXPECT_EQ(pages, (QStringList{QStringLiteral("诗词内容"), QStringLiteral("作者信息"), QStringLiteral("考证"),
                                  QStringLiteral("感想"), QStringLiteral("出处")}));
    // The first row, 静夜思, is current after opening, so the author page already holds 李白's profile
    // without a click in the grid.
    EXPECT_EQ(screen.pageText(QStringLiteral("简介")), QStringLiteral("字太白"));
    framework::RecordToolbar *bar = screen.recordToolbar();
    // isVisible is also false for children of a window that is not shown. The screen was shown
    // above, and the find button's check below proves that these three are hidden on their own
    // account.
    for (QWidget *absent : {static_cast<QWidget *>(bar->newButton), static_cast<QWidget *>(bar->saveButton),
                            static_cast<QWidget *>(bar->cancelButton)})
        EXPECT_FALSE(absent->isVisible()) << absent->objectName().toStdString();
    EXPECT_TRUE(bar->findButton->isVisible());

    // The ci has no author record: empty author pages.
    bar->nextButton->click();
    EXPECT_EQ(screen.pageText(QStringLiteral("题目")), QStringLiteral("水调歌头 丙辰中秋"));
    EXPECT_EQ(screen.pageText(QStringLiteral("简介")), QString());
    EXPECT_EQ(screen.pageText(QStringLiteral("评述")), QString());

    // 格律校验 always runs the regulated-verse check, so a ci gets its refusal.
    screen.metreButton()->click();
    // Stops the test here if no message was shown, since the next line dereferences the pointer.
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_EQ(prompt.lastMessage()->text,
              QStringLiteral("很遗憾，本软件目前仅对五绝、七绝、五律、七律作格律校验，对于词还无能为力。"));

    // 打印 lays out every favourite of the member, and only theirs.
    const QString html = framework::layoutHtml(ctx, screen.printLayout);
    EXPECT_TRUE(html.contains(QStringLiteral("静夜思")) && html.contains(QStringLiteral("水调歌头")));
    EXPECT_FALSE(html.contains(QStringLiteral("春望")));
    EXPECT_TRUE(html.contains(QStringLiteral("张三的收藏")));

    screen.accept();
    // The area belongs to the library and outlives the screen. A member filter left on it would
    // narrow what the next user of the area sees.
    EXPECT_FALSE(lib->area(QStringLiteral("poemscsc")).hasFilter());
}

// Checking the box in column 0 acts as the remove command: the row goes away, and the remaining
// favourite becomes the current one shown on the pages.
TEST_F(SideScreens, MarkingTheGridRowRemovesTheFavourite)
{
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    addFavourite(*lib, QStringLiteral("张三"), lib.cbj, QStringLiteral("春望"));
    FavouritesWindow screen(ctx);
    AreaGrid *m = screen.model();
    // A view offers a check box to click only when the model reports this flag; setData alone
    // would not show that the user can reach it.
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(gridColumn(m, 1), QStringList{QStringLiteral("春望")});
    EXPECT_EQ(screen.pageText(QStringLiteral("题目")), QStringLiteral("春望"));
    // Counts rows whose _del is 0, so the check holds whether the removed row is gone from the
    // table or merely flagged.
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.poemsc WHERE _del = 0")).toInt(), 1);
}

TEST_F(SideScreens, ImpressionsFromTheFavouritesShowAtOnce)
{
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    FavouritesWindow screen(ctx);
    // Runs in place of the dialog's own event loop. The click on OK sets the result code, which is
    // then handed back as a modal run would return it.
    runner.handlers << [](QDialog *d) {
        auto *g = static_cast<ImpressionsDialog *>(d);
        g->newBox()->setPlainText(QStringLiteral("月光如霜"));
        g->okButton()->click();
        return d->result();
    };
    screen.impressionsButton()->click();
    EXPECT_EQ(runner.titles.last(), QStringLiteral("我的感想"));
    // The heading and the last line are checked separately; whatever the screen puts between them
    // is left open. The page is read straight after the click, with no move to another row.
    EXPECT_TRUE(screen.pageText(QStringLiteral("感想")).startsWith(QStringLiteral("【张三】的感想：")));
    EXPECT_TRUE(screen.pageText(QStringLiteral("感想")).endsWith(QStringLiteral("\n月光如霜")));

    screen.batchButton()->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("正在建造中"));
}

// The hooks work on the library's current poem and the signed-in member, so positioning on 静夜思
// comes first.
TEST_F(SideScreens, BrowserHooksAddFavouriteAndShowAuthorWorks)
{
    lib->poem().goFirst();
    addFavourite(ctx);  // the browser's 收藏 and Ctrl+S both call this
    addFavourite(ctx);
    // Both calls report success with the same text, yet the table ends up with one row: adding a
    // poem that is already a favourite does not double it.
    ASSERT_EQ(prompt.messages().size(), 2);
    EXPECT_EQ(prompt.messages()[1].text, favouriteAddedText(QStringLiteral("张三"), QStringLiteral("静夜思")));
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.poemsc")).toInt(), 1);

    // Cancel writes nothing; 该作者作品一览 sets the author's condition.
    runner.handlers << [](QDialog *d) {
        auto *p = static_cast<AuthorProfileDialog *>(d);
        // EXPECT rather than ASSERT, because ASSERT leaves the function with a plain return and
        // this lambda must return an int.
        EXPECT_EQ(p->profileBox()->toPlainText(), QStringLiteral("字太白"));
        p->profileBox()->setPlainText(QStringLiteral("改"));
        p->cancelButton()->click();
        return d->result();
    };
    runner.handlers << [](QDialog *d) {
        static_cast<AuthorProfileDialog *>(d)->worksButton()->click();
        return d->result();
    };
    // The two openings use up the two handlers in order. The return value tells whether the works
    // list was asked for: false after Cancel, true after the works button, which has also set the
    // filter on the poem area.
    EXPECT_FALSE(openAuthorProfile(ctx, nullptr));
    EXPECT_EQ(authorTexts(*lib, lib.liBai).profile, QStringLiteral("字太白"));
    EXPECT_TRUE(openAuthorProfile(ctx, nullptr));
    EXPECT_EQ(lib->poem().filter(), QStringLiteral("作者编号=%1").arg(lib.liBai));
}

TEST_F(SideScreens, PinyinScreenUpdatesAnExistingCharacterAfterNew)
{
    // The values are the character, its pinyin, the other readings and the notes, in that order.
    savePinyin(*lib, {QStringLiteral("行"), QStringLiteral("xing"), QString(), QString()});
    savePinyin(*lib, {QStringLiteral("乐"), QStringLiteral("le"), QString(), QString()});
    PinyinEntryWindow screen(ctx);
    screen.show();
    framework::RecordToolbar *bar = screen.recordToolbar();
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("拼音注释录入"));
    EXPECT_EQ(screen.model()->rowCount(), 2);
    bar->newButton->click();
    EXPECT_TRUE(screen.characterBox()->text().isEmpty());
    typeInto(screen.characterBox(), QStringLiteral("行"));
    // Leaving the box is what looks the character up: 行 already has a record, so its pinyin xing
    // appears although nothing was typed there.
    screen.leaveCharacterBox();
    EXPECT_EQ(screen.pinyinBox()->text(), QStringLiteral("xing"));
    // Typed rather than set with setText, so that the screen sees a user edit and enables the save
    // button.
    screen.otherReadingsBox()->clear();
    typeInto(screen.otherReadingsBox(), QStringLiteral("hang"));
    EXPECT_TRUE(bar->saveButton->isEnabled());
    bar->saveButton->click();
    // Still two rows: saving after New goes by the character, and 行 is already there. Its other
    // reading is read back from the library below, not from the boxes.
    EXPECT_EQ(screen.model()->rowCount(), 2);
    PinyinBoxes b;
    ASSERT_TRUE(pinyinRecord(*lib, QStringLiteral("行"), &b));
    EXPECT_EQ(b.otherReadings, QStringLiteral("hang"));
    EXPECT_EQ(screen.grid()->currentIndex().data().toString(), QStringLiteral("行"));

    // A new character typed and saved at once is appended.
    bar->newButton->click();
    // The character box is not left explicitly this time, so saving itself has to find the
    // existing record of 乐 and change le to yue instead of adding a second one.
    typeInto(screen.characterBox(), QStringLiteral("乐"));
    typeInto(screen.pinyinBox(), QStringLiteral("yue"));
    bar->saveButton->click();
    EXPECT_EQ(screen.model()->rowCount(), 2);  // 乐 had a record: updated, not doubled
    ASSERT_TRUE(pinyinRecord(*lib, QStringLiteral("乐"), &b));
    EXPECT_EQ(b.pinyin, QStringLiteral("yue"));
    bar->newButton->click();
    typeInto(screen.characterBox(), QStringLiteral("月"));
    typeInto(screen.pinyinBox(), QStringLiteral("yue"));
    bar->saveButton->click();
    // 月 had no record, so this save does append, and the row count goes from 2 to 3.
    EXPECT_EQ(screen.model()->rowCount(), 3);

    // Choosing a row in the grid fills the boxes with it.
    const QModelIndex first = screen.model()->index(0, 0);
    screen.grid()->selectionModel()->setCurrentIndex(first,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(screen.characterBox()->text(), first.data().toString());
    // Row 2 is the last of the three, and the check below expects 月 there, where the append put
    // it.
    const QModelIndex last = screen.model()->index(2, 0);
    screen.grid()->selectionModel()->setCurrentIndex(last,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(screen.characterBox()->text(), QStringLiteral("月"));

    // Moving with an unsaved change asks first; No loses the change.
    typeInto(screen.pinyinBox(), QStringLiteral("2"));
    // Queued before the click, because the question is asked and answered while the click is being
    // handled. With No, the added 2 is dropped and the stored pinyin stays yue.
    prompt.queueAnswer(store::Answer::No);
    bar->firstButton->click();
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
    ASSERT_TRUE(pinyinRecord(*lib, QStringLiteral("月"), &b));
    EXPECT_EQ(b.pinyin, QStringLiteral("yue"));
}

// This window is not modal: the hook returns with it open, so the test works on it directly and
// needs no runner handler.
TEST_F(SideScreens, BrowserPinyinWindowLoadsAndWritesOneCharacter)
{
    savePinyin(*lib, {QStringLiteral("长"), QStringLiteral("chang"), QStringLiteral("zhang"), QString()});
    QWidget browser;
    openPinyinNote(ctx, &browser, QStringLiteral("长"));
    // The window is created as a child of the widget passed in, which is how it is found here and
    // why it goes away with that widget.
    auto *w = browser.findChild<PinyinCompanionWindow *>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->otherReadingsBox()->text(), QStringLiteral("zhang"));

    openPinyinNote(ctx, &browser, QStringLiteral("月"));
    // The second call reuses the same window, so w is still valid. As 月 has no record, the pinyin
    // box must come up empty and not keep chang from 长.
    EXPECT_EQ(browser.findChildren<PinyinCompanionWindow *>().size(), 1);
    EXPECT_EQ(w->characterBox()->text(), QStringLiteral("月"));
    EXPECT_TRUE(w->pinyinBox()->text().isEmpty());
    w->pinyinBox()->setText(QStringLiteral("yue"));
    w->notesBox()->setPlainText(QStringLiteral("月亮"));
    // Confirm stores what the boxes hold and hides the window; the object itself remains a child
    // of the browser widget.
    w->confirmButton()->click();
    EXPECT_FALSE(w->isVisible());
    PinyinBoxes b;
    ASSERT_TRUE(pinyinRecord(*lib, QStringLiteral("月"), &b));
    EXPECT_EQ(b.notes, QStringLiteral("月亮"));
}

namespace {

// Notes what the view asks for without making a sound. finished() stays false, so to the view a
// tune, once started, is still running at later ticks.
struct RecordingMusic : PageMusic {
    QStringList played;
    int stops = 0;
    void play(const QString &p) override { played << p; }
    bool finished() override { return false; }
    void stop() override { ++stops; }
};

void writePicture(const QString &path)
{
    // A QImage made from a size and format starts with undefined pixels, hence the fill before
    // saving.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(path, "JPG"));
}

}  // namespace

// 静夜思 has no notes and shows the picture; 春望 is given notes and a source here and shows the notes
// box in its place.
TEST_F(SideScreens, SinglePageShowsPictureOnlyWithoutNotes)
{
    const QDir home(lib->homeDir());
    home.mkpath(QStringLiteral("graph"));
    // The sole file in the library's graph folder, so the chosen picture can be compared by its
    // exact path.
    writePicture(home.filePath(QStringLiteral("graph/moon.jpg")));
    lib->poem().goFirst();
    writePoem(*lib, lib.cbj,
              {{QStringLiteral("考证"), QStringLiteral("【注释】：\n国：国都")},
               {QStringLiteral("出处"), QStringLiteral("杜工部集")}});
    SinglePageWindow view(ctx);
    view.show();
    EXPECT_TRUE(view.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(view.captionLabel()->text(), QStringLiteral("第%1首").arg(lib.jys));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("【静夜思】"));
    EXPECT_EQ(view.infoLabel()->text(), QStringLiteral("作者：李白（唐）   体裁：五绝"));
    EXPECT_EQ(view.profileBox()->toPlainText(), QStringLiteral("字太白"));
    EXPECT_TRUE(view.pictureBox()->isVisible());
    EXPECT_EQ(view.pictureFile(), home.filePath(QStringLiteral("graph/moon.jpg")));

    // Any change of the current poem is noticed by the timer's tick.
    lib->poem().next();
    // Called directly instead of waiting for the timer, which keeps the test quick and independent
    // of timing.
    view.tick();
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("【春望】"));
    QTest::keyClick(view.locateBox(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("【水调歌头 丙辰中秋】"));
    // Down and up again: the view passes through 水调歌头 and returns to 春望, so the checks below see a
    // page rebuilt after leaving a poem without those notes.
    QTest::keyClick(view.locateBox(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_FALSE(view.pictureBox()->isVisible());
    EXPECT_TRUE(view.notesBox()->isVisible());
    // The source is not shown in a box of its own but appended to the poem text under its heading.
    EXPECT_TRUE(view.contentBox()->toPlainText().endsWith(QStringLiteral("\n【出处】\n杜工部集")));
    EXPECT_EQ(view.profileBox()->toPlainText(), QString());  // 杜甫 has no profile
}

// No graph folder is created here, so the picture has to come from the compiled-in resources. The
// pixmap check shows that the resource is really present and can be decoded.
TEST_F(SideScreens, SinglePageFallsBackToItsOwnPictures)
{
    lib->poem().goFirst();
    SinglePageWindow view(ctx);
    view.show();
    EXPECT_TRUE(view.pictureFile().startsWith(QStringLiteral(":/side/"))) << view.pictureFile().toStdString();
    EXPECT_FALSE(view.pictureBox()->pixmap().isNull());
}

TEST_F(SideScreens, SinglePageLocateMetreAndClose)
{
    lib->poem().goFirst();
    auto music = std::make_unique<RecordingMusic>();
    // Kept because the view takes ownership below. The pointer is valid as long as the view lives,
    // which covers the checks after closing.
    RecordingMusic *m = music.get();
    const QDir home(lib->homeDir());
    home.mkpath(QStringLiteral("midi"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement. The path
    // alone matters, as the recording player never reads it.
    QFile(home.filePath(QStringLiteral("midi/song.mid"))).open(QIODevice::WriteOnly);
    struct FakeBackground : shell::Background {
        int stops = 0, restarts = 0;
        void setPicture(const QString &) override {}
        QString picture() const override { return {}; }
        void playBackgroundMusic(const QString &) override {}
        void stopMusic() override { ++stops; }
        void restartMusic() override { ++restarts; }
        // Playing whenever stops and restarts balance: 0 and 0 at the start, silent at 1 and 0
        // while the view is open, playing again at 1 and 1 after it closes.
        bool musicPlaying() const override { return stops == restarts; }
    } background;
    ctx.background = &background;
    // Declared after the background it uses through the context, so the view is destroyed first.
    SinglePageWindow view(ctx, std::move(music));
    view.show();
    EXPECT_EQ(background.stops, 1);  // the view's own music takes over

    view.fieldBox()->setCurrentText(QStringLiteral("题目"));
    // Part of the title is enough: 水调 finds 水调歌头 丙辰中秋.
    view.locateBox()->setText(QStringLiteral("水调"));
    QTest::keyClick(view.locateBox(), Qt::Key_Return);
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("【水调歌头 丙辰中秋】"));
    view.metreButton()->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    // The ci is checked against its tune, named by the title up to the blank.
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("韵脚分别是：【有、天】\n韵脚【有】的韵部是：（韵表中没有此字"
                                                         "的韵部）\n韵脚【天】的韵部是：（韵表中没有此字的韵部）\n\n"
                                                         "平仄未发现有不合律的地方。"));
    // 详细分析 beside it: no character of the ci is in the table, so there
    // is nothing to analyse.
    view.detailedButton()->click();
    ASSERT_NE(prompt.lastMessage(), nullptr);
    // lastMessage was already set by the metre check, so the title is what proves that a new
    // message came from this button.
    EXPECT_EQ(prompt.lastMessage()->title, QStringLiteral("详细分析"));
    EXPECT_EQ(prompt.lastMessage()->text,
              QStringLiteral("文中没有一个字在韵表中（韵表尚未填入，或不是汉字诗文），无法作详细分析。"));
    // After a search, Next looks for the next match instead of the next poem. With one match it
    // runs off the end and the page goes blank, and the click after that starts over at the first
    // poem.
    view.nextButton()->click();  // no second match: no poem
    EXPECT_EQ(view.titleLabel()->text(), QString());
    view.nextButton()->click();  // after a failed search: the first poem
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("【静夜思】"));

    view.tick();
    // One tick starts the tune, given by its full path in the library's midi folder.
    EXPECT_EQ(m->played, QStringList{home.filePath(QStringLiteral("midi/song.mid"))});
    view.closeButton()->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(m->stops, 1);
    // Closing the view gives the music back: one restart for the one stop made on opening.
    EXPECT_EQ(background.restarts, 1);
}

// The first view lives in its own block, so it is gone before the second is built; what the second
// knows of the mode comes from the stored setting.
TEST_F(SideScreens, VerticalReadingModeIsRememberedAcrossViews)
{
    lib->poem().goFirst();
    {
        SinglePageWindow view(ctx);
        view.resize(1000, 700);
        view.show();
        EXPECT_FALSE(view.isVertical());
        EXPECT_TRUE(view.contentBox()->isVisible());
        view.modeButton()->click();
        EXPECT_TRUE(view.isVertical());
        EXPECT_TRUE(view.verticalBox()->isVisible());
        EXPECT_FALSE(view.contentBox()->isVisible());
        // The horizontal box keeps its text while hidden, so switching modes changes which box is
        // visible, not which poem is loaded.
        EXPECT_EQ(view.verticalBox()->text(), view.contentBox()->toPlainText());
        EXPECT_GE(view.verticalBox()->columnCount(), 2);
        // The bars stop 10 pixels from the edges and from each other.
        QSplitter *split = view.splitter();
        for (const QList<int> &want :
             {QList<int>{0, 1000, 1000}, QList<int>{1000, 0, 1000}, QList<int>{1000, 1000, 0}}) {
            // The sizes act as weights, which QSplitter scales to the room it has. Each list
            // pushes a different pane to zero, and none may end up under 10 pixels.
            split->setSizes(want);
            for (int size : split->sizes())
                EXPECT_GE(size, 10);
        }
        split->setSizes({1000, 0, 1000});
        // An upper limit as well: the pane must give way almost fully, so a large minimum size on
        // the widget inside would fail here.
        EXPECT_LE(split->sizes()[1], 20);
    }
    QSettings ini(QDir(lib->homeDir()).filePath(QStringLiteral("poem.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ini.value(QStringLiteral("poemzdh1/vertical")).toBool());
    SinglePageWindow again(ctx);
    EXPECT_TRUE(again.isVertical());
    // The button names the mode a click leads to, so in vertical mode it offers the horizontal
    // one.
    EXPECT_EQ(again.modeButton()->text(), QStringLiteral("横排"));
}

TEST_F(SideScreens, MenuCommandsOpenFavouritesAndPinyinWithTheMenuOff)
{
    shell::MenuActions actions;
    actions.set(shell::commands::favourites, [](shell::Context &c) { openFavourites(c); });
    actions.set(shell::commands::pinyinEntry, [](shell::Context &c) { openPinyinEntry(c); });
    QList<bool> menu;
    ctx.setMenuEnabled = [&menu](bool on) { menu << on; };
    // Starts at -1, so the check for 1 also fails if the handler never ran.
    int openWhileShown = -1;
    runner.handlers << [&](QDialog *d) {
        openWhileShown = ctx.openScreens;
        d->accept();
        return d->result();
    };
    // The one handler serves the favourites screen; the pinyin screen goes through the runner
    // without one and still has its title recorded.
    actions.run(shell::commands::favourites, ctx);
    actions.run(shell::commands::pinyinEntry, ctx);
    EXPECT_EQ(runner.titles, (QStringList{QStringLiteral("张三的收藏"), QStringLiteral("拼音注释录入")}));
    EXPECT_EQ(openWhileShown, 1);
    EXPECT_EQ(ctx.openScreens, 0);
    // Each command switches the menu off and on again, giving false, true twice over. The
    // open-screen count likewise returns to 0.
    EXPECT_EQ(menu, (QList<bool>{false, true, false, true}));
}

TEST_F(SideScreens, BrowserHooksOpenTheDialogsOnTheCurrentPoem)
{
    store::WorkArea &poem = lib->poem();
    poem.goFirst();
    poem.next();  // 春望
    QString shownTitle;
    runner.handlers << [&](QDialog *d) {
        auto *view = dynamic_cast<SinglePageWindow *>(d);
        // A null view is recorded as a failure and then guarded against, since an ASSERT cannot be
        // used in a lambda that returns a value.
        EXPECT_NE(view, nullptr);
        if (view)
            shownTitle = view->titleLabel()->text();
        d->accept();
        return d->result();
    };
    runner.handlers << [](QDialog *d) {
        auto *n = dynamic_cast<NotesDialog *>(d);
        EXPECT_NE(n, nullptr);
        if (n) {
            n->box()->setPlainText(QStringLiteral("城：长安"));
            n->okButton()->click();
        }
        return d->result();
    };
    // The single page has to come first, matching the order in which the two handlers were queued.
    openSinglePage(ctx, nullptr);
    openNotes(ctx, nullptr);
    EXPECT_EQ(shownTitle, QStringLiteral("【春望】"));
    // The text typed was 城：长安; the heading line in front of it is added on the way into the
    // record.
    EXPECT_EQ(lib.poemField(lib.cbj, QStringLiteral("考证")), QStringLiteral("【注释】：\n城：长安"));
    EXPECT_EQ(poem.number(QStringLiteral("编号")), lib.cbj);  // the browser's poem stays current

    // At the end position there is no poem to write about: nothing opens.
    poem.goEnd();
    openImpressions(ctx, nullptr);
    openNotes(ctx, nullptr);
    // Still the two titles from the calls above: neither dialog reached the runner.
    EXPECT_EQ(runner.titles.size(), 2);
}

TEST_F(SideScreens, VerticalReadingContinuesALongPoemOverPagesAtItsFontSize)
{
    // Sixty lines of seven characters, as long as 长恨歌.
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("汉皇重色思倾国%1").arg(i % 2 ? QStringLiteral("。") : QStringLiteral("，"));
    lib.addPoem(QStringLiteral("长恨歌"), QStringLiteral("白居易"), 0, QStringLiteral("七古"), lines.join('\n'));
    // The poem just added is the last record, so this makes it current before the view is built.
    lib->poem().goLast();
    // Stored before the view is constructed, as the view takes its starting mode from this
    // setting.
    writeVerticalMode(lib->systemSettings(), true);
    SinglePageWindow view(ctx);
    view.resize(1000, 700);
    view.show();
    // Lets the pending resize and layout events arrive; the page count depends on the final size
    // of the text area.
    QApplication::processEvents();
    VerticalText *text = view.verticalBox();
    ASSERT_TRUE(view.isVertical());
    EXPECT_EQ(text->usedPointSize(), view.contentBox()->font().pointSizeF()) << "the font is not shrunk";
    const int pages = text->pageCount();
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(view.nextPageButton()->isVisible());
    EXPECT_FALSE(view.previousPageButton()->isEnabled());

    // Every column is on exactly one page, in order.
    QList<QStringList> seen;
    for (int p = 0; p < pages; ++p) {
        text->setPage(p);
        seen += text->pageColumns();
    }
    // A column dropped at a page break or shown on two pages would make the total differ from the
    // column count.
    EXPECT_EQ(seen.size(), text->columnCount());
    text->setPage(0);
    EXPECT_EQ(text->pageColumns().first().first(), QStringLiteral("汉"));

    // The button, the keys and the wheel turn the pages.
    view.nextPageButton()->click();
    EXPECT_EQ(text->page(), 1);
    EXPECT_TRUE(view.previousPageButton()->isEnabled());
    // Vertical text runs from right to left, so Right goes back a page, here from 1 to 0, while
    // Page Down goes forward.
    QTest::keyClick(view.closeButton(), Qt::Key_Right);
    EXPECT_EQ(text->page(), 0);
    QTest::keyClick(view.closeButton(), Qt::Key_PageDown);
    EXPECT_EQ(text->page(), 1);
    // An angle delta of 120 is one wheel notch away from the user, which turns back one page.
    QWheelEvent up(QPointF(10, 10), text->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(text, &up);
    EXPECT_EQ(text->page(), 0);
    // A page past the end is held at the last one: with 2 pages, asking for 7 gives page 1. This
    // also leaves the text on a later page, so the reset to page 0 below means something.
    text->setPage(pages + 5);
    EXPECT_EQ(text->page(), pages - 1);
    EXPECT_FALSE(view.nextPageButton()->isEnabled());

    // Another poem starts on its first page; a short one has no page buttons.
    lib->poem().goFirst();
    view.tick();
    EXPECT_EQ(text->page(), 0);
    EXPECT_EQ(text->pageCount(), 1);
    EXPECT_FALSE(view.nextPageButton()->isVisible());
}

TEST_F(SideScreens, SinglePageOnAnEmptyRecordSetSaysSoInsteadOfABlankScreen)
{
    // A filter that matches nothing is still accepted; the poem area is then empty without being
    // in error.
    ASSERT_TRUE(lib->poem().setFilter(QStringLiteral("作者=\"无此人\"")));
    openSinglePage(ctx, nullptr);
    EXPECT_TRUE(runner.titles.isEmpty()) << "no view opened";
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("当前没有可以显示的诗词（符合条件的记录为 0 条）。")});

    // With poems but no current one the view opens on the first.
    lib->poem().clearFilter();
    // The end position lies past the last record: there are poems, but none is current. The hook
    // moves to the first before the view opens.
    lib->poem().goEnd();
    openSinglePage(ctx, nullptr);
    ASSERT_EQ(runner.titles.size(), 1);
    EXPECT_EQ(lib->poem().number(QStringLiteral("编号")), lib.jys);
}

TEST_F(SideScreens, FavouritesGridColumnsFitTheirContent)
{
    // The longest title goes in first, so a column sized by its heading alone would be too narrow
    // for row 0.
    addFavourite(*lib, QStringLiteral("张三"), lib.swg, QStringLiteral("水调歌头 丙辰中秋"));
    addFavourite(*lib, QStringLiteral("张三"), lib.jys, QStringLiteral("静夜思"));
    FavouritesWindow screen(ctx);
    screen.resize(900, 600);
    screen.show();
    QApplication::processEvents();
    auto *grid = screen.findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    const QFontMetrics fm = grid->fontMetrics();
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance(QStringLiteral("水调歌头 丙辰中秋")));
    EXPECT_GE(grid->columnWidth(2), fm.horizontalAdvance(QStringLiteral("作者")));
    // The whole of 作者 is inside the grid's viewport.
    EXPECT_LE(grid->columnViewportPosition(2) + fm.horizontalAdvance(QStringLiteral("苏轼")),
              grid->viewport()->width());
    EXPECT_EQ(screen.model()->index(0, 1).data(Qt::ToolTipRole).toString(),
              screen.model()->index(0, 1).data().toString());
}

TEST_F(SideScreens, EscapeLeavesTheSinglePageFromWhereverTheFocusIs)
{
    lib->poem().goFirst();
    // Builds a new view on each pass, because the Escape of the first pass has closed the earlier
    // one.
    for (const bool inLocateBox : {true, false}) {
        SinglePageWindow view(ctx);
        view.show();
        ASSERT_TRUE(view.isVisible());
        // The cast gives both arms of the conditional the common type QWidget; a line edit and a
        // text edit pointer do not convert to each other.
        QTest::keyClick(inLocateBox ? static_cast<QWidget *>(view.locateBox()) : view.contentBox(), Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible()) << (inLocateBox ? "locate box" : "poem text");
    }
}
